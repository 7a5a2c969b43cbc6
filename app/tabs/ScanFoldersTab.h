#pragma once
// The Scan Folders tab: a folder's path, its chooser, the file mask, Scan
// and Stop, the activity bar and the result panel. Its run is runFolderScan
// (runs/FolderScan.h), over a snapshot of this tab's and the Settings tab's
// options.

#include "app/tabs/PathScanTab.h"
#include "runs/ScanView.h"

class QLabel;
class QLineEdit;
class QPushButton;

class ScanFoldersTab : public PathScanTab<ScanView>
{
    Q_OBJECT

public:
    ScanFoldersTab(const TabContext& context, QWidget* parent = nullptr);

    // The tab was brought forward.
    void onShown();

    // ScanView
    void setRunning(bool running) override;

private:
    void browse();
    void startScan();
    void stopScan();

    QLabel* m_maskLabel = nullptr;
    QLineEdit* m_maskEdit = nullptr;
};
