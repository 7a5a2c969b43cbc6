#pragma once
// The actions of a result panel (Select All, Export, Clipboard, Clear) and the
// refresh when a scan tab is shown. One implementation serves all four panels.

#include "runs/ResultPanelView.h"

#include <QString>

// A toggle: selects the whole text unless it is selected already.
void toggleSelectAll(ResultPanelView& panel);
// The selection (with one CR LF added) or the whole text, to a file the user picks.
void exportResults(ResultPanelView& panel);
void copyResults(ResultPanelView& panel);
void clearResults(ResultPanelView& panel);
// The panel's tab was shown: the buttons and the Select All caption follow the box.
void onTabShown(ResultPanelView& panel);
// Enables the panel's four buttons exactly when its box holds text.
void updateResultButtons(ResultPanelView& panel);

// Writes text and one CR LF as a file, replacing it. Returns false on any
// failure, in which case an existing file is left as it was.
bool writeTextFile(const QString& text, const QString& path);
// Writes text exactly, with the same guarantee.
bool writeWholeText(const QString& text, const QString& path);
