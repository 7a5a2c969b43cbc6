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

qsizetype ExcludeList::LowerBound(const QCollator& collator, const QString& word, bool* found) const
{
    qsizetype low = 0;
    qsizetype high = qsizetype(m_words.size());
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (collator.compare(m_words[std::size_t(middle)]->Text(), word) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    *found = low < qsizetype(m_words.size()) && collator.compare(m_words[std::size_t(low)]->Text(), word) == 0;
    return low;
}

bool ExcludeList::AddLocked(const QCollator& collator, const QString& word)
{
    bool found = false;
    const qsizetype position = LowerBound(collator, word, &found);
    if (found)
        return false;
    m_words.insert(m_words.begin() + position, std::make_shared<const ExcludeWord>(word));
    return true;
}

void ExcludeList::Changed()
{
    m_generation.fetch_add(1, std::memory_order_acq_rel);
}

void ExcludeList::Clear()
{
    QMutexLocker lock(&m_mutex);
    m_words.clear();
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
    return qsizetype(m_words.size());
}

std::shared_ptr<const ExcludeWord> ExcludeList::WordAt(qsizetype position, uint64_t* generation) const
{
    QMutexLocker lock(&m_mutex);
    if (position < 0 || position >= qsizetype(m_words.size()))
        throw AppError(QStringLiteral("List index out of bounds (%1)").arg(position));
    if (generation)
        *generation = m_generation.load(std::memory_order_relaxed);
    return m_words[std::size_t(position)];
}

QStringList ExcludeList::Words() const
{
    QMutexLocker lock(&m_mutex);
    QStringList words;
    words.reserve(qsizetype(m_words.size()));
    for (const Entry& entry : m_words)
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
    std::vector<Entry> fresh;
    fresh.reserve(std::size_t(lines.size()));
    for (const QString& line : lines)
        fresh.push_back(std::make_shared<const ExcludeWord>(line));
    const auto less = [&](const Entry& a, const Entry& b) { return collator.compare(a->Text(), b->Text()) < 0; };
    const auto equal = [&](const Entry& a, const Entry& b) { return collator.compare(a->Text(), b->Text()) == 0; };

    QMutexLocker lock(&m_mutex);
    std::vector<Entry> words;
    if (!replace)
        words = m_words;
    words.insert(words.end(), fresh.begin(), fresh.end());
    std::stable_sort(words.begin(), words.end(), less);
    words.erase(std::unique(words.begin(), words.end(), equal), words.end());
    m_words = std::move(words);
    Changed();
}

ExcludeList::State ExcludeList::CurrentState() const
{
    QMutexLocker lock(&m_mutex);
    return State{m_generation.load(std::memory_order_relaxed), qsizetype(m_words.size())};
}

ExcludeList& GlobalExcludeList()
{
    static ExcludeList list;
    return list;
}
