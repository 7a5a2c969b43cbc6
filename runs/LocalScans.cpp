#include "runs/LocalScans.h"

#include "core/ExtractIPs.h"
#include "core/ExtractIPsFromFile.h"
#include "core/PathTests.h"
#include "core/ResultList.h"
#include "core/StreamedText.h"
#include "core/Trim.h"

#include <utility>

namespace {

// The Scan File and Scan Text runs' steps around the extraction.
void extractionRun(ScanView& view, RunWork extract)
{
    view.setRunning(true);
    view.results().Clear();
    view.runWork(std::move(extract), [&view] {
        view.updateResultButtons();
        view.setRunning(false);
        view.showScanFinished(view.results().Count());
    });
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
    // The extraction sees Stop and the close through the process's flags.
    extractionRun(view, [file](ResultList& results) { ExtractIPsFromFile(file, results); });
}

void runScanText(ScanView& view, const QString& text, const StopToken& stop)
{
    stop.reset();
    if (TrimmedView(text).isEmpty())
        return;
    // The whole text as typed: blanks around it change nothing that is found.
    extractionRun(view, [text](ResultList& results) { ExtractIPsFromText(text, results); });
}

void runScanTextStream(ScanView& view, StreamedText& input, const StopToken& stop)
{
    stop.reset();
    if (!input.HasText())
        return;
    extractionRun(view, [&input](ResultList& results) { input.Extract(results); });
}

void requestStop(const StopToken& stop)
{
    stop.requestStop();
}
