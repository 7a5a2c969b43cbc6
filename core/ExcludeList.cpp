/*
 * Keeps the exclusion words sorted by the user's locale without regard to case, equal words held
 * once, for threads that read while another edits. An edit never alters the vector in m_words: it
 * replaces or drops it under m_mutex, then raises m_generation through Changed(). A snapshot taken
 * earlier therefore keeps its words, and its holder can tell from the generation that the list has
 * moved on.
 */
#include "ExcludeList.h"

#include "AppError.h"
#include "TextFileReader.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

// The user's locale at the time of the call, so that a test or a change of
// the default locale takes effect; the list is short and edits are rare.
QCollator CaseInsensitiveCollator()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

namespace {
const ExcludeList::WordVector kNoWords;
}

// The reference holds only while m_mutex is locked, since an edit may free the vector behind it.
const ExcludeList::WordVector& ExcludeList::WordsLocked() const
{
    return m_words ? *m_words : kNoWords;
}

// Binary search for the first word not less than the given one; the words must be sorted in the
// collator's order. For D in a, c, e it tries c, then e, and returns 2 with found false: the place
// to insert.
qsizetype ExcludeList::LowerBound(const QCollator& collator, const QString& word, bool* found) const
{
    const WordVector& words = WordsLocked();
    qsizetype low = 0;
    qsizetype high = qsizetype(words.size());
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (collator.compare(words[std::size_t(middle)]->Text(), word) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    *found = low < qsizetype(words.size()) && collator.compare(words[std::size_t(low)]->Text(), word) == 0;
    return low;
}

bool ExcludeList::AddLocked(const QCollator& collator, const QString& word)
{
    bool found = false;
    const qsizetype position = LowerBound(collator, word, &found);
    if (found)
        return false;
    // Copied, not changed in place, because snapshots may share the old vector.
    auto words = std::make_shared<WordVector>(WordsLocked());
    words->insert(words->begin() + position, std::make_shared<const ExcludeWord>(word));
    m_words = std::move(words);
    return true;
}

// Callers hold m_mutex and have already set m_words, so words and generation read under the lock
// belong together.
void ExcludeList::Changed()
{
    m_generation.fetch_add(1, std::memory_order_acq_rel);
}

void ExcludeList::Clear()
{
    QMutexLocker lock(&m_mutex);
    m_words.reset();
    Changed();
}

bool ExcludeList::Add(const QString& word)
{
    const QCollator collator = CaseInsensitiveCollator();
    QMutexLocker lock(&m_mutex);
    const bool added = AddLocked(collator, word);
    if (added)
        Changed();
    return added;
}

qsizetype ExcludeList::IndexOf(const QString& word) const
{
    const QCollator collator = CaseInsensitiveCollator();
    QMutexLocker lock(&m_mutex);
    bool found = false;
    const qsizetype position = LowerBound(collator, word, &found);
    return found ? position : -1;
}

qsizetype ExcludeList::Count() const
{
    QMutexLocker lock(&m_mutex);
    return qsizetype(WordsLocked().size());
}

// The shared pointer keeps the word alive even if an edit then removes it.
std::shared_ptr<const ExcludeWord> ExcludeList::WordAt(qsizetype position, uint64_t* generation) const
{
    QMutexLocker lock(&m_mutex);
    const WordVector& words = WordsLocked();
    if (position < 0 || position >= qsizetype(words.size()))
        throw IndexError(position);
    if (generation)
        *generation = m_generation.load(std::memory_order_relaxed);
    return words[std::size_t(position)];
}

QStringList ExcludeList::Words() const
{
    QMutexLocker lock(&m_mutex);
    QStringList words;
    words.reserve(qsizetype(WordsLocked().size()));
    for (const Entry& entry : WordsLocked())
        words.append(entry->Text());
    return words;
}

void ExcludeList::SetText(QStringView text)
{
    Merge(SplitTextLines(text), true);
}

void ExcludeList::AddLines(const QStringList& lines)
{
    Merge(lines, false);
}

void ExcludeList::Merge(const QStringList& lines, bool replace)
{
    // The same list as adding the lines one by one (the first of equal words
    // stays), without the cost of inserting into the middle for a long paste.
    const QCollator collator = CaseInsensitiveCollator();
    // The new words are made before locking, so readers wait less.
    std::vector<Entry> fresh;
    fresh.reserve(std::size_t(lines.size()));
    for (const QString& line : lines)
        fresh.push_back(std::make_shared<const ExcludeWord>(line));
    const auto less = [&](const Entry& a, const Entry& b) { return collator.compare(a->Text(), b->Text()) < 0; };
    const auto equal = [&](const Entry& a, const Entry& b) { return collator.compare(a->Text(), b->Text()) == 0; };

    QMutexLocker lock(&m_mutex);
    auto words = std::make_shared<WordVector>();
    if (!replace)
        *words = WordsLocked();
    words->insert(words->end(), fresh.begin(), fresh.end());
    // Old words stand before new ones and the sort is stable, so unique keeps the older of two
    // equals: Foo with foo and Bar added sorts to Bar, Foo, foo and leaves Bar, Foo.
    std::stable_sort(words->begin(), words->end(), less);
    words->erase(std::unique(words->begin(), words->end(), equal), words->end());
    m_words = std::move(words);
    Changed();
}

ExcludeList::State ExcludeList::CurrentState() const
{
    QMutexLocker lock(&m_mutex);
    return State{m_generation.load(std::memory_order_relaxed), qsizetype(WordsLocked().size())};
}

ExcludeList::Snapshot ExcludeList::CurrentSnapshot() const
{
    QMutexLocker lock(&m_mutex);
    // The pointer in a snapshot is never null: a cleared list gives an empty vector.
    std::shared_ptr<const WordVector> words = m_words ? m_words : std::make_shared<const WordVector>();
    return Snapshot{std::move(words), m_generation.load(std::memory_order_relaxed)};
}

AppError ExcludeList::IndexError(qsizetype position)
{
    return AppError(QStringLiteral("List index out of bounds (%1)").arg(position));
}

// Initialised at compile time, so code running during static initialisation can already use it.
constinit ExcludeList g_excludeList;
