#include "cli/CliExclusion.h"

#include "cli/CliWordFiles.h"
#include "core/words/ExcludeList.h"
#include "core/words/ExclusionFilter.h"
#include "core/words/InvalidMaskError.h"
#include "core/words/MaskMatches.h"
#include "core/words/NamedRange.h"
#include "core/words/NetworkBlock.h"

#include <QMutex>
#include <QMutexLocker>

CliWordsFilter::CliWordsFilter(std::shared_ptr<const ExcludeList> words)
    : m_words(std::make_unique<WordFilter>(std::move(words)))
{
}

CliWordsFilter::~CliWordsFilter() = default;

ExclusionVerdict CliWordsFilter::test(std::string_view address, const StopToken& stop) const
{
    try {
        return m_words->test(address, stop);
    } catch (const InvalidMaskError& error) {
        QMutexLocker lock(&m_endedByMutex);
        if (m_endedBy.isEmpty())
            m_endedBy = error.text();
        throw;
    }
}

void CliWordsFilter::prefetch(std::uint32_t plainValue) const
{
    m_words->prefetch(plainValue);
}

QString CliWordsFilter::endedBy() const
{
    QMutexLocker lock(&m_endedByMutex);
    return m_endedBy;
}

QString makeCliExclusion(const CliExclusion& options, void (*warn)(const QString& text),
                         std::shared_ptr<const CliWordsFilter>& filter)
{
    filter.reset();
    if (options.words.isEmpty() && options.files.isEmpty())
        return QString();

    // Each file as at start-up: its words sorted, case duplicates dropped, the
    // joined text trimmed; the list then rebuilt from that text (its words
    // keep their objects, as at start-up).
    auto words = std::make_shared<ExcludeList>();
    ExcludeList& list = *words;
    if (const QString error = loadCliWordFiles(options.files, list, warn); !error.isEmpty())
        return error;
    // A word on the command line is taken as given, blanks included.
    for (const QString& word : options.words)
        list.add(word);

    if (warn) {
        // A block word or a range name is a valid mask: no need to build one for it.
        const ExcludeList::Snapshot snapshot = list.currentSnapshot();
        for (const ExcludeList::Entry& entry : *snapshot.words) {
            const QStringView word = entry->text();
            if (NetworkBlock::parse(word) || NamedRange::find(word))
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
    filter = std::make_shared<const CliWordsFilter>(std::move(words));
    return QString();
}
