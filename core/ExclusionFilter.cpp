#include "ExclusionFilter.h"

#include "AddressIndex.h"
#include "ExcludeList.h"
#include "Exclusion.h"
#include "InvalidMaskError.h"
#include "RegExMatches.h"
#include "RunFlags.h"
#include "VerdictCache.h"

#include <atomic>
#include <optional>

namespace {

std::atomic<bool> g_enabled{true};

// What one thread knows about the words: the words of the newest generation it
// has seen, read without the lock, and its verdicts for the generation of the
// test it last started.
struct ThreadWords
{
    ExcludeList::Snapshot words;
    VerdictCache verdicts;
};
thread_local ThreadWords t_state;

// The words as the list holds them now: the thread's copy stands for the list
// while the list's generation is that of the copy.
const ExcludeList::WordVector& CurrentWords(ThreadWords& state)
{
    const ExcludeList& list = GlobalExcludeList();
    if (state.words.generation != list.Generation())
        state.words = list.CurrentSnapshot();
    return *state.words.words;
}

const ExcludeWord& WordAt(const ExcludeList::WordVector& words, qsizetype position)
{
    if (position < 0 || position >= qsizetype(words.size()))
        throw ExcludeList::IndexError(position);
    return *words[std::size_t(position)];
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
// belongs to it as well.
bool TryWords(ThreadWords& state, std::string_view address, AddressKey key, uint64_t generation, qsizetype count,
              qsizetype from, bool pumped, bool remember)
{
    const bool ascii = key || IsAscii(address); // an address value means digits and dots
    const AsciiChars chars(ascii ? address : std::string_view());
    const bool pump = MessagePumpInstalled();
    for (qsizetype i = from; i < count; ++i) {
        if (!pumped && pump)
            ProcessMessages();
        pumped = false;
        // The word is used before the next pump, so the copy it lives in stays.
        const ExcludeWord* word = &WordAt(CurrentWords(state), i);
        remember = remember && state.words.generation == generation;
        bool hit = false;
        try {
            hit = (!ascii || word->MaskMayMatchAscii(address, chars)) && word->MaskMatches(address);
        } catch (const InvalidMaskError&) {
            if (remember)
                Remember(state, key, generation, i);
            throw;
        }
        if (!hit) {
            word = &WordAt(CurrentWords(state), i);
            remember = remember && state.words.generation == generation;
            hit = (!ascii || word->RegExMayMatchAscii(address, chars)) && word->RegExMatches(address, ascii);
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
        state.words = list.CurrentSnapshot();
        state.verdicts.Reset(state.words.generation, qsizetype(state.words.words->size()));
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
    // The deciding word is tested for real: its hit, or its failure as a mask.
    return TryWords(state, address, key, generation, count, verdict, false, false);
}

void StartExclusionFilter()
{
    GlobalExcludeList().Clear();
    SetExclusionTest(&IsExcludedByWords);
}
