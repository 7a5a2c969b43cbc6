#pragma once
// The Scan URLs tab as its run sees it. Its steps are finer than a single
// busy state: Scan and Stop switch before the list is read, the list chooser
// and the activity bar only once the list has lines.

#include "runs/ScanView.h"

class UrlScanView : public ScanView
{
public:
    // Listing: Scan disabled and Stop enabled; back: Scan enabled, Stop disabled.
    virtual void setListing(bool listing) = 0;
    // setRunning on this tab: the pages are fetched, so the list chooser
    // ("...") is disabled and the activity bar moves; or the reverse.
};
