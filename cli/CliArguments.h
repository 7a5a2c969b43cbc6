#pragma once
// The command line of quillon-cli, parsed: one command, its operand, and the
// options (the folder options mirror the Settings tab's defaults).

#include "cli/CliExclusion.h"
#include "cli/ListOrder.h"
#include "settings/Options.h"

#include <QString>
#include <QStringList>

#include <chrono>

struct CliArguments
{
    QString command;
    QStringList operands; // paths, bytes that are no UTF-8 kept (pathFromNative)
    bool summary = false;
    bool help = false;       // -h, --help
    bool version = false;    // -V, --version
    bool count = false;      // --count: ADDRESS<TAB>N lines at the end
    bool decompress = false; // -z, --decompress
    bool strict = false;     // --strict: only addresses that stand alone
    bool canonical = false;  // --canonical: addresses without leading zeros
    bool quiet = false;      // -q, --quiet: nothing printed, the first address ends the run
    bool json = false;       // --json: JSON Lines with counts and first finds
    bool csv = false;        // --csv: the same as CSV
    bool refang = false;     // --refang: defanged separators read as dots
    CliExclusion exclusion;
    CliExclusion only; // --only WORD, --only-file PATH

    // --line-buffered: each address written as soon as it is found.
    bool lineBuffered = false;

    // --sort first|address|count: the order of a list printed at the end.
    ListOrder sort = ListOrder::FirstFound;

    bool folderOptionGiven = false;
    QString mask = QStringLiteral("*.*");
    bool recurse = kRecursiveOption.defaultValue;
    bool sizeLimit = kSkipBigOption.defaultValue;
    int maxMegabytes = kSizeLimitOption.defaultValue;
    bool includeHidden = !kSkipHiddenOption.defaultValue;
    bool includeSystem = !kSkipSystemOption.defaultValue;

    // --max-time: the longest one page of a URL list may take; 0: the default.
    std::chrono::milliseconds maxTime{0};
};

// Fills args; returns a usage problem (one line), or empty text when the line
// is usable. After "--" every argument is an operand; "-" alone is one too
// (standard input for file).
QString parseCliArguments(int argc, char** argv, CliArguments& args);
