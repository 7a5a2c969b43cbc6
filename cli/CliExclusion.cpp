#include "cli/CliExclusion.h"

#include "cli/CliWordFiles.h"
#include "core/ExcludeList.h"
#include "core/ExclusionFilter.h"
#include "core/InvalidMaskError.h"
#include "core/MaskMatches.h"
#include "core/NetworkBlock.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_endedByMutex;
QString g_endedBy; // guarded by g_endedByMutex

} // namespace

ExclusionVerdict TestCliWords(std::string_view address)
{
    try {
        return TestWords(address);
    } catch (const InvalidMaskError& error) {
        QMutexLocker lock(&g_endedByMutex);
        if (g_endedBy.isEmpty())
            g_endedBy = error.Text();
        throw;
    }
}

QString CliScanEndedBy()
{
    QMutexLocker lock(&g_endedByMutex);
    return g_endedBy;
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
    if (const QString error = LoadCliWordFiles(options.files, list, warn); !error.isEmpty())
        return error;
    // A word on the command line is taken as given, blanks included.
    for (const QString& word : options.words)
        list.Add(word);

    if (warn) {
        // A block word is a valid mask: no need to build one for it.
        const ExcludeList::Snapshot snapshot = list.CurrentSnapshot();
        for (const ExcludeList::Entry& entry : *snapshot.words) {
            const QStringView word = entry->Text();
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
    // The words' own test, telling which word ended a scan; the hint of the
    // addresses tested soon still reaches it.
    SetStoppableExclusionTest(&TestCliWords);
    SetExclusionPrefetch(&PrefetchVerdict);
    return QString();
}
