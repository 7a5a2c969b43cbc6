#pragma once
// The actions of a result panel (Select All, Export, Clipboard, Clear) and the
// refresh when a scan tab is shown. One implementation serves all four panels.

#include "runs/MainWindowOps.h"
#include "runs/ResultPanels.h"

#include <QString>

// A toggle: selects the whole text unless it is selected already.
void SelectAllClick(MainWindowOps& window, const ResultPanel& panel);
// The selection (with one CR LF added) or the whole text, to a file the user picks.
void ExportClick(MainWindowOps& window, const ResultPanel& panel);
void ClipboardClick(MainWindowOps& window, const ResultPanel& panel);
void ClearClick(MainWindowOps& window, const ResultPanel& panel);
void TabShow(MainWindowOps& window, const ResultPanel& panel);

// Writes text and one CR LF as a file, replacing it. Returns false on any
// failure, in which case an existing file is left as it was.
bool WriteTextFile(const QString& text, const QString& path);
// Writes text exactly, with the same guarantee.
bool WriteWholeText(const QString& text, const QString& path);
