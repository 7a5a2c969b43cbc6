#pragma once
// The Scan URLs run: every page named in a list file, one URL per line, is
// fetched in turn and its addresses go into the tab's result box. The list
// is read at once; the fetches and the extraction are the view's work
// (ScanView::runWork).

#include "net/HttpGet.h"
#include "core/util/RunContext.h"
#include "core/util/StopToken.h"
#include "runs/UrlScanView.h"

#include <QString>

#include <chrono>

// The open dialog of the list chooser ("..."; "Select List of URLs"): the
// window shows it with these settings, the path must exist, and the path box
// takes the chosen file.
inline const QString kUrlListDialogTitle = QStringLiteral("Select List of URLs");
inline const QString kUrlListDialogFilter = QStringLiteral("Text file (*.txt)");
inline const QString kUrlListDialogSuffix = QStringLiteral("txt");

// The Scan URLs tab's Scan over the list file at listPath, taken as typed. A
// list file that exists but cannot be read returns the tab to idle and throws
// AppError with the reader's message, for the window's general error report.
// Each page may take at most pageTimeLimit; what it sent until then is scanned
// and the run goes on with the next URL. Returns what the window leaves
// unsaid, for the command line: kMalformedAfterMarkProblem when the list's
// UTF-8 mark is followed by a malformed sequence (no URL is read); else empty.
QString runScanUrls(UrlScanView& view, const QString& listPath, const RunContext& context,
                    std::chrono::milliseconds pageTimeLimit = kHttpTotalLimit);
// The tab's Stop: the run, and the fetch under way, stop at once.
void stopScanUrls(const StopToken& stop);
