#include "core/words/VerdictCache.h"

void VerdictCache::reset(uint64_t generation, qsizetype wordCount)
{
    m_generation = generation;
    m_wordCount = wordCount;
    // A verdict is a position up to the word count; a list too long even for
    // four bytes could not be held in memory.
    m_wide = wordCount >= UINT8_MAX;
    m_keys.clear();
    m_verdicts.clear();
    m_wideVerdicts.clear();
    m_allOnes = -1;
    m_shift = 32;
    m_used = 0;
}

std::size_t VerdictCache::slotOf(uint32_t address) const
{
    const std::size_t mask = m_keys.size() - 1;
    std::size_t slot = home(address);
    while (m_keys[slot] != kFree && m_keys[slot] != address)
        slot = (slot + 1) & mask;
    return slot;
}

qsizetype VerdictCache::find(uint32_t address) const
{
    if (address == kFree)
        return m_allOnes;
    if (m_keys.empty())
        return -1;
    const std::size_t slot = slotOf(address);
    if (m_keys[slot] == kFree)
        return -1;
    return m_wide ? qsizetype(m_wideVerdicts[slot]) : qsizetype(m_verdicts[slot]);
}

void VerdictCache::insert(uint32_t address, qsizetype verdict)
{
    if (verdict < 0)
        return;
    if (address == kFree) {
        m_allOnes = verdict;
        return;
    }
    if (m_used >= kMaxEntries)
        reset(m_generation, m_wordCount);
    // Up to seven eighths full: the table of a hundred thousand addresses
    // stays small enough to be found in cache; sixteen keys share a cache
    // line, so the longer runs cost little.
    if ((m_used + 1) * 8 > m_keys.size() * 7)
        grow();
    const std::size_t slot = slotOf(address);
    if (m_keys[slot] == kFree)
        ++m_used;
    m_keys[slot] = address;
    if (m_wide)
        m_wideVerdicts[slot] = uint32_t(verdict);
    else
        m_verdicts[slot] = uint8_t(verdict);
}

void VerdictCache::grow()
{
    std::vector<uint32_t> keys = std::move(m_keys);
    std::vector<uint8_t> verdicts = std::move(m_verdicts);
    std::vector<uint32_t> wideVerdicts = std::move(m_wideVerdicts);
    const std::size_t size = keys.empty() ? 1024 : keys.size() * 2;
    m_keys.assign(size, kFree);
    if (m_wide)
        m_wideVerdicts.assign(size, 0);
    else
        m_verdicts.assign(size, 0);
    m_shift = 32;
    for (std::size_t s = size; s > 1; s >>= 1)
        --m_shift;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != kFree) {
            const std::size_t slot = slotOf(keys[i]);
            m_keys[slot] = keys[i];
            if (m_wide)
                m_wideVerdicts[slot] = wideVerdicts[i];
            else
                m_verdicts[slot] = verdicts[i];
        }
    }
}
