#include "ExclusionFilter.h"

#include "AddressIndex.h"
#include "ExcludeList.h"
#include "Exclusion.h"
#include "InvalidMaskError.h"
#include "RunFlags.h"
#include "VerdictCache.h"

#include <atomic>

namespace {

std::atomic<bool> g_enabled{true};
thread_local VerdictCache t_verdicts;

void Remember(uint64_t key, uint64_t generation, qsizetype verdict)
{
    // A nested run inside a pump may have moved the cache on to newer words.
    if (key != 0 && t_verdicts.Generation() == generation)
        t_verdicts.Insert(key, verdict);
}

// The test itself from position `from` on. pumped: the pump for `from` has
// run already. remember: the words before `from` are known not to decide the
// test for this generation, so the verdict may be kept if every word read
// belongs to it as well.
bool TryWords(std::string_view address, uint64_t key, uint64_t generation, qsizetype count, qsizetype from,
              bool pumped, bool remember)
{
    const ExcludeList& list = GlobalExcludeList();
    for (qsizetype i = from; i < count; ++i) {
        if (!pumped)
            ProcessMessages();
        pumped = false;
        uint64_t seen = 0;
        std::shared_ptr<const ExcludeWord> word = list.WordAt(i, &seen);
        remember = remember && seen == generation;
        bool hit = false;
        try {
            hit = word->MaskMatches(address);
        } catch (const InvalidMaskError&) {
            if (remember)
                Remember(key, generation, i);
            throw;
        }
        if (!hit) {
            word = list.WordAt(i, &seen);
            remember = remember && seen == generation;
            hit = word->RegExMatches(address);
        }
        if (hit) {
            if (remember)
                Remember(key, generation, i);
            return true;
        }
    }
    if (remember)
        Remember(key, generation, count);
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
    if (t_verdicts.Generation() != list.Generation()) {
        const ExcludeList::State state = list.CurrentState();
        t_verdicts.Reset(state.generation, state.count);
    }
    const uint64_t generation = t_verdicts.Generation();
    const qsizetype count = t_verdicts.WordCount();
    if (count == 0)
        return false;

    const uint64_t key = AddressIndex::AddressKey(address);
    const qsizetype verdict = key != 0 ? t_verdicts.Find(key) : -1;
    if (verdict < 0)
        return TryWords(address, key, generation, count, 0, false, true);

    // The words before the verdict's word are known misses: only their pump
    // calls are seen from outside. A change of the words in between means a
    // fresh test from that position on, by position in the new list.
    if (MessagePumpInstalled()) {
        for (qsizetype i = 0; i < verdict; ++i) {
            ProcessMessages();
            if (list.Generation() != generation)
                return TryWords(address, key, generation, count, i, true, false);
        }
    } else if (list.Generation() != generation) {
        // Changed by another thread since the count was taken.
        return TryWords(address, key, generation, count, 0, false, false);
    }
    // The deciding word is tested for real: its hit, or its failure as a mask.
    return TryWords(address, key, generation, count, verdict, false, false);
}

void StartExclusionFilter()
{
    GlobalExcludeList().Clear();
    SetExclusionTest(&IsExcludedByWords);
}
