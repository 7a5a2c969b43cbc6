#pragma once
// The Scan Folders run. The walk runs on one worker thread from a snapshot of
// the options; the UI thread waits for it in a loop that sleeps a millisecond,
// processes events and serves the worker's finds into Memo2.

#include "core/FolderScanOptions.h"
#include "runs/MainWindowOps.h"

class ResultList;

// Button4Click: walks the folder named by the trimmed Edit2 into Memo2.
// Button5Click is RequestStop (LocalScans.h): the walk ends at its next check.
void RunFolderScan(MainWindowOps& window);

// The worker's entry: the walk of the snapshot's folder.
void FolderScanThreadProc(const FolderScanOptions& options, ResultList& results);

// The snapshot a run takes before it starts its worker.
FolderScanOptions TakeFolderScanOptions(const MainWindowOps& window, const QString& folder);
