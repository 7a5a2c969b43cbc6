#pragma once
// The word file Exclude.db in the data folder (dataDir): read once at start-up with
// the program's text-file reader, rewritten after every change of the words.
// It is written in the system code page, UTF-8, which is why it starts with
// the EF BB BF mark. A write replaces the file as a whole (a temporary file
// beside it, then a rename), so a crash or a full disk leaves the old file as
// it was; a file that may be written in a folder that may not is rewritten in
// place, and one that may not be written (or is reached through someone
// else's link) is left alone.

#include "core/words/ExcludeList.h"

#include <QString>

// dataDir() + "Exclude.db".
QString wordFilePath();

struct WordFileLoad
{
    // The words as the box shows them after start-up: the list's words in
    // order, joined with CR LF, trimmed at both ends; empty when there are none.
    QString text;
    QString error; // empty when the file was read
};

// Reads path into list: each line into its sorted place, a line equal to one
// already there (ignoring case) dropped. A file that cannot be read leaves the
// list untouched and says why in error.
WordFileLoad loadWordFile(const QString& path, ExcludeList& list);

// The list's words joined with CR LF, trimmed at both ends.
QString normalisedWords(const ExcludeList& list);

// Writes text as the whole new content of path (mark, then UTF-8). False when
// it could not be written or was refused.
bool writeWordFile(const QString& path, const QString& text);

// Rebuilds list from the text of the word box: the whole text trimmed, then
// each line into its sorted place.
void rebuildFromBoxText(ExcludeList& list, const QString& boxText);
