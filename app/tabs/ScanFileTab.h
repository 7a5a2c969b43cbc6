#pragma once
// The Scan File tab: a file's path, its chooser, Scan and Stop, the activity
// bar and the result panel. Its run is runScanFile (runs/LocalScans.h).

#include "app/tabs/PathScanTab.h"
#include "runs/ScanView.h"

class QLabel;
class QLineEdit;
class QPushButton;

class ScanFileTab : public PathScanTab<ScanView>
{
    Q_OBJECT

public:
    ScanFileTab(const TabContext& context, QWidget* parent = nullptr);

    // The tab was brought forward.
    void onShown();

    // ScanView
    void setRunning(bool running) override;

private:
    void browse();
    void startScan();
    void stopScan();
};
