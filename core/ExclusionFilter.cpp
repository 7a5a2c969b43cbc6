#include "ExclusionFilter.h"

#include "AddressIndex.h"
#include "ExcludeList.h"
#include "Exclusion.h"
#include "InvalidMaskError.h"
#include "RegExMatches.h"
#include "RunFlags.h"
#include "VerdictCache.h"
#include "WordSieve.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

namespace {

std::atomic<bool> g_enabled{true};

// A word as a thread tests it: the quick conditions of both of its tests side
// by side in one array, so that ruling a word out touches no other memory.
struct ThreadWord
{
    AsciiPrefilter mask;
    AsciiPrefilter regex;
    const ExcludeWord* word;
};

// What one thread knows about the words: the words of the newest generation it
// has seen, read without the lock and compiled, and its verdicts for the
// generation of the test it last started.
struct ThreadWords
{
    ExcludeList::Snapshot words; // keeps the words of `tested` alive
    std::vector<ThreadWord> tested;
    WordSieve sieve; // of `tested`
    VerdictCache verdicts;
};
thread_local ThreadWords t_state;

void TakeNewWords(ThreadWords& state)
{
    ExcludeList::Snapshot snapshot = GlobalExcludeList().CurrentSnapshot();
    std::vector<ThreadWord> tested;
    tested.reserve(snapshot.words->size());
    for (const ExcludeList::Entry& entry : *snapshot.words)
        tested.push_back(ThreadWord{entry->MaskFilter(), entry->RegExFilter(), entry.get()});
    std::vector<WordSieve::WordFilters> filters;
    filters.reserve(tested.size());
    for (const ThreadWord& word : tested)
        filters.push_back({&word.mask, &word.regex});
    WordSieve sieve;
    sieve.Build(filters);
    state.words = std::move(snapshot);
    state.tested = std::move(tested);
    state.sieve = std::move(sieve);
}

// The words as the list holds them now: the thread's copy stands for the list
// while the list's generation is that of the copy.
inline const std::vector<ThreadWord>& CurrentWords(ThreadWords& state)
{
    if (state.words.generation != GlobalExcludeList().Generation()) [[unlikely]]
        TakeNewWords(state);
    return state.tested;
}

const ThreadWord& WordAt(const std::vector<ThreadWord>& words, qsizetype position)
{
    if (position < 0 || position >= qsizetype(words.size()))
        throw ExcludeList::IndexError(position);
    return words[std::size_t(position)];
}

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
// when the word at `from` is known to decide).
bool TryWords(ThreadWords& state, std::string_view address, AddressKey key, uint64_t generation, qsizetype count,
              qsizetype from, bool pumped, bool remember, bool sieve = true)
{
    const bool ascii = key || IsAscii(address); // an address value means digits and dots
    const AsciiChars chars(ascii ? address : std::string_view());
    const bool pump = MessagePumpInstalled();
    // The words that may decide the test, as the sieve of the words in hand
    // sees them; every other word fails both tests. Only good while those
    // words are in force (generation 0 is never in force).
    std::vector<uint64_t> candidates;
    const std::vector<ThreadWord>* words = &CurrentWords(state);
    const uint64_t sieved =
        sieve && ascii && state.sieve.Candidates(address, chars, candidates) ? state.words.generation : 0;

    for (qsizetype i = from; i < count; ++i) {
        if (!pumped && pump)
            ProcessMessages();
        pumped = false;
        words = &CurrentWords(state);
        remember = remember && state.words.generation == generation;
        if (sieved == state.words.generation && std::size_t(i) < words->size()
            && !WordSieve::Has(candidates, std::size_t(i))) {
            // Without a pump to call, the next candidate is the next word to try.
            if (!pump) {
                const std::size_t end = std::min(std::size_t(count), words->size());
                i = qsizetype(WordSieve::Next(candidates, std::size_t(i) + 1, end)) - 1;
            }
            continue;
        }
        // The word is used before the next pump, so the copy it lives in stays.
        const ThreadWord* word = &WordAt(*words, i);
        bool hit = false;
        try {
            hit = (!ascii || word->mask.MayPass(address, chars)) && word->word->MaskMatches(address);
        } catch (const InvalidMaskError&) {
            if (remember)
                Remember(state, key, generation, i);
            throw;
        }
        if (!hit) {
            words = &CurrentWords(state);
            word = &WordAt(*words, i);
            remember = remember && state.words.generation == generation;
            hit = ascii ? word->regex.MayPass(address, chars) && word->word->RegExMatchesFiltered(address)
                        : word->word->RegExMatches(address);
        }
        if (hit) {
            if (remember)
                Remember(state, key, generation, i);
            return true;
        }
    }
    if (remember)
        Remember(state, key, generation, count);
    return false;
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

bool IsExcludedByWords(std::string_view address)
{
    if (!IsExclusionEnabled())
        return false;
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
        return false;

    const AddressKey key = AddressIndex::PlainAddressValue(address);
    const qsizetype verdict = key ? state.verdicts.Find(*key) : -1;
    if (verdict < 0)
        return TryWords(state, address, key, generation, count, 0, false, true);

    // The words before the verdict's word are known misses: only their pump
    // calls are seen from outside. A change of the words in between means a
    // fresh test from that position on, by position in the new list.
    if (MessagePumpInstalled()) {
        for (qsizetype i = 0; i < verdict; ++i) {
            ProcessMessages();
            if (list.Generation() != generation)
                return TryWords(state, address, key, generation, count, i, true, false);
        }
    } else if (list.Generation() != generation) {
        // Changed by another thread since the count was taken.
        return TryWords(state, address, key, generation, count, 0, false, false);
    }
    if (verdict >= count)
        return false; // no word decided: nothing more happens
    // The deciding word is tested for real: its hit, or its failure as a mask.
    return TryWords(state, address, key, generation, count, verdict, false, false, false);
}

void StartExclusionFilter()
{
    GlobalExcludeList().Clear();
    SetExclusionTest(&IsExcludedByWords);
}
