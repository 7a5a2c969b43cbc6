/*
 * Open-addressing insert for a lossy set of nonzero 32-bit keys that other threads may probe
 * meanwhile.
 */
#include "core/parallel/SettledAddresses.h"

SettledAddresses::SettledAddresses(unsigned slotBits)
    : m_slots(std::size_t(1) << slotBits)
    , m_shift(32 - slotBits)
{
}

void SettledAddresses::add(std::uint32_t value)
{
    // With 16 slots the ninth key is dropped; the free slots left end every probe.
    if (value == 0 || m_held >= m_slots.size() / 2)
        return;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = home(value);; at = (at + 1) & mask) {
        const std::uint32_t key = load(m_slots[at]);
        if (key == value)
            return;
        if (key == 0) {
            std::atomic_ref<std::uint32_t>(m_slots[at]).store(value, std::memory_order_relaxed);
            ++m_held;
            return;
        }
    }
}
