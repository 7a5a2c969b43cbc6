#include "VerdictCache.h"

void VerdictCache::Reset(uint64_t generation, qsizetype wordCount)
{
    m_generation = generation;
    m_wordCount = wordCount;
    m_keys.clear();
    m_verdicts.clear();
    m_used = 0;
}

std::size_t VerdictCache::Slot(uint64_t key) const
{
    const std::size_t mask = m_keys.size() - 1;
    std::size_t slot = std::size_t((key * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
    while (m_keys[slot] != 0 && m_keys[slot] != key)
        slot = (slot + 1) & mask;
    return slot;
}

qsizetype VerdictCache::Find(uint64_t key) const
{
    if (m_keys.empty())
        return -1;
    const std::size_t slot = Slot(key);
    return m_keys[slot] == key ? qsizetype(m_verdicts[slot]) : -1;
}

void VerdictCache::Insert(uint64_t key, qsizetype verdict)
{
    if (verdict < 0 || verdict > qsizetype(UINT32_MAX))
        return;
    if (m_used >= kMaxEntries) {
        m_keys.clear();
        m_verdicts.clear();
        m_used = 0;
    }
    if ((m_used + 1) * 10 > m_keys.size() * 7)
        Grow();
    const std::size_t slot = Slot(key);
    if (m_keys[slot] == 0)
        ++m_used;
    m_keys[slot] = key;
    m_verdicts[slot] = uint32_t(verdict);
}

void VerdictCache::Grow()
{
    std::vector<uint64_t> keys = std::move(m_keys);
    std::vector<uint32_t> verdicts = std::move(m_verdicts);
    const std::size_t capacity = keys.empty() ? 1024 : keys.size() * 2;
    m_keys.assign(capacity, 0);
    m_verdicts.assign(capacity, 0);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != 0) {
            const std::size_t slot = Slot(keys[i]);
            m_keys[slot] = keys[i];
            m_verdicts[slot] = verdicts[i];
        }
    }
}
