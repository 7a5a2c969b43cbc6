/*
 * Small helpers for the moments when a scan starts, is refused or ends: they switch the activity
 * bar and show message boxes.
 */
#include "app/tabs/ScanTabParts.h"

#include "app/MessageBoxes.h"
#include "app/tabs/SettingsTab.h"
#include "runs/ScanView.h"

#include <QProgressBar>

void setActivityMoving(QProgressBar& bar, bool moving)
{
    // A range of 0 to 0 is the endless (marquee) animation.
    if (moving) {
        bar.setRange(0, 0);
    } else {
        // A real range ends the marquee; the value 0 then leaves the bar empty.
        bar.setRange(0, 100);
        bar.setValue(0);
    }
}

void showRunWarning(const QString& text)
{
    showMessageBox(MessageIcon::Warning, text);
}

void showScanFinishedIfWanted(const SettingsTab& settings, qsizetype count)
{
    if (settings.finishMessageWanted())
        showMessageBox(MessageIcon::Information, scanFinishedText(count));
}
