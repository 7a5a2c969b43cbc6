#pragma once
// The stand-in for a shortcut in the user's SendTo folder: a desktop entry
// "Quillon.desktop" in the user's applications folder that starts the running
// executable once with all the chosen files (it takes the first), so file
// managers offer to open files and folders with Quillon. Failures are not
// reported: the option only asks.

#include <QString>

// The user's applications folder ($XDG_DATA_HOME/applications), or empty text.
QString sendToFolder();
// Where the entry lives, or empty text when the folder is unknown.
QString sendToEntryPath(const QString& applicationTitle);

// The entry's text for an executable.
QString sendToEntryText(const QString& applicationTitle, const QString& executablePath);

// Writes (or replaces) the entry for the running executable.
void writeSendToDesktopEntry(const QString& applicationTitle);
// Deletes the entry when it exists.
void removeSendToDesktopEntry(const QString& applicationTitle);
