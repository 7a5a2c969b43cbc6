#include "runs/FolderScan.h"

#include "core/input/PathTests.h"
#include "core/results/ResultList.h"
#include "core/walk/ScanFolder.h"
#include "core/util/Trim.h"

#include <memory>
#include <utility>

void runFolderWalk(const FolderScanOptions& options, ResultList& results, const RunContext& context)
{
    try {
        scanFolder(options.Folder, options, options.RecursiveScanFolders, results, context);
    } catch (...) {
        // Nothing leaves the walk; the run ends with what was found.
    }
}

void runFolderScan(ScanView& view, FolderScanOptions options, const RunContext& context)
{
    context.stop.reset();
    options.Folder = trimControl(options.Folder);
    if (!isExistingDirectory(options.Folder)) {
        view.showWarning(QStringLiteral("Directory does not exist!"));
        return;
    }
    view.results().clear();
    view.setRunning(true);
    // The work owns its snapshot: it may outlive the run (the window closing).
    const auto snapshot = std::make_shared<const FolderScanOptions>(std::move(options));
    view.runWork([snapshot, context](ResultList& results) { runFolderWalk(*snapshot, results, context); },
                 [&view] {
                     view.setRunning(false);
                     view.updateResultButtons();
                     view.showScanFinished(view.results().count());
                 });
}
