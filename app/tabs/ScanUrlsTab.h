#pragma once
// The Scan URLs tab: the path of a list of URLs, its chooser, Scan and Stop,
// the activity bar and the result panel. Its run is RunScanUrls
// (runs/UrlListScan.h).

#include "app/tabs/TabContext.h"
#include "runs/UrlScanView.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class ResultPanel;

class ScanUrlsTab : public QWidget, public UrlScanView
{
    Q_OBJECT

public:
    ScanUrlsTab(const TabContext& context, QWidget* parent = nullptr);

    // The path box takes path (a drop).
    void setPath(const QString& path);
    // The tab was brought forward.
    void onShown();

    // UrlScanView
    ResultList& Results() override;
    void SetListing(bool listing) override;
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
    QPushButton* m_scanButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QProgressBar* m_activityBar = nullptr;
    ResultPanel* m_resultPanel = nullptr;
};
