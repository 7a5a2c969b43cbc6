#pragma once
// The fetch of one page for the Scan URLs run, on the run's own thread.
// A Stop or a close seen during the fetch abandons it: the request ends
// within about 50 ms and nothing it brought is handed over. A page that
// takes longer than its time limit ends there and keeps what had arrived.

#include "net/HttpGet.h"
#include "core/util/StopToken.h"

#include <QString>

#include <chrono>

// The page text of url, fetched with network's ports and certificates, or empty text when nothing was fetched or the fetch
// was abandoned.
QString fetchUrlText(const QString& url, const StopToken& stop, const NetworkSettings& network = NetworkSettings(),
                     std::chrono::milliseconds timeLimit = kHttpTotalLimit);
