#include "VerdictCache.h"

void VerdictCache::Reset(uint64_t generation, qsizetype wordCount)
{
    m_generation = generation;
    m_wordCount = wordCount;
    m_slots.clear();
    m_shift = 64;
    m_used = 0;
}

std::size_t VerdictCache::Slot(uint32_t address) const
{
    // The product's top bits depend on every bit of the address: addresses of
    // one network, which differ only in their last octet, spread out.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = std::size_t((uint64_t(address) * 0x9E3779B97F4A7C15ULL) >> m_shift);
    while (m_slots[slot] != 0 && uint32_t(m_slots[slot]) != address)
        slot = (slot + 1) & mask;
    return slot;
}

qsizetype VerdictCache::Find(uint32_t address) const
{
    if (m_slots.empty())
        return -1;
    const uint64_t entry = m_slots[Slot(address)];
    return entry != 0 ? qsizetype(entry >> 32) - 1 : -1;
}

void VerdictCache::Insert(uint32_t address, qsizetype verdict)
{
    if (verdict < 0 || verdict > kMaxVerdict)
        return;
    if (m_used >= kMaxEntries)
        Reset(m_generation, m_wordCount);
    // Up to four fifths full: the table of a hundred thousand addresses stays
    // small enough to be found in cache.
    if ((m_used + 1) * 5 > m_slots.size() * 4)
        Grow();
    const std::size_t slot = Slot(address);
    if (m_slots[slot] == 0)
        ++m_used;
    m_slots[slot] = (uint64_t(verdict + 1) << 32) | address;
}

void VerdictCache::Grow()
{
    std::vector<uint64_t> slots = std::move(m_slots);
    const std::size_t size = slots.empty() ? 1024 : slots.size() * 2;
    m_slots.assign(size, 0);
    m_shift = 64;
    for (std::size_t s = size; s > 1; s >>= 1)
        --m_shift;
    for (uint64_t entry : slots)
        if (entry != 0)
            m_slots[Slot(uint32_t(entry))] = entry;
}
