#include "VerdictCache.h"

namespace {

// An address key holds its data in the low 48 bits and a marker in bit 63.
constexpr uint64_t kAddressBits = (uint64_t(1) << 48) - 1;
constexpr uint64_t kAddressMarker = uint64_t(1) << 63;

} // namespace

void VerdictCache::Reset(uint64_t generation, qsizetype wordCount)
{
    m_generation = generation;
    m_wordCount = wordCount;
    m_slots.clear();
    m_used = 0;
}

std::size_t VerdictCache::Slot(uint64_t address) const
{
    // Every bit of the address must reach the slot: addresses of one network
    // differ only in their last octet, which sits in the high bits.
    uint64_t h = address ^ (address >> 29);
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = std::size_t(h) & mask;
    while (m_slots[slot] != 0 && (m_slots[slot] & kAddressBits) != address)
        slot = (slot + 1) & mask;
    return slot;
}

qsizetype VerdictCache::Find(uint64_t key) const
{
    if (m_slots.empty() || (key & ~kAddressBits) != kAddressMarker)
        return -1;
    const uint64_t entry = m_slots[Slot(key & kAddressBits)];
    return entry != 0 ? qsizetype(entry >> 48) - 1 : -1;
}

void VerdictCache::Insert(uint64_t key, qsizetype verdict)
{
    if (verdict < 0 || verdict > kMaxVerdict || (key & ~kAddressBits) != kAddressMarker)
        return;
    if (m_used >= kMaxEntries) {
        m_slots.clear();
        m_used = 0;
    }
    if ((m_used + 1) * 5 > m_slots.size() * 4)
        Grow();
    const uint64_t address = key & kAddressBits;
    const std::size_t slot = Slot(address);
    if (m_slots[slot] == 0)
        ++m_used;
    m_slots[slot] = (uint64_t(verdict + 1) << 48) | address;
}

void VerdictCache::Grow()
{
    std::vector<uint64_t> slots = std::move(m_slots);
    m_slots.assign(slots.empty() ? 1024 : slots.size() * 2, 0);
    for (uint64_t entry : slots)
        if (entry != 0)
            m_slots[Slot(entry & kAddressBits)] = entry;
}
