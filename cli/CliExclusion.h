#pragma once
// The exclusion words of a command-line run: --exclude WORD (repeatable) and
// --exclude-file PATH, read as the program reads its word file. With any of
// them the filter is on for the run, exactly as in the window; without, no
// address is excluded.

#include "core/Exclusion.h"

#include <QString>
#include <QStringList>

#include <string_view>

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

// The exclusion test put in force: the words' own, which also keeps the first
// error of a word that is no valid mask, the one that ends a scan.
ExclusionVerdict TestCliWords(std::string_view address);

// That error's text (it names the word); empty while no scan has met one.
QString CliScanEndedBy();
