#pragma once
// The Scan Folders tab: a folder's path, its chooser, the file mask, Scan
// and Stop, the activity bar and the result panel. Its run is runFolderScan
// (runs/FolderScan.h), over a snapshot of this tab's and the Settings tab's
// options.

#include "app/tabs/ScanTab.h"
#include "runs/ScanView.h"

class QLabel;
class QLineEdit;
class QPushButton;

class ScanFoldersTab : public ScanTab<ScanView>
{
    Q_OBJECT

public:
    ScanFoldersTab(const TabContext& context, QWidget* parent = nullptr);

    // The path box takes path (a command-line argument, a drop).
    void setPath(const QString& path);
    // The tab was brought forward.
    void onShown();
    // The path box takes the focus (the window's first control when a folder was named at start).
    void focusPathBox();

    // ScanView
    void setRunning(bool running) override;

private:
    void browse();
    void startScan();
    void stopScan();

    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_browseButton = nullptr;
    QLabel* m_maskLabel = nullptr;
    QLineEdit* m_maskEdit = nullptr;
};
