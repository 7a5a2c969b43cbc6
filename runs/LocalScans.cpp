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
    view.setRunning(true);
    view.results().Clear();

    extract(view.results());

    view.updateResultButtons();
    view.setRunning(false);
    view.showScanFinished(view.results().Count());
}

} // namespace

void runScanFile(ScanView& view, const QString& path, const StopToken& stop)
{
    stop.reset();
    const QString file = TrimControl(path);
    if (!IsExistingFile(file)) {
        view.showWarning(QStringLiteral("File does not exist!"));
        return;
    }
    view.setRunning(true);
    view.results().Clear();

    // The extraction sees Stop and the close through the process's flags.
    ExtractIPsFromFile(file, view.results());

    view.updateResultButtons();
    view.setRunning(false);
    view.showScanFinished(view.results().Count());
}

void runScanText(ScanView& view, const QString& text, const StopToken& stop)
{
    stop.reset();
    if (TrimmedView(text).isEmpty())
        return;
    // The whole text as typed: blanks around it change nothing that is found.
    scanTextRun(view, [&](ResultList& results) { ExtractIPsFromText(text, results); });
}

void runScanTextStream(ScanView& view, StreamedText& input, const StopToken& stop)
{
    stop.reset();
    if (!input.HasText())
        return;
    scanTextRun(view, [&](ResultList& results) { input.Extract(results); });
}

void requestStop(const StopToken& stop)
{
    stop.requestStop();
}
