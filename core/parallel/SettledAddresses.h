#pragma once
// Plain addresses that the offering thread of a scan has taken through every
// step of the run: each is listed now, or was excluded. Where repeats do not
// matter (MatchSink::repeatsMatter), a later find of one changes nothing, so
// reader threads look here to leave such finds out, while the offering
// thread goes on adding.
//
// A fixed table of 32-bit keys, small enough to stay in the caches that the
// readers' look-ups go through; it takes no more keys once half full, so probe
// chains stay short. A key it did not take is only a find handed over as
// before. A reader keeps one of its own with the keys it found here.

#include "core/results/MappedArray.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class SettledAddresses
{
public:
    // Room for 2 to the power of slotBits keys, half of which it takes.
    explicit SettledAddresses(unsigned slotBits);

    // From one thread at a time: the offering thread, or the table's reader.
    void add(std::uint32_t value);
    // From any thread. A key added on another thread may be seen late, never
    // before it is added. Inline: a reader asks for every find.
    bool contains(std::uint32_t value) const
    {
        if (value == 0)
            return false;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = home(value);; at = (at + 1) & mask) {
            const std::uint32_t key = load(m_slots[at]);
            if (key == value)
                return true;
            if (key == 0)
                return false;
        }
    }

private:
    // A key is written once into a free slot and never changes: a reader
    // sees the slot free or holding its final key.
    static std::uint32_t load(const std::uint32_t& slot)
    {
        return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(slot)).load(std::memory_order_relaxed);
    }
    std::size_t home(std::uint32_t value) const { return std::uint32_t(value * 0x9E3779B1U) >> m_shift; }

    MappedArray<std::uint32_t> m_slots; // 0: free, so 0.0.0.0 is never added; pages cost nothing until used
    unsigned m_shift;
    std::size_t m_held = 0;
};
