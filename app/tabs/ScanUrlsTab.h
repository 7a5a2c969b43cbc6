#pragma once
// The Scan URLs tab: the path of a list of URLs, its chooser, Scan and Stop,
// the activity bar and the result panel. Its run is runScanUrls
// (runs/UrlListScan.h).

#include "app/tabs/PathScanTab.h"
#include "runs/UrlScanView.h"

class QLabel;
class QLineEdit;
class QPushButton;

class ScanUrlsTab : public PathScanTab<UrlScanView>
{
    Q_OBJECT

public:
    ScanUrlsTab(const TabContext& context, QWidget* parent = nullptr);

    // The tab was brought forward.
    void onShown();

    // UrlScanView
    void setListing(bool listing) override;
    void setRunning(bool running) override;

private:
    void browse();
    void startScan();
    void stopScan();
};
