#include "app/tabs/ScanTabParts.h"

#include "app/MessageBoxes.h"
#include "app/tabs/SettingsTab.h"
#include "runs/ScanView.h"

#include <QProgressBar>

void SetActivityMoving(QProgressBar& bar, bool moving)
{
    // A range of 0 to 0 is the endless (marquee) animation.
    if (moving) {
        bar.setRange(0, 0);
    } else {
        bar.setRange(0, 100);
        bar.setValue(0);
    }
}

void ShowRunWarning(const QString& text)
{
    ShowMessageBox(MessageIcon::Warning, text);
}

void ShowScanFinishedIfWanted(const SettingsTab& settings, qsizetype count)
{
    if (settings.finishMessageWanted())
        ShowMessageBox(MessageIcon::Information, ScanFinishedText(count));
}
