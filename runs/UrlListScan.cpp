/*
 * Takes a Scan URLs run from the list file to the finish message. The list is checked and read on
 * the calling thread; fetching and extraction then go to the view's runWork, and the finishing
 * steps follow in its callback. Listing is switched on before the read, so each early exit after
 * that switches it off again.
 */
#include "runs/UrlListScan.h"

#include "core/util/AppError.h"
#include "core/scan/ExtractIPs.h"
#include "core/input/PathTests.h"
#include "core/results/ResultList.h"
#include "core/input/TextFileReader.h"
#include "core/util/Trim.h"
#include "runs/UrlFetch.h"

QString runScanUrls(UrlScanView& view, const QString& listPath, const RunContext& context,
                    std::chrono::milliseconds pageTimeLimit)
{
    // A Stop left from an earlier run would otherwise end this one before its first URL.
    context.stop.reset();
    // Taken as typed: a path with blanks around it names another file.
    if (!isExistingFile(listPath)) {
        view.showWarning(QStringLiteral("File does not exist!"));
        return {};
    }
    view.setListing(true);

    const LoadResult list = loadFromFile(listPath);
    if (!list.ok()) {
        view.setListing(false);
        throw AppError(list.error);
    }
    if (list.lines.isEmpty()) {
        view.setListing(false);
        return list.malformedUtf8 ? QString::fromLatin1(kMalformedAfterMarkProblem) : QString();
    }

    view.setRunning(true);
    view.results().clear();

    const QStringList lines = list.lines;
    // The work captures copies because runWork may return before it has run. Only the finishing
    // steps refer to the view, which must still exist then.
    view.runWork(
        [lines, context, pageTimeLimit](ResultList& results) {
            for (const QString& line : lines) {
                if (context.stop.stopping())
                    break;
                const QString url = trimControl(line);
                if (url.isEmpty())
                    continue;
                const QString page = fetchUrlText(url, context.stop, context.network, pageTimeLimit);
                const QString text = trimControl(page);
                if (text.isEmpty())
                    continue;
                if (results.wantsPlaces()) {
                    // Places count from the page's start; what the trim takes holds no address.
                    results.beginInput(url.toUtf8());
                    extractIPsFromText(page, results, context);
                } else {
                    extractIPsFromText(text, results, context);
                }
            }
        },
        [&view] {
            view.updateResultButtons();
            view.setRunning(false);
            view.setListing(false);
            // Comes last, with the tab already idle: a view may show the message in a loop of its
            // own, from which a new run can start.
            view.showScanFinished(view.results().count());
        });
    return {};
}

void stopScanUrls(const StopToken& stop)
{
    stop.requestStop();
}
