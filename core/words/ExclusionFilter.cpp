#include "core/words/ExclusionFilter.h"

#include "core/results/AddressIndex.h"
#include "core/words/ExcludeList.h"
#include "core/words/InvalidMaskError.h"
#include "core/words/NamedRange.h"
#include "core/words/RegExMatches.h"
#include "core/words/VerdictCache.h"
#include "core/words/WordIndex.h"
#include "core/words/WordSieve.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

std::atomic<uint64_t> g_filters{0}; // filters made so far: each one's number

// What one thread knows about the words: the split of the newest generation
// it has seen, read without the lock, the sieve of its other words, and its
// verdicts for the generation of the test it last started.
struct ThreadWords
{
    uint64_t filter = 0; // the number of the filter all this is about
    std::shared_ptr<const WordIndex> index;
    uint64_t generation = 0; // of index
    WordSieve sieve;         // of index->Others(); builds itself a block at a time
    VerdictCache verdicts;
};
thread_local ThreadWords t_state;

// The words as the list holds them now: the thread's copy stands for the list
// while the list's generation is that of the copy.
inline const WordIndex& CurrentWords(ThreadWords& state, const WordFilter& filter)
{
    if (state.generation != filter.List().Generation()) [[unlikely]] {
        state.index = filter.SharedIndex(filter.List().CurrentSnapshot());
        state.generation = state.index->Generation();
        state.sieve.Reset(&state.index->Others());
    }
    return *state.index;
}

// The thread's state for filter, started afresh when it was about another one.
inline ThreadWords& StateFor(const WordFilter& filter)
{
    ThreadWords& state = t_state;
    if (state.filter != filter.Number()) [[unlikely]] {
        state.filter = filter.Number();
        state.index.reset();
        state.generation = 0;
        state.sieve.Reset(nullptr);
        state.verdicts.Reset(0, 0);
    }
    return state;
}

using Verdict = ExclusionVerdict;

using AddressKey = std::optional<uint32_t>;

void Remember(ThreadWords& state, AddressKey key, uint64_t generation, qsizetype verdict)
{
    // A test that met newer words keeps nothing for the old ones.
    if (key && state.verdicts.Generation() == generation)
        state.verdicts.Insert(*key, verdict);
}

// The test itself from position `from` on. The block words are looked up:
// the first one at or after `from` that holds the address ends the words to
// try; the other words before it are tried in order. remember: the words before `from` are known not to decide the test for this
// generation, so the verdict may be kept if every word read belongs to it as
// well. sieve: rule words out in bulk first (not worth it when the word at
// `from` is known to decide). A test that stops remembers nothing. A change
// of the words starts over at the position reached, in the new words.
Verdict TryWords(ThreadWords& state, const WordFilter& filter, const StopToken& stop, std::string_view address,
                 AddressKey key, uint64_t generation, qsizetype count,
                 qsizetype from, bool remember, bool sieve = true)
{
    const bool ascii = key || IsAscii(address); // an address value means digits and dots
    const AsciiChars chars(ascii ? address : std::string_view());
    const AddressShape shape(sieve ? address : std::string_view());
    const ExcludeList& list = filter.List();
    std::optional<uint32_t> value = key;
    bool valueKnown = bool(key);

    for (;;) {
        const WordIndex* index = &CurrentWords(state, filter);
        remember = remember && index->Generation() == generation;
        if (stop.stopping())
            return Verdict::Stopped;

        qsizetype blockAt = count; // the first block word holding the address, or count
        if (!index->Blocks().Empty() && from < count) {
            if (!valueKnown) {
                value = NetworkBlock::AddressValue(address);
                valueKnown = true;
            }
            if (value) {
                const uint32_t at = index->Blocks().FirstContaining(*value, uint32_t(from));
                if (at != BlockWordIndex::kNone)
                    blockAt = std::min(blockAt, qsizetype(at));
            }
        }
        const qsizetype size = index->Count();
        const qsizetype end = std::min(blockAt, size); // the other words before it are tried
        const ExcludeList::WordVector& others = index->Others();
        // The thread's sieve is of these words: a change of the words starts over.
        const bool sieved = shape.Known();
        std::size_t block = SIZE_MAX;
        uint64_t candidates = 0; // of block
        bool changed = false;

        for (std::size_t k = index->OthersBefore(from); k < others.size(); ++k) {
            const qsizetype i = index->OtherPosition(k);
            if (i >= end)
                break;
            if (sieved) {
                if (k / 64 != block) {
                    block = k / 64;
                    candidates = state.sieve.Candidates(block, shape);
                }
                if (!(candidates >> (k % 64) & 1)) {
                    // The next candidate is the next word to try.
                    std::size_t next = k + 1;
                    while (next < others.size()) {
                        if (next / 64 != block) {
                            if (stop.stopping())
                                return Verdict::Stopped;
                            block = next / 64;
                            candidates = state.sieve.Candidates(block, shape);
                        }
                        const unsigned at = WordSieve::NextIn(candidates, unsigned(next % 64));
                        if (at < 64) {
                            next = block * 64 + at;
                            break;
                        }
                        next = (block + 1) * 64;
                    }
                    k = std::min(next, others.size()) - 1;
                    continue;
                }
            }
            if (stop.stopping())
                return Verdict::Stopped;
            // Another thread changed the words: go on by position in the new ones.
            if (list.Generation() != index->Generation()) {
                from = i;
                changed = true;
                break;
            }
            const ExcludeWord* word = others[k].get();
            bool hit = false;
            try {
                hit = (!ascii || word->MaskFilter().MayPass(address, chars)) && word->MaskMatches(address);
            } catch (const InvalidMaskError&) {
                if (remember)
                    Remember(state, key, generation, i);
                throw;
            }
            if (!hit) {
                // The word is read again for its second test: another thread may
                // have changed the words in between.
                if (list.Generation() != index->Generation()) {
                    const WordIndex& newer = CurrentWords(state, filter);
                    remember = false;
                    if (i >= newer.Count())
                        throw ExcludeList::IndexError(i);
                    // A block word or a named range never matches as a regular expression.
                    const ExcludeWord& again = *newer.Words()[std::size_t(i)];
                    hit = !NetworkBlock::Parse(again.Text()) && !NamedRange::Find(again.Text())
                          && again.RegExMatches(address);
                    if (!hit) {
                        from = i + 1;
                        changed = true;
                        break;
                    }
                } else {
                    hit = ascii ? word->RegExFilter().MayPass(address, chars) && word->RegExMatchesFiltered(address)
                                : word->RegExMatches(address);
                }
            }
            if (hit) {
                if (remember)
                    Remember(state, key, generation, i);
                return Verdict::Excluded;
            }
        }
        if (changed)
            continue;
        if (blockAt < count) {
            if (remember)
                Remember(state, key, generation, blockAt);
            return Verdict::Excluded;
        }
        if (size < count) {
            // The list shrank under the test: the next position is past its end.
            throw ExcludeList::IndexError(std::max(from, size));
        }
        if (remember)
            Remember(state, key, generation, count);
        return Verdict::Kept;
    }
}

} // namespace

WordFilter::WordFilter(std::shared_ptr<const ExcludeList> list)
    : m_list(std::move(list))
    , m_number(++g_filters)
{
}

std::shared_ptr<const WordIndex> WordFilter::SharedIndex(ExcludeList::Snapshot snapshot) const
{
    QMutexLocker lock(&m_indexMutex);
    if (m_latest && m_latest->Generation() == snapshot.generation)
        return m_latest;
    auto index = std::make_shared<const WordIndex>(std::move(snapshot));
    if (!m_latest || m_latest->Generation() < index->Generation())
        m_latest = index;
    return index;
}

ExclusionVerdict WordFilter::Test(std::string_view address, const StopToken& stop) const
{
    if (!Enabled())
        return Verdict::Kept;
    const ExcludeList& list = *m_list;
    ThreadWords& state = StateFor(*this);
    if (state.verdicts.Generation() != list.Generation()) {
        // The count is taken from the same copy of the words the test reads.
        const qsizetype count = CurrentWords(state, *this).Count();
        state.verdicts.Reset(state.generation, count);
    }
    const uint64_t generation = state.verdicts.Generation();
    const qsizetype count = state.verdicts.WordCount();
    if (count == 0)
        return Verdict::Kept;

    const AddressKey key = AddressIndex::PlainAddressValue(address);
    const qsizetype verdict = key ? state.verdicts.Find(*key) : -1;
    if (verdict < 0)
        return TryWords(state, *this, stop, address, key, generation, count, 0, true);

    // The words before the verdict's word are known misses.
    if (stop.stopping())
        return Verdict::Stopped;
    if (list.Generation() != generation) {
        // Changed by another thread since the count was taken.
        return TryWords(state, *this, stop, address, key, generation, count, 0, false);
    }
    if (verdict >= count)
        return Verdict::Kept; // no word decided: nothing more happens
    // The deciding word is tested for real: its hit, or its failure as a mask.
    return TryWords(state, *this, stop, address, key, generation, count, verdict, false, false);
}

bool WordFilter::IsExcluded(std::string_view address) const
{
    return Test(address, StopToken()) == Verdict::Excluded;
}

void WordFilter::Prefetch(uint32_t plainValue) const
{
    if (!Enabled())
        return;
    ThreadWords& state = t_state;
    if (state.filter == m_number)
        state.verdicts.Prefetch(plainValue);
}
