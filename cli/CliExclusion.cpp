#include "cli/CliExclusion.h"

#include "core/ExcludeList.h"
#include "core/ExclusionFilter.h"
#include "core/InvalidMaskError.h"
#include "core/MaskMatches.h"
#include "core/WordFile.h"

QString ApplyCliExclusion(const CliExclusion& options, void (*warn)(const QString& text))
{
    StartExclusionFilter();
    const bool on = !options.words.isEmpty() || !options.files.isEmpty();
    SetExclusionEnabled(on);
    if (!on)
        return QString();

    // Each file as at start-up: its words sorted, case duplicates dropped, the
    // joined text trimmed; the list then rebuilt from that text (its words
    // keep their objects, as at start-up).
    ExcludeList& list = GlobalExcludeList();
    for (const QString& path : options.files) {
        const WordFileLoad load = LoadWordFile(path, list);
        if (!load.error.isEmpty())
            return load.error;
    }
    if (!options.files.isEmpty())
        RebuildFromBoxText(list, NormalisedWords(list));
    // A word on the command line is taken as given, blanks included.
    for (const QString& word : options.words)
        list.Add(word);

    if (warn) {
        for (const QString& word : list.Words()) {
            try {
                WildcardMask check(word);
            } catch (const InvalidMaskError&) {
                warn(QStringLiteral("'%1' is not a valid wildcard mask: a scan stops at the first address that "
                                    "reaches it")
                         .arg(word));
            }
        }
    }
    return QString();
}
