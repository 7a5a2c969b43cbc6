#include "cli/CliExclusion.h"

#include "core/ExcludeList.h"
#include "core/ExclusionFilter.h"
#include "core/InvalidMaskError.h"
#include "core/MaskMatches.h"
#include "core/NetworkBlock.h"
#include "core/WordFile.h"

void NormaliseLoadedWords(ExcludeList& list)
{
    const qsizetype count = list.Count();
    if (count == 0)
        return;
    // Only the ends of the joined text are trimmed: when neither end has
    // anything to trim, the rebuild would give the same words back.
    const QString first = list.WordAt(0)->Text();
    const QString last = list.WordAt(count - 1)->Text();
    if (!first.isEmpty() && first.front().unicode() > 32 && !last.isEmpty() && last.back().unicode() > 32)
        return;
    RebuildFromBoxText(list, NormalisedWords(list));
}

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
        NormaliseLoadedWords(list);
    // A word on the command line is taken as given, blanks included.
    for (const QString& word : options.words)
        list.Add(word);

    if (warn) {
        // A block word is a valid mask: no need to build one for it.
        const ExcludeList::Snapshot snapshot = list.CurrentSnapshot();
        for (const ExcludeList::Entry& entry : *snapshot.words) {
            const QString& word = entry->Text();
            if (NetworkBlock::Parse(word))
                continue;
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
