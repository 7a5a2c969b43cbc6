#include "runs/FolderScan.h"

#include "core/PathTests.h"
#include "core/ResultList.h"
#include "core/RunFlags.h"
#include "core/ScanFolder.h"
#include "core/Trim.h"
#include "runs/WorkerResultQueue.h"

#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// The worker is detached at once: it owns its share of the snapshot and of the
// queue, so it may outlive the run (the window closing) without reaching
// anything the run frees, and no thread object is ever destroyed while its
// thread runs.
bool startWorker(std::shared_ptr<const FolderScanOptions> options, std::shared_ptr<QueuedResultList> results)
{
    try {
        std::thread([options, results] {
            runFolderWalk(*options, *results);
            results->markWorkerEnded();
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace

void runFolderWalk(const FolderScanOptions& options, ResultList& results)
{
    try {
        ScanFolder(options.Folder, options, options.RecursiveScanFolders, results);
    } catch (...) {
        // Nothing leaves the worker; the run ends with what was found.
    }
}

void runFolderScan(ScanView& view, FolderScanOptions options, const StopToken& stop)
{
    stop.reset();
    options.Folder = TrimControl(options.Folder);
    if (!IsExistingDirectory(options.Folder)) {
        view.showWarning(QStringLiteral("Directory does not exist!"));
        return;
    }
    ResultList& results = view.results();
    results.Clear();
    const auto snapshot = std::make_shared<const FolderScanOptions>(std::move(options));

    WorkerResultQueue queue(results, stop);
    if (startWorker(snapshot, queue.worker())) {
        view.setRunning(true);

        using namespace std::chrono_literals;
        // Until the worker has ended and all it found is listed; the finds are
        // served in slices so the window stays responsive however far ahead
        // the worker is.
        while (!queue.workerEnded() || !queue.idle()) {
            queue.waitForWorker(1ms);
            ProcessMessages();
            queue.serve(10ms);
            if (stop.closing()) {
                // What was handed over before the close is listed (a bounded
                // amount); the worker sees the close at its next find and
                // nobody waits for it.
                queue.serve();
                break;
            }
        }
        queue.detach();

        view.setRunning(false);
    }
    view.updateResultButtons();
    view.showScanFinished(results.Count());
}
