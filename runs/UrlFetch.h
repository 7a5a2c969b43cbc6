#pragma once
// The fetch of one page for the Scan URLs run: a worker thread runs
// GetUrlText while the window's thread waits, handling events about every
// millisecond, and takes the page text only after the worker has ended.
// A Stop or a close seen during the wait abandons the fetch: the request ends
// within about 50 ms and nothing it brought is handed over. A page that takes
// longer than its time limit ends there and keeps what had arrived.

#include "net/HttpGet.h"
#include "runs/StopToken.h"

#include <QString>

#include <atomic>
#include <chrono>

// What the waiting thread and the worker share for one fetch.
struct UrlFetchJob
{
    QString url;                                           // written before the worker starts
    std::chrono::milliseconds timeLimit = kHttpTotalLimit; // written before the worker starts
    QString result;                                        // UrlFetchResult: written by the worker before it ends
    std::atomic<bool> abandoned{false};                    // set by the waiting thread
    std::atomic<bool> ended{false};                        // set by the worker as its last step
};

// The page text of url (trimmed), or empty text when nothing was fetched, the
// worker could not start, or the fetch was abandoned. Window's thread only.
QString fetchUrlText(const QString& url, const StopToken& stop, std::chrono::milliseconds timeLimit = kHttpTotalLimit);

// The worker: stores GetUrlText's answer in job.result and ends.
void runUrlFetch(UrlFetchJob& job);
