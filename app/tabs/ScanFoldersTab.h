#pragma once
// The Scan Folders tab: a folder's path, its chooser, the file mask, Scan
// and Stop, the activity bar and the result panel. Its run is RunFolderScan
// (runs/FolderScan.h), over a snapshot of this tab's and the Settings tab's
// options.

#include "app/tabs/TabContext.h"
#include "runs/ScanView.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class ResultPanel;

class ScanFoldersTab : public QWidget, public ScanView
{
    Q_OBJECT

public:
    ScanFoldersTab(const TabContext& context, QWidget* parent = nullptr);

    // The path box takes path (a command-line argument, a drop).
    void setPath(const QString& path);
    // The tab was brought forward.
    void onShown();

    // ScanView
    ResultList& Results() override;
    void SetRunning(bool running) override;
    void UpdateResultButtons() override;
    void ShowWarning(const QString& text) override;
    void ShowScanFinished(qsizetype count) override;

private:
    void browse();
    void startScan();
    void stopScan();

    TabContext m_context;
    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_browseButton = nullptr;
    QLabel* m_maskLabel = nullptr;
    QLineEdit* m_maskEdit = nullptr;
    QPushButton* m_scanButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QProgressBar* m_activityBar = nullptr;
    ResultPanel* m_resultPanel = nullptr;
};
