#pragma once
// What the four scan tabs share beyond their layout pieces.

#include <QString>
#include <QtGlobal>

class QProgressBar;
class SettingsTab;

// Moving (the endless marquee) or the normal style, an empty bar.
void setActivityMoving(QProgressBar& bar, bool moving);
// An input the run refuses, as a warning box.
void showRunWarning(const QString& text);
// The finish message, when the Settings tab's option asks for it now.
void showScanFinishedIfWanted(const SettingsTab& settings, qsizetype count);
