#include "core/SettledAddresses.h"

#include <atomic>

namespace {

// A key is written once into a free slot and never changes: a reader sees
// the slot free or holding its final key.
std::uint32_t Load(const std::uint32_t& slot)
{
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(slot)).load(std::memory_order_relaxed);
}

} // namespace

SettledAddresses::SettledAddresses()
    : m_slots(kSlots)
{
}

void SettledAddresses::Add(std::uint32_t value)
{
    if (value == 0 || m_held >= kMostHeld)
        return;
    for (std::size_t at = Home(value);; at = (at + 1) & (kSlots - 1)) {
        const std::uint32_t key = Load(m_slots[at]);
        if (key == value)
            return;
        if (key == 0) {
            std::atomic_ref<std::uint32_t>(m_slots[at]).store(value, std::memory_order_relaxed);
            ++m_held;
            return;
        }
    }
}

bool SettledAddresses::Contains(std::uint32_t value) const
{
    if (value == 0)
        return false;
    for (std::size_t at = Home(value);; at = (at + 1) & (kSlots - 1)) {
        const std::uint32_t key = Load(m_slots[at]);
        if (key == value)
            return true;
        if (key == 0)
            return false;
    }
}
