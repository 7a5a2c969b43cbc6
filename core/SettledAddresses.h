#pragma once
// Plain addresses that the offering thread of a scan has taken through every
// step of the run: each is listed now, or was excluded. Where repeats do not
// matter (MatchSink::RepeatsMatter), a later find of one changes nothing, so
// reader threads look here to leave such finds out, while the offering
// thread goes on adding.
//
// A fixed table of 32-bit keys, small enough to stay in the caches that the
// readers' look-ups go through; it takes no more keys once half full, so probe
// chains stay short. A key it did not take is only a find handed over as
// before.

#include <cstddef>
#include <cstdint>
#include <vector>

class SettledAddresses
{
public:
    SettledAddresses();

    // From the offering thread.
    void Add(std::uint32_t value);
    // From any thread. A key added on another thread may be seen late, never
    // before it is added.
    bool Contains(std::uint32_t value) const;

private:
    static constexpr unsigned kSlotBits = 16; // 256 KiB
    static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;
    static constexpr std::size_t kMostHeld = kSlots / 2;

    static std::size_t Home(std::uint32_t value) { return std::uint32_t(value * 0x9E3779B1U) >> (32 - kSlotBits); }

    std::vector<std::uint32_t> m_slots; // 0: free, so 0.0.0.0 is never added
    std::size_t m_held = 0;
};
