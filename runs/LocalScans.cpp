#include "runs/LocalScans.h"

#include "core/ExtractIPs.h"
#include "core/ExtractIPsFromFile.h"
#include "core/PathTests.h"
#include "core/ResultList.h"
#include "core/StreamedText.h"
#include "core/Trim.h"

#include <functional>

namespace {

// The Scan Text run's steps around the extraction.
void scanTextRun(ScanView& view, const std::function<void(ResultList&)>& extract)
{
    view.SetRunning(true);
    view.Results().Clear();

    extract(view.Results());

    view.UpdateResultButtons();
    view.SetRunning(false);
    view.ShowScanFinished(view.Results().Count());
}

} // namespace

void runScanFile(ScanView& view, const QString& path, const StopToken& stop)
{
    stop.Reset();
    const QString file = TrimControl(path);
    if (!IsExistingFile(file)) {
        view.ShowWarning(QStringLiteral("File does not exist!"));
        return;
    }
    view.SetRunning(true);
    view.Results().Clear();

    // The extraction sees Stop and the close through the process's flags.
    ExtractIPsFromFile(file, view.Results());

    view.UpdateResultButtons();
    view.SetRunning(false);
    view.ShowScanFinished(view.Results().Count());
}

void runScanText(ScanView& view, const QString& text, const StopToken& stop)
{
    stop.Reset();
    if (TrimmedView(text).isEmpty())
        return;
    // The whole text as typed: blanks around it change nothing that is found.
    scanTextRun(view, [&](ResultList& results) { ExtractIPsFromText(text, results); });
}

void RunScanTextStream(ScanView& view, StreamedText& input, const StopToken& stop)
{
    stop.Reset();
    if (!input.HasText())
        return;
    scanTextRun(view, [&](ResultList& results) { input.Extract(results); });
}

void RequestStop(const StopToken& stop)
{
    stop.RequestStop();
}
