#include "runs/LocalScans.h"

#include "core/ExtractIPs.h"
#include "core/ExtractIPsFromFile.h"
#include "core/PathTests.h"
#include "core/ResultList.h"
#include "runs/RunClosing.h"
#include "core/RunFlags.h"
#include "core/StreamedText.h"
#include "core/Trim.h"

#include <functional>

namespace {

// Steps 3 to 7 of the Scan Text run, around the extraction.
void ScanTextRun(MainWindowOps& window, const std::function<void(ResultList&)>& extract)
{
    window.SetMoving(Control::ProgressBar4, true);
    window.SetEnabled(Control::Button6, false);
    window.SetEnabled(Control::Button27, true);
    window.Results(Control::Memo3).Clear();

    extract(window.Results(Control::Memo3));

    UpdateResultButtons(window, ScanTextPanel);
    window.SetEnabled(Control::Button6, true);
    window.SetEnabled(Control::Button27, false);
    window.SetMoving(Control::ProgressBar4, false);
    ShowScanFinished(window, Control::Memo3);
}

} // namespace

void RunScanFile(MainWindowOps& window)
{
    StopScan = false;
    const QString path = TrimControl(window.Text(Control::Edit1));
    if (!IsExistingFile(path)) {
        window.ShowWarning(QStringLiteral("File does not exist!"));
        return;
    }
    window.SetEnabled(Control::Button26, true);
    window.SetEnabled(Control::Button2, false);
    window.Results(Control::Memo1).Clear();
    window.SetMoving(Control::ProgressBar3, true);

    ExtractIPsFromFile(path, window.Results(Control::Memo1));

    UpdateResultButtons(window, ScanFilePanel);
    window.SetEnabled(Control::Button2, true);
    window.SetEnabled(Control::Button26, false);
    window.SetMoving(Control::ProgressBar3, false);
    ShowScanFinished(window, Control::Memo1);
}

void RunScanText(MainWindowOps& window)
{
    StopScan = false;
    const QString text = window.Text(Control::Memo4);
    if (TrimmedView(text).isEmpty())
        return;
    // The whole text as typed: blanks around it change nothing that is found.
    ScanTextRun(window, [&](ResultList& results) { ExtractIPsFromText(text, results); });
}

void RunScanTextStream(MainWindowOps& window, StreamedText& input)
{
    StopScan = false;
    if (!input.HasText())
        return;
    ScanTextRun(window, [&](ResultList& results) { input.Extract(results); });
}

void RequestStop()
{
    StopScan = true;
}
