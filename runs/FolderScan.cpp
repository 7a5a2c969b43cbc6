#include "runs/FolderScan.h"

#include "core/PathTests.h"
#include "core/ResultList.h"
#include "runs/RunClosing.h"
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
bool StartWorker(std::shared_ptr<const FolderScanOptions> options, std::shared_ptr<QueuedResultList> results)
{
    try {
        std::thread([options, results] {
            FolderScanThreadProc(*options, *results);
            results->MarkWorkerEnded();
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace

FolderScanOptions TakeFolderScanOptions(const MainWindowOps& window, const QString& folder)
{
    FolderScanOptions options;
    options.Folder = folder;
    options.Mask = window.Text(Control::Edit3);
    options.RecursiveScanFolders = window.IsChecked(Control::CheckBox1);
    options.SkipFilesBiggerThan = window.IsChecked(Control::CheckBox6);
    options.MBsValue = window.Value(Control::SpinEdit1);
    options.SkipHiddenFiles = window.IsChecked(Control::CheckBox8);
    options.SkipSystemFiles = window.IsChecked(Control::CheckBox7);
    return options;
}

void FolderScanThreadProc(const FolderScanOptions& options, ResultList& results)
{
    try {
        ScanFolder(options.Folder, options, options.RecursiveScanFolders, results);
    } catch (...) {
        // Nothing leaves the worker; the run ends with what was found.
    }
}

void RunFolderScan(MainWindowOps& window)
{
    StopScan = false;
    const QString folder = TrimControl(window.Text(Control::Edit2));
    if (!IsExistingDirectory(folder)) {
        window.ShowWarning(QStringLiteral("Directory does not exist!"));
        return;
    }
    ResultList& memo2 = window.Results(Control::Memo2);
    memo2.Clear();
    const auto options = std::make_shared<const FolderScanOptions>(TakeFolderScanOptions(window, folder));

    WorkerResultQueue queue(memo2);
    if (StartWorker(options, queue.Worker())) {
        window.SetMoving(Control::ProgressBar2, true);
        window.SetEnabled(Control::Button5, true);
        window.SetCaption(Control::Button4, QStringLiteral("Wait..."));
        window.SetEnabled(Control::Button4, false);

        using namespace std::chrono_literals;
        // Until the worker has ended and all it found is listed; the finds are
        // served in slices so the window stays responsive however far ahead
        // the worker is.
        while (!queue.WorkerEnded() || !queue.Idle()) {
            queue.WaitForWorker(1ms);
            ProcessMessages();
            queue.Serve(10ms);
            if (AppClosing.load())
                break; // the worker sees the flag at its next check; nobody waits for it
        }
        queue.Detach();

        window.SetEnabled(Control::Button5, false);
        window.SetCaption(Control::Button4, QStringLiteral("Scan"));
        window.SetEnabled(Control::Button4, true);
        window.SetMoving(Control::ProgressBar2, false);
    }
    UpdateResultButtons(window, ScanFoldersPanel);
    ShowScanFinished(window, Control::Memo2);
}
