/*
 * Both functions read the result box's line count at the moment of the call, so they belong after
 * the run's last line is listed.
 */
#include "runs/RunClosing.h"

#include "core/ResultList.h"

void UpdateResultButtons(MainWindowOps& window, const ResultPanel& panel)
{
    const bool hasText = window.Results(panel.box).Count() > 0;
    for (Control button : {panel.selectAll, panel.exportButton, panel.clipboard, panel.clear})
        window.SetEnabled(button, hasText);
}

void ShowScanFinished(MainWindowOps& window, Control resultBox)
{
    // Read at this call, so a change made during the run still counts.
    if (!window.IsChecked(Control::CheckBox5))
        return;
    const qsizetype count = window.Results(resultBox).Count();
    window.ShowInfo(QStringLiteral("Scan finished. ") + QString::number(count) + QStringLiteral(" IP(s) were found."));
}
