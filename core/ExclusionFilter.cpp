#include "core/ExclusionFilter.h"

#include "core/AddressIndex.h"
#include "core/ExcludeList.h"
#include "core/Exclusion.h"
#include "core/InvalidMaskError.h"
#include "core/RegExMatches.h"
#include "core/RunFlags.h"
#include "core/VerdictCache.h"
#include "core/WordSieve.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

std::atomic<bool> g_enabled{true};

// What one thread knows about the words: the words of the newest generation it
// has seen, read without the lock, the sieve of those words, and its verdicts
// for the generation of the test it last started.
struct ThreadWords
{
    ExcludeList::Snapshot words;
    WordSieve sieve; // of words; builds itself a block at a time
    VerdictCache verdicts;
};
thread_local ThreadWords t_state;

void TakeNewWords(ThreadWords& state)
{
    state.words = GlobalExcludeList().CurrentSnapshot();
    state.sieve.Reset(state.words.words.get());
}

// The words as the list holds them now: the thread's copy stands for the list
// while the list's generation is that of the copy.
inline const ExcludeList::WordVector& CurrentWords(ThreadWords& state)
{
    if (state.words.generation != GlobalExcludeList().Generation()) [[unlikely]]
        TakeNewWords(state);
    return *state.words.words;
}

const ExcludeList::Entry& WordAt(const ExcludeList::WordVector& words, qsizetype position)
{
    if (position < 0 || position >= qsizetype(words.size()))
        throw ExcludeList::IndexError(position);
    return words[std::size_t(position)];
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
    // A nested run inside a pump may have moved the cache on to newer words.
    if (key && state.verdicts.Generation() == generation)
        state.verdicts.Insert(*key, verdict);
}

// The test itself from position `from` on. pumped: the pump for `from` has
// run already. remember: the words before `from` are known not to decide the
// test for this generation, so the verdict may be kept if every word read
// belongs to it as well. sieve: rule words out in bulk first (not worth it
// when the word at `from` is known to decide). A test that stops remembers
// nothing.
Verdict TryWords(ThreadWords& state, std::string_view address, AddressKey key, uint64_t generation, qsizetype count,
                 qsizetype from, bool pumped, bool remember, bool sieve = true)
{
    const bool ascii = key || IsAscii(address); // an address value means digits and dots
    const AsciiChars chars(ascii ? address : std::string_view());
    const AddressShape shape(sieve ? address : std::string_view());
    const bool pump = MessagePumpInstalled();
    // The words that may decide the test, a block of the sieve of the words
    // in hand at a time; every other word fails both tests. Only good while
    // those words are in force (generation 0 never is).
    const ExcludeList::WordVector* words = &CurrentWords(state);
    const uint64_t sieved = shape.Known() ? state.words.generation : 0;
    std::size_t block = SIZE_MAX;
    uint64_t candidates = 0; // of block

    for (qsizetype i = from; i < count; ++i) {
        if (!pumped && pump)
            ProcessMessages();
        pumped = false;
        if (StopRequested())
            return Verdict::Stopped;
        words = &CurrentWords(state);
        remember = remember && state.words.generation == generation;
        if (sieved == state.words.generation && std::size_t(i) < words->size()) {
            if (std::size_t(i) / 64 != block) {
                block = std::size_t(i) / 64;
                candidates = state.sieve.Candidates(block, shape);
            }
            if (!(candidates >> (i % 64) & 1)) {
                // Without a pump to call, the next candidate is the next word to try.
                if (!pump) {
                    const std::size_t end = std::min(std::size_t(count), words->size());
                    std::size_t next = std::size_t(i) + 1;
                    while (next < end) {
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
                    i = qsizetype(std::min(next, end)) - 1;
                }
                continue;
            }
        }
        // The word is used before the next pump, so the copy it lives in stays.
        const ExcludeWord* word = WordAt(*words, i).get();
        bool hit = false;
        try {
            hit = (!ascii || word->MaskFilter().MayPass(address, chars)) && word->MaskMatches(address);
        } catch (const InvalidMaskError&) {
            if (remember)
                Remember(state, key, generation, i);
            throw;
        }
        if (!hit) {
            words = &CurrentWords(state);
            word = WordAt(*words, i).get();
            remember = remember && state.words.generation == generation;
            hit = ascii ? word->RegExFilter().MayPass(address, chars) && word->RegExMatchesFiltered(address)
                        : word->RegExMatches(address);
        }
        if (hit) {
            if (remember)
                Remember(state, key, generation, i);
            return Verdict::Excluded;
        }
    }
    if (remember)
        Remember(state, key, generation, count);
    return Verdict::Kept;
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
        const qsizetype count = qsizetype(CurrentWords(state).size());
        state.verdicts.Reset(state.words.generation, count);
    }
    const uint64_t generation = state.verdicts.Generation();
    const qsizetype count = state.verdicts.WordCount();
    if (count == 0)
        return Verdict::Kept;

    const AddressKey key = AddressIndex::PlainAddressValue(address);
    const qsizetype verdict = key ? state.verdicts.Find(*key) : -1;
    if (verdict < 0)
        return TryWords(state, address, key, generation, count, 0, false, true);

    // The words before the verdict's word are known misses: only their pump
    // calls are seen from outside, and a Stop or close that one of them
    // brings. A change of the words in between means a fresh test from that
    // position on, by position in the new list.
    if (MessagePumpInstalled()) {
        for (qsizetype i = 0; i < verdict; ++i) {
            ProcessMessages();
            if (StopRequested())
                return Verdict::Stopped;
            if (list.Generation() != generation)
                return TryWords(state, address, key, generation, count, i, true, false);
        }
    } else if (StopRequested()) {
        return Verdict::Stopped;
    } else if (list.Generation() != generation) {
        // Changed by another thread since the count was taken.
        return TryWords(state, address, key, generation, count, 0, false, false);
    }
    if (verdict >= count)
        return Verdict::Kept; // no word decided: nothing more happens
    // The deciding word is tested for real: its hit, or its failure as a mask.
    return TryWords(state, address, key, generation, count, verdict, false, false, false);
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
