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
    WordSieve sieve;         // of index->others(); builds itself a block at a time
    VerdictCache verdicts;
};
thread_local ThreadWords t_state;

// The words as the list holds them now: the thread's copy stands for the list
// while the list's generation is that of the copy.
inline const WordIndex& currentWords(ThreadWords& state, const WordFilter& filter)
{
    if (state.generation != filter.list().generation()) [[unlikely]] {
        state.index = filter.sharedIndex(filter.list().currentSnapshot());
        state.generation = state.index->generation();
        state.sieve.reset(&state.index->others());
    }
    return *state.index;
}

// The thread's state for filter, started afresh when it was about another one.
inline ThreadWords& stateFor(const WordFilter& filter)
{
    ThreadWords& state = t_state;
    if (state.filter != filter.number()) [[unlikely]] {
        state.filter = filter.number();
        state.index.reset();
        state.generation = 0;
        state.sieve.reset(nullptr);
        state.verdicts.reset(0, 0);
    }
    return state;
}

using Verdict = ExclusionVerdict;

using AddressKey = std::optional<uint32_t>;

void rememberVerdict(ThreadWords& state, AddressKey key, uint64_t generation, qsizetype verdict)
{
    // A test that met newer words keeps nothing for the old ones.
    if (key && state.verdicts.generation() == generation)
        state.verdicts.insert(*key, verdict);
}

// The test itself from position `from` on. The block words are looked up:
// the first one at or after `from` that holds the address ends the words to
// try; the other words before it are tried in order. remember: the words before `from` are known not to decide the test for this
// generation, so the verdict may be kept if every word read belongs to it as
// well. sieve: rule words out in bulk first (not worth it when the word at
// `from` is known to decide). A test that stops remembers nothing. A change
// of the words starts over at the position reached, in the new words.
Verdict tryWords(ThreadWords& state, const WordFilter& filter, const StopToken& stop, std::string_view address,
                 AddressKey key, uint64_t generation, qsizetype count,
                 qsizetype from, bool remember, bool sieve = true)
{
    const bool ascii = key || isAscii(address); // an address value means digits and dots
    const AsciiChars chars(ascii ? address : std::string_view());
    const AddressShape shape(sieve ? address : std::string_view());
    const ExcludeList& list = filter.list();
    std::optional<uint32_t> value = key;
    bool valueKnown = bool(key);

    for (;;) {
        const WordIndex* index = &currentWords(state, filter);
        remember = remember && index->generation() == generation;
        if (stop.stopping())
            return Verdict::Stopped;

        qsizetype blockAt = count; // the first block word holding the address, or count
        if (!index->blocks().empty() && from < count) {
            if (!valueKnown) {
                value = NetworkBlock::addressValue(address);
                valueKnown = true;
            }
            if (value) {
                const uint32_t at = index->blocks().firstContaining(*value, uint32_t(from));
                if (at != BlockWordIndex::kNone)
                    blockAt = std::min(blockAt, qsizetype(at));
            }
        }
        const qsizetype size = index->count();
        const qsizetype end = std::min(blockAt, size); // the other words before it are tried
        const ExcludeList::WordVector& others = index->others();
        // The thread's sieve is of these words: a change of the words starts over.
        const bool sieved = shape.known();
        std::size_t block = SIZE_MAX;
        uint64_t candidates = 0; // of block
        bool changed = false;

        for (std::size_t k = index->othersBefore(from); k < others.size(); ++k) {
            const qsizetype i = index->otherPosition(k);
            if (i >= end)
                break;
            if (sieved) {
                if (k / 64 != block) {
                    block = k / 64;
                    candidates = state.sieve.candidates(block, shape);
                }
                if (!(candidates >> (k % 64) & 1)) {
                    // The next candidate is the next word to try.
                    std::size_t next = k + 1;
                    while (next < others.size()) {
                        if (next / 64 != block) {
                            if (stop.stopping())
                                return Verdict::Stopped;
                            block = next / 64;
                            candidates = state.sieve.candidates(block, shape);
                        }
                        const unsigned at = WordSieve::nextIn(candidates, unsigned(next % 64));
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
            if (list.generation() != index->generation()) {
                from = i;
                changed = true;
                break;
            }
            const ExcludeWord* word = others[k].get();
            bool hit = false;
            try {
                hit = (!ascii || word->maskFilter().mayPass(address, chars)) && word->maskMatches(address);
            } catch (const InvalidMaskError&) {
                if (remember)
                    rememberVerdict(state, key, generation, i);
                throw;
            }
            if (!hit) {
                // The word is read again for its second test: another thread may
                // have changed the words in between.
                if (list.generation() != index->generation()) {
                    const WordIndex& newer = currentWords(state, filter);
                    remember = false;
                    if (i >= newer.count())
                        throw ExcludeList::indexError(i);
                    // A block word or a named range never matches as a regular expression.
                    const ExcludeWord& again = *newer.words()[std::size_t(i)];
                    hit = !NetworkBlock::parse(again.text()) && !NamedRange::find(again.text())
                          && again.regExMatches(address);
                    if (!hit) {
                        from = i + 1;
                        changed = true;
                        break;
                    }
                } else {
                    hit = ascii ? word->regExFilter().mayPass(address, chars) && word->regExMatchesFiltered(address)
                                : word->regExMatches(address);
                }
            }
            if (hit) {
                if (remember)
                    rememberVerdict(state, key, generation, i);
                return Verdict::Excluded;
            }
        }
        if (changed)
            continue;
        if (blockAt < count) {
            if (remember)
                rememberVerdict(state, key, generation, blockAt);
            return Verdict::Excluded;
        }
        if (size < count) {
            // The list shrank under the test: the next position is past its end.
            throw ExcludeList::indexError(std::max(from, size));
        }
        if (remember)
            rememberVerdict(state, key, generation, count);
        return Verdict::Kept;
    }
}

} // namespace

WordFilter::WordFilter(std::shared_ptr<const ExcludeList> list)
    : m_list(std::move(list))
    , m_number(++g_filters)
{
}

std::shared_ptr<const WordIndex> WordFilter::sharedIndex(ExcludeList::Snapshot snapshot) const
{
    QMutexLocker lock(&m_indexMutex);
    if (m_latest && m_latest->generation() == snapshot.generation)
        return m_latest;
    auto index = std::make_shared<const WordIndex>(std::move(snapshot));
    if (!m_latest || m_latest->generation() < index->generation())
        m_latest = index;
    return index;
}

ExclusionVerdict WordFilter::test(std::string_view address, const StopToken& stop) const
{
    if (!enabled())
        return Verdict::Kept;
    const ExcludeList& list = *m_list;
    ThreadWords& state = stateFor(*this);
    if (state.verdicts.generation() != list.generation()) {
        // The count is taken from the same copy of the words the test reads.
        const qsizetype count = currentWords(state, *this).count();
        state.verdicts.reset(state.generation, count);
    }
    const uint64_t generation = state.verdicts.generation();
    const qsizetype count = state.verdicts.wordCount();
    if (count == 0)
        return Verdict::Kept;

    const AddressKey key = AddressIndex::plainAddressValue(address);
    const qsizetype verdict = key ? state.verdicts.find(*key) : -1;
    if (verdict < 0)
        return tryWords(state, *this, stop, address, key, generation, count, 0, true);

    // The words before the verdict's word are known misses.
    if (stop.stopping())
        return Verdict::Stopped;
    if (list.generation() != generation) {
        // Changed by another thread since the count was taken.
        return tryWords(state, *this, stop, address, key, generation, count, 0, false);
    }
    if (verdict >= count)
        return Verdict::Kept; // no word decided: nothing more happens
    // The deciding word is tested for real: its hit, or its failure as a mask.
    return tryWords(state, *this, stop, address, key, generation, count, verdict, false, false);
}

bool WordFilter::isExcluded(std::string_view address) const
{
    return test(address, StopToken()) == Verdict::Excluded;
}

void WordFilter::prefetch(uint32_t plainValue) const
{
    if (!enabled())
        return;
    ThreadWords& state = t_state;
    if (state.filter == m_number)
        state.verdicts.prefetch(plainValue);
}
