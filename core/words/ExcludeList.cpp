#include "core/words/ExcludeList.h"

#include "core/util/AppError.h"
#include "core/input/TextFileReader.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The user's locale at the time of the call, so that a test or a change of
// the default locale takes effect; made once per change of the list.
QCollator caseInsensitiveCollator()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

namespace {
const ExcludeList::WordVector kNoWords;
}

const ExcludeList::WordVector& ExcludeList::wordsLocked() const
{
    return m_words ? *m_words : kNoWords;
}

qsizetype ExcludeList::lowerBound(const QCollator& collator, const QString& word, bool* found) const
{
    const WordVector& words = wordsLocked();
    qsizetype low = 0;
    qsizetype high = qsizetype(words.size());
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (collator.compare(words[std::size_t(middle)]->text(), word) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    *found = low < qsizetype(words.size()) && collator.compare(words[std::size_t(low)]->text(), word) == 0;
    return low;
}

bool ExcludeList::addLocked(const QCollator& collator, const QString& word)
{
    bool found = false;
    const qsizetype position = lowerBound(collator, word, &found);
    if (found)
        return false;
    auto words = std::make_shared<WordVector>(wordsLocked());
    words->insert(words->begin() + position, ExcludeWord::make(word));
    m_words = std::move(words);
    return true;
}

void ExcludeList::changed()
{
    m_generation.fetch_add(1, std::memory_order_acq_rel);
}

void ExcludeList::clear()
{
    QMutexLocker writing(&m_writeMutex);
    m_sortedFor.clear();
    QMutexLocker lock(&m_mutex);
    m_words.reset();
    changed();
}

bool ExcludeList::add(const QString& word)
{
    const QCollator collator = caseInsensitiveCollator();
    QMutexLocker writing(&m_writeMutex);
    QMutexLocker lock(&m_mutex);
    const bool added = addLocked(collator, word);
    // Put into place by this locale's order: the rest may be in another's.
    const QString locale = collator.locale().name();
    if (added && locale != m_sortedFor)
        m_sortedFor = wordsLocked().size() == 1 ? locale : QString();
    if (added)
        changed();
    return added;
}

qsizetype ExcludeList::indexOf(const QString& word) const
{
    const QCollator collator = caseInsensitiveCollator();
    QMutexLocker lock(&m_mutex);
    bool found = false;
    const qsizetype position = lowerBound(collator, word, &found);
    return found ? position : -1;
}

qsizetype ExcludeList::count() const
{
    QMutexLocker lock(&m_mutex);
    return qsizetype(wordsLocked().size());
}

std::shared_ptr<const ExcludeWord> ExcludeList::wordAt(qsizetype position, uint64_t* generation) const
{
    QMutexLocker lock(&m_mutex);
    const WordVector& words = wordsLocked();
    if (position < 0 || position >= qsizetype(words.size()))
        throw indexError(position);
    if (generation)
        *generation = m_generation.load(std::memory_order_relaxed);
    return words[std::size_t(position)];
}

QStringList ExcludeList::words() const
{
    QMutexLocker lock(&m_mutex);
    QStringList words;
    words.reserve(qsizetype(wordsLocked().size()));
    for (const Entry& entry : wordsLocked())
        words.append(entry->text().toString());
    return words;
}

void ExcludeList::setText(QStringView text)
{
    merge(splitTextLines(text), true);
}

void ExcludeList::addLines(QStringList lines)
{
    merge(std::move(lines), false);
}

namespace {

using Entry = ExcludeList::Entry;

// The words for lines, in their order: a line whose text is a word of
// previous (exactly, case included) takes that word's object. The box text
// usually holds the previous words in their order with a few lines typed,
// deleted or moved, so lines and words are walked side by side, looking a
// few places ahead on either side where they part; what the walk leaves is
// looked up by text. inOrder: the lines the walk matched, which stand in
// the previous list's order. A line made into a new word is let go of (when
// lines is not shared), so that the words take the place of the lines.
std::vector<Entry> wordsFor(QStringList& lines, const ExcludeList::WordVector& previous, std::vector<bool>& inOrder)
{
    constexpr std::size_t kLookAhead = 8;
    const std::size_t n = std::size_t(lines.size());
    const std::size_t m = previous.size();
    std::vector<Entry> words(n);
    inOrder.assign(n, false);
    std::vector<std::size_t> leftLines;    // not matched by the walk
    std::vector<std::size_t> leftPrevious; // not matched by the walk
    const auto same = [&](std::size_t i, std::size_t j) { return previous[j]->text() == lines[qsizetype(i)]; };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n && j < m) {
        if (same(i, j)) {
            words[i] = previous[j];
            inOrder[i] = true;
            ++i;
            ++j;
            continue;
        }
        std::size_t skip = 1;
        while (skip <= kLookAhead && j + skip < m && !same(i, j + skip))
            ++skip;
        if (skip <= kLookAhead && j + skip < m) { // words deleted or moved away
            for (std::size_t k = 0; k < skip; ++k)
                leftPrevious.push_back(j + k);
            j += skip;
            continue;
        }
        skip = 1;
        while (skip <= kLookAhead && i + skip < n && !same(i + skip, j))
            ++skip;
        if (skip <= kLookAhead && i + skip < n) { // lines typed or moved here
            for (std::size_t k = 0; k < skip; ++k)
                leftLines.push_back(i + k);
            i += skip;
            continue;
        }
        leftLines.push_back(i++); // a line changed
        leftPrevious.push_back(j++);
    }
    for (; i < n; ++i)
        leftLines.push_back(i);
    for (; j < m; ++j)
        leftPrevious.push_back(j);

    QHash<QStringView, const Entry*> byText;
    if (!leftLines.empty() && !leftPrevious.empty()) {
        byText.reserve(qsizetype(leftPrevious.size()));
        for (std::size_t k : leftPrevious)
            byText.insert(previous[k]->text(), &previous[k]);
    }
    ExcludeWord::Batch batch;
    for (std::size_t k : leftLines) {
        const QString& line = std::as_const(lines)[qsizetype(k)];
        const auto found = byText.constFind(line);
        if (found != byText.cend())
            words[k] = **found;
        else
            batch.reserve(line);
    }
    byText.clear();
    const bool release = lines.isDetached();
    for (std::size_t k : leftLines) {
        if (words[k])
            continue;
        words[k] = batch.make(std::as_const(lines)[qsizetype(k)]);
        if (release)
            lines[qsizetype(k)] = QString();
    }
    return words;
}

// Positions of words on their way into collation order: a run that never
// goes down, with what is known of each member and the one before it, and
// the positions set aside, in any order.
struct Split
{
    enum Relation : signed char { Unknown = -1, Different = 0, Equal = 1 };
    std::vector<std::size_t> run;
    std::vector<Relation> previous; // of each run member
    std::vector<std::size_t> aside;
};

// Splits order into a run and the words set aside, at one comparison a word
// for words in order. A word lower than the run's end takes the place of the
// few (up to kTakeBack) words at the end that are greater than it, which go
// aside: they were typed or pasted out of place. When more are greater, the
// word itself is out of place and goes aside. False when more than limit
// words go aside: the order is no near thing.
template <typename Compare>
bool splitRun(const std::vector<std::size_t>& order, const Compare& compare, std::size_t limit, Split& split)
{
    constexpr std::size_t kTakeBack = 8;
    std::vector<std::size_t>& run = split.run;
    run.clear();
    split.previous.clear();
    split.aside.clear();
    run.reserve(order.size());
    split.previous.reserve(order.size());
    for (std::size_t i : order) {
        int relation = run.empty() ? -1 : compare(run.back(), i);
        if (relation <= 0) {
            run.push_back(i);
            split.previous.push_back(relation == 0 ? Split::Equal : Split::Different);
            continue;
        }
        std::size_t greater = 1;
        while (greater < run.size() && greater <= kTakeBack
               && (relation = compare(run[run.size() - 1 - greater], i)) > 0)
            ++greater;
        if (greater <= kTakeBack) {
            split.aside.insert(split.aside.end(), run.end() - std::ptrdiff_t(greater), run.end());
            run.resize(run.size() - greater);
            split.previous.resize(run.size());
            run.push_back(i);
            split.previous.push_back(run.size() > 1 && relation == 0 ? Split::Equal : Split::Different);
        } else {
            split.aside.push_back(i);
        }
        if (split.aside.size() > limit)
            return false;
    }
    return true;
}

// The words of split in collation order, of each group of equal words only
// the one that came first in words. The words set aside are sorted alone
// and, when they are few, put into the run by binary search; a comparison is
// made only where the run does not know a word's neighbour.
template <typename Compare>
ExcludeList::WordVector place(const std::vector<Entry>& words, const Compare& compare, Split& split)
{
    const auto less = [&](std::size_t a, std::size_t b) { return compare(a, b) < 0; };
    std::vector<std::size_t> order;
    std::vector<Split::Relation> previous;
    if (split.aside.empty()) {
        order = std::move(split.run);
        previous = std::move(split.previous);
    } else {
        std::sort(split.aside.begin(), split.aside.end(), less);
        order.reserve(words.size());
        previous.reserve(words.size());
        const std::vector<std::size_t>& run = split.run;
        if (split.aside.size() * 16 < run.size()) {
            std::size_t from = 0;
            for (std::size_t word : split.aside) {
                const std::size_t to = std::size_t(
                    std::upper_bound(run.begin() + std::ptrdiff_t(from), run.end(), word, less) - run.begin());
                for (std::size_t r = from; r < to; ++r) {
                    order.push_back(run[r]);
                    previous.push_back(r == from ? Split::Unknown : split.previous[r]);
                }
                order.push_back(word);
                previous.push_back(Split::Unknown);
                from = to;
            }
            for (std::size_t r = from; r < run.size(); ++r) {
                order.push_back(run[r]);
                previous.push_back(r == from ? Split::Unknown : split.previous[r]);
            }
        } else {
            std::merge(run.begin(), run.end(), split.aside.begin(), split.aside.end(), std::back_inserter(order), less);
            previous.assign(order.size(), Split::Unknown);
        }
    }

    // Equal words stand together now; of each group the first in words stays.
    ExcludeList::WordVector sorted;
    sorted.reserve(order.size());
    std::size_t keep = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const bool equal =
            k > 0
            && (previous[k] == Split::Unknown ? compare(order[k - 1], order[k]) == 0 : previous[k] == Split::Equal);
        if (!equal) {
            if (k > 0)
                sorted.push_back(words[keep]);
            keep = order[k];
        } else {
            keep = std::min(keep, order[k]);
        }
    }
    if (!order.empty())
        sorted.push_back(words[keep]);
    return sorted;
}

// Orders positions of words by their texts with ASCII letters folded, code
// unit by code unit. Sorted by the first sixteen code units held beside the
// positions, then by the whole texts where those agree: the texts are read
// far less often.
void plainSort(const std::vector<Entry>& words, std::vector<std::size_t>& order)
{
    constexpr int kHeld = 16;
    struct Key
    {
        uint64_t high;
        uint64_t low;
        std::size_t position;
    };
    const auto fold = [](char16_t c) -> unsigned {
        if (c >= u'A' && c <= u'Z')
            return unsigned(c - u'A' + u'a');
        return c < 0x80 ? unsigned(c) : 0x80u; // the rest by the whole text
    };
    std::vector<Key> keys;
    keys.reserve(order.size());
    for (std::size_t position : order) {
        const QStringView text = words[position]->text();
        uint64_t packed[2] = {0, 0};
        for (int i = 0; i < kHeld && i < text.size(); ++i)
            packed[i / 8] |= uint64_t(fold(text[i].unicode())) << (8 * (7 - i % 8));
        keys.push_back(Key{packed[0], packed[1], position});
    }
    const auto wholeLess = [&](std::size_t a, std::size_t b) {
        const QStringView x = words[a]->text();
        const QStringView y = words[b]->text();
        const qsizetype n = std::min(x.size(), y.size());
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t cx = x[i].unicode();
            const char16_t cy = y[i].unicode();
            const unsigned fx = cx < 0x80 ? fold(cx) : cx;
            const unsigned fy = cy < 0x80 ? fold(cy) : cy;
            if (fx != fy)
                return fx < fy;
        }
        return x.size() < y.size();
    };
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        return wholeLess(a.position, b.position);
    });
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].position;
}

// words in collation order, of each group of equal words only the one that
// came first in words. known: the positions of words already in order with
// no two equal (what is left of the previous list), when they are most of
// them; the others are put into place among them. Otherwise lines mostly in
// order cost about two comparisons each. Lines in no order are first sorted
// by a plain comparison, or failing that by the collator's sort keys, compared
// bytewise, and then put into place the same way: where that order disagrees
// with the comparison (the C locale's keys keep letter case), the comparison
// decides.
ExcludeList::WordVector sortedUnique(const QCollator& collator, const std::vector<Entry>& words,
                                     const std::vector<bool>* known)
{
    const std::size_t n = words.size();
    const auto compare = [&](std::size_t a, std::size_t b) {
        return collator.compare(words[a]->text(), words[b]->text());
    };
    const std::size_t limit = std::max<std::size_t>(1024, n / 16);
    Split split;
    if (known) {
        for (std::size_t i = 0; i < n; ++i) {
            if ((*known)[i]) {
                split.run.push_back(i);
                split.previous.push_back(Split::Different);
            } else {
                split.aside.push_back(i);
            }
        }
        if (split.aside.size() <= limit)
            return place(words, compare, split);
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    if (!splitRun(order, compare, limit, split)) {
        // A plain comparison of the texts ignoring case agrees with the
        // collation for most lists (a list of network blocks, of masks of
        // digits) and needs no memory of its own; only when it mostly
        // disagrees are sort keys made, about a hundred bytes a word.
        plainSort(words, order);
        if (splitRun(order, compare, limit, split))
            return place(words, compare, split);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(n);
        for (const Entry& word : words)
            keys.push_back(collator.sortKey(word->text().toString()));
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
        keys = {};
        splitRun(order, compare, n, split);
    }
    return place(words, compare, split);
}

} // namespace

void ExcludeList::merge(QStringList lines, bool replace)
{
    const QCollator collator = caseInsensitiveCollator();
    QMutexLocker writing(&m_writeMutex);
    std::shared_ptr<const WordVector> previous;
    {
        QMutexLocker lock(&m_mutex);
        previous = m_words;
    }
    const WordVector& old = previous ? *previous : kNoWords;
    std::vector<bool> known;
    std::vector<Entry> words = wordsFor(lines, old, known);
    lines = QStringList(); // the words hold what is needed of them
    // The words that stay from the previous list in its order are in order
    // already, if it was sorted for the same locale.
    const QString locale = collator.locale().name();
    const bool trusted = locale == m_sortedFor;
    if (replace) {
        if (!trusted)
            known.assign(known.size(), false);
    } else {
        // The words already there come first, so they win over equal lines.
        words.insert(words.begin(), old.begin(), old.end());
        known.assign(words.size(), false);
        if (trusted)
            std::fill(known.begin(), known.begin() + std::ptrdiff_t(old.size()), true);
    }
    auto sorted = std::make_shared<const WordVector>(sortedUnique(collator, words, &known));
    m_sortedFor = locale;

    QMutexLocker lock(&m_mutex);
    m_words = std::move(sorted);
    changed();
}

ExcludeList::State ExcludeList::currentState() const
{
    QMutexLocker lock(&m_mutex);
    return State{m_generation.load(std::memory_order_relaxed), qsizetype(wordsLocked().size())};
}

ExcludeList::Snapshot ExcludeList::currentSnapshot() const
{
    QMutexLocker lock(&m_mutex);
    std::shared_ptr<const WordVector> words = m_words ? m_words : std::make_shared<const WordVector>();
    return Snapshot{std::move(words), m_generation.load(std::memory_order_relaxed)};
}

AppError ExcludeList::indexError(qsizetype position)
{
    return AppError(QStringLiteral("List index out of bounds (%1)").arg(position));
}
