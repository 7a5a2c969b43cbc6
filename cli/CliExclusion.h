#pragma once
// The exclusion words of a command-line run: --exclude WORD (repeatable) and
// --exclude-file PATH, read as the program reads its word file. With any of
// them the filter is on for the run, exactly as in the window; without, no
// address is excluded.

#include "core/ExcludeList.h"

#include <QString>
#include <QStringList>

struct CliExclusion
{
    QStringList words;
    QStringList files;
};

// Puts the words in force for the run. Returns an error text when a word file
// cannot be read (the run must not go on with words missing), else empty.
// Words that are no valid mask are reported through warn: as in the window,
// they end every scan at the first address that reaches them.
QString ApplyCliExclusion(const CliExclusion& options, void (*warn)(const QString& text));

// Puts list into the form start-up gives the words of a file it loaded: the
// list rebuilt from its words joined and trimmed at both ends. A long list
// that has nothing to trim is left as it is.
void NormaliseLoadedWords(ExcludeList& list);
