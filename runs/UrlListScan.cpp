#include "runs/UrlListScan.h"

#include "core/AppError.h"
#include "core/ExtractIPs.h"
#include "core/PathTests.h"
#include "core/ResultList.h"
#include "core/RunFlags.h"
#include "core/TextFileReader.h"
#include "core/Trim.h"
#include "runs/UrlFetch.h"

QString RunScanUrls(UrlScanView& view, const QString& listPath, const StopToken& stop,
                    std::chrono::milliseconds pageTimeLimit)
{
    stop.Reset();
    // Taken as typed: a path with blanks around it names another file.
    if (!IsExistingFile(listPath)) {
        view.ShowWarning(QStringLiteral("File does not exist!"));
        return {};
    }
    view.SetListing(true);

    const LoadResult list = LoadFromFile(listPath);
    if (!list.Ok()) {
        view.SetListing(false);
        throw AppError(list.error);
    }
    if (list.lines.isEmpty()) {
        view.SetListing(false);
        return list.malformedUtf8 ? QString::fromLatin1(kMalformedAfterMarkProblem) : QString();
    }

    view.SetRunning(true);
    view.Results().Clear();

    for (const QString& line : list.lines) {
        ProcessMessages();
        if (stop.Stopping())
            break;
        const QString url = TrimControl(line);
        if (url.isEmpty())
            continue;
        const QString text = TrimControl(fetchUrlText(url, stop, pageTimeLimit));
        if (!text.isEmpty())
            ExtractIPsFromText(text, view.Results());
    }

    view.UpdateResultButtons();
    view.SetRunning(false);
    view.SetListing(false);
    view.ShowScanFinished(view.Results().Count());
    return {};
}

void stopScanUrls(const StopToken& stop)
{
    stop.RequestStop();
    ProcessMessages();
}
