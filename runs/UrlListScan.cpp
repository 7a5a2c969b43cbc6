#include "runs/UrlListScan.h"

#include "core/AppError.h"
#include "core/ExtractIPs.h"
#include "core/PathTests.h"
#include "core/ResultList.h"
#include "runs/RunClosing.h"
#include "core/RunFlags.h"
#include "core/TextFileReader.h"
#include "core/Trim.h"
#include "runs/UrlFetch.h"

namespace {

void SetIdle(MainWindowOps& window)
{
    window.SetEnabled(Control::Button25, true);
    window.SetEnabled(Control::Button28, false);
}

} // namespace

void RunScanUrls(MainWindowOps& window, std::chrono::milliseconds pageTimeLimit)
{
    StopScan = false;
    // Taken as typed: a path with blanks around it names another file.
    const QString path = window.Text(Control::Edit4);
    if (!IsExistingFile(path)) {
        window.ShowWarning(QStringLiteral("File does not exist!"));
        return;
    }
    window.SetEnabled(Control::Button25, false);
    window.SetEnabled(Control::Button28, true);

    const LoadResult list = LoadFromFile(path);
    if (!list.Ok()) {
        SetIdle(window);
        throw AppError(list.error);
    }
    if (list.lines.isEmpty()) {
        SetIdle(window);
        return;
    }

    window.SetEnabled(Control::Button8, false);
    window.Results(Control::Memo5).Clear();
    window.SetMoving(Control::ProgressBar1, true);

    for (const QString& line : list.lines) {
        ProcessMessages();
        if (AppClosing || StopScan)
            break;
        const QString url = TrimControl(line);
        if (url.isEmpty())
            continue;
        const QString text = TrimControl(FetchUrlText(url, pageTimeLimit));
        if (!text.isEmpty())
            ExtractIPsFromText(text, window.Results(Control::Memo5));
    }

    UpdateResultButtons(window, ScanUrlsPanel);
    window.SetMoving(Control::ProgressBar1, false);
    window.SetEnabled(Control::Button8, true);
    SetIdle(window);
    ShowScanFinished(window, Control::Memo5);
}

void StopScanUrls()
{
    StopScan = true;
    ProcessMessages();
}
