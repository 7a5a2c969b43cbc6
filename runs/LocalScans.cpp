/*
 * Starts the extraction runs for a file, a text and a stream, and passes on the request to stop.
 * Each run resets the stop token, checks its input and hands a closure to extractionRun, which
 * clears the results, gives the work to the view and resets the controls in the finish callback.
 * Refused input leaves the earlier results in place.
 */
#include "runs/LocalScans.h"

#include "core/scan/ExtractIPs.h"
#include "core/input/ExtractIPsFromFile.h"
#include "core/input/PathTests.h"
#include "core/results/ResultList.h"
#include "core/input/StreamedText.h"
#include "core/util/Trim.h"

#include <utility>

namespace {

// The Scan File and Scan Text runs' steps around the extraction.
void extractionRun(ScanView& view, RunWork extract)
{
    view.setRunning(true);
    view.results().clear();
    // The callback holds view by reference, so view must still exist when the work finishes.
    view.runWork(std::move(extract), [&view] {
        view.updateResultButtons();
        view.setRunning(false);
        view.showScanFinished(view.results().count());
    });
}

} // namespace

void runScanFile(ScanView& view, const QString& path, const RunContext& context)
{
    context.stop.reset();
    const QString file = trimControl(path);
    if (!isExistingFile(file)) {
        view.showWarning(QStringLiteral("File does not exist!"));
        return;
    }
    extractionRun(view, [file, context](ResultList& results) { extractIPsFromFile(file, results, context); });
}

void runScanText(ScanView& view, const QString& text, const RunContext& context)
{
    context.stop.reset();
    if (trimmedView(text).isEmpty())
        return;
    // The whole text as typed: blanks around it change nothing that is found.
    extractionRun(view, [text, context](ResultList& results) { extractIPsFromText(text, results, context); });
}

void runScanTextStream(ScanView& view, StreamedText& input, const RunContext& context)
{
    context.stop.reset();
    if (!input.hasText())
        return;
    // Here input is captured by reference, while the file and text runs copy theirs into the
    // closure.
    extractionRun(view, [&input, context](ResultList& results) { input.extract(results, context); });
}

void requestStop(const StopToken& stop)
{
    stop.requestStop();
}
