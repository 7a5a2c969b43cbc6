#pragma once
// The Scan Folders run: the walk of a snapshot of the options, done as the
// view's work (ScanView::runWork).

#include "core/walk/FolderScanOptions.h"
#include "runs/ScanView.h"
#include "core/util/RunContext.h"
#include "core/util/StopToken.h"

class ResultList;

// The Scan Folders tab's Scan: walks options.Folder, trimmed, into the tab's
// result box. The options are the snapshot the tab took from its own controls
// and the Settings tab's as the Scan was clicked; the tab's Stop is
// requestStop (LocalScans.h): the walk ends at its next check.
void runFolderScan(ScanView& view, FolderScanOptions options, const RunContext& context);

// The run's work: the walk of the snapshot's folder.
void runFolderWalk(const FolderScanOptions& options, ResultList& results, const RunContext& context);
