#pragma once
// The Scan File tab: a file's path, its chooser, Scan and Stop, the activity
// bar and the result panel. Its run is runScanFile (runs/LocalScans.h).

#include "app/tabs/ScanTab.h"
#include "runs/ScanView.h"

class QLabel;
class QLineEdit;
class QPushButton;

class ScanFileTab : public ScanTab<ScanView>
{
    Q_OBJECT

public:
    ScanFileTab(const TabContext& context, QWidget* parent = nullptr);

    // The path box takes path (a command-line argument, a drop).
    void setPath(const QString& path);
    // The path box takes the focus (the window's first control).
    void focusPathBox();
    // The tab was brought forward.
    void onShown();

    // ScanView
    void setRunning(bool running) override;

private:
    void browse();
    void startScan();
    void stopScan();

    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_browseButton = nullptr;
};
