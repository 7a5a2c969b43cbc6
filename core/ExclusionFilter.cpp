#include "core/ExclusionFilter.h"

#include "core/AddressIndex.h"
#include "core/ExcludeList.h"
#include "core/Exclusion.h"
#include "core/InvalidMaskError.h"
#include "core/RegExMatches.h"
#include "core/RunFlags.h"
#include "core/VerdictCache.h"
#include "core/WordIndex.h"
#include "core/WordSieve.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

std::atomic<bool> g_enabled{true};

// The split of the newest words, made by the first thread to test them and
// shared by the others.
std::shared_ptr<const WordIndex> SharedIndex(ExcludeList::Snapshot snapshot)
{
    static QMutex mutex;
    static std::shared_ptr<const WordIndex> latest; // guarded by mutex
    QMutexLocker lock(&mutex);
    if (latest && latest->Generation() == snapshot.generation)
        return latest;
    auto index = std::make_shared<const WordIndex>(std::move(snapshot));
    if (!latest || latest->Generation() < index->Generation())
        latest = index;
    return index;
}

// What one thread knows about the words: the split of the newest generation
// it has seen, read without the lock, the sieve of its other words, and its
// verdicts for the generation of the test it last started.
struct ThreadWords
{
    std::shared_ptr<const WordIndex> index;
    uint64_t generation = 0; // of index
    WordSieve sieve;         // of index->Others(); builds itself a block at a time
    VerdictCache verdicts;
};
thread_local ThreadWords t_state;

// The words as the list holds them now: the thread's copy stands for the list
// while the list's generation is that of the copy.
inline const WordIndex& CurrentWords(ThreadWords& state)
{
    if (state.generation != GlobalExcludeList().Generation()) [[unlikely]] {
        state.index = SharedIndex(GlobalExcludeList().CurrentSnapshot());
        state.generation = state.index->Generation();
        state.sieve.Reset(&state.index->Others());
    }
    return *state.index;
}

// A Stop or a close ends the test between two words, as it ends the run
// between two addresses.
inline bool StopRequested()
{
    return AppClosing.load(std::memory_order_relaxed) || StopScan.load(std::memory_order_relaxed);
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
Verdict TryWords(ThreadWords& state, std::string_view address, AddressKey key, uint64_t generation, qsizetype count,
                 qsizetype from, bool remember, bool sieve = true)
{
    const bool ascii = key || IsAscii(address); // an address value means digits and dots
    const AsciiChars chars(ascii ? address : std::string_view());
    const AddressShape shape(sieve ? address : std::string_view());
    const ExcludeList& list = GlobalExcludeList();
    std::optional<uint32_t> value = key;
    bool valueKnown = bool(key);

    for (;;) {
        const WordIndex* index = &CurrentWords(state);
        remember = remember && index->Generation() == generation;
        if (StopRequested())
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
                            if (StopRequested())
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
            if (StopRequested())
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
                    const WordIndex& newer = CurrentWords(state);
                    remember = false;
                    if (i >= newer.Count())
                        throw ExcludeList::IndexError(i);
                    // A block word never matches as a regular expression.
                    const ExcludeWord& again = *newer.Words()[std::size_t(i)];
                    hit = !NetworkBlock::Parse(again.Text()) && again.RegExMatches(address);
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

void SetExclusionEnabled(bool enabled)
{
    g_enabled.store(enabled, std::memory_order_release);
}

bool IsExclusionEnabled()
{
    return g_enabled.load(std::memory_order_acquire);
}

ExclusionVerdict TestWords(std::string_view address)
{
    if (!IsExclusionEnabled())
        return Verdict::Kept;
    const ExcludeList& list = GlobalExcludeList();
    ThreadWords& state = t_state;
    if (state.verdicts.Generation() != list.Generation()) {
        // The count is taken from the same copy of the words the test reads.
        const qsizetype count = CurrentWords(state).Count();
        state.verdicts.Reset(state.generation, count);
    }
    const uint64_t generation = state.verdicts.Generation();
    const qsizetype count = state.verdicts.WordCount();
    if (count == 0)
        return Verdict::Kept;

    const AddressKey key = AddressIndex::PlainAddressValue(address);
    const qsizetype verdict = key ? state.verdicts.Find(*key) : -1;
    if (verdict < 0)
        return TryWords(state, address, key, generation, count, 0, true);

    // The words before the verdict's word are known misses.
    if (StopRequested())
        return Verdict::Stopped;
    if (list.Generation() != generation) {
        // Changed by another thread since the count was taken.
        return TryWords(state, address, key, generation, count, 0, false);
    }
    if (verdict >= count)
        return Verdict::Kept; // no word decided: nothing more happens
    // The deciding word is tested for real: its hit, or its failure as a mask.
    return TryWords(state, address, key, generation, count, verdict, false, false);
}

bool IsExcludedByWords(std::string_view address)
{
    return TestWords(address) == Verdict::Excluded;
}

void PrefetchVerdict(uint32_t plainValue)
{
    if (IsExclusionEnabled())
        t_state.verdicts.Prefetch(plainValue);
}

void StartExclusionFilter()
{
    GlobalExcludeList().Clear();
    SetStoppableExclusionTest(&TestWords);
    SetExclusionPrefetch(&PrefetchVerdict);
}
