#pragma once
// The exclusion verdicts of one thread for one generation of the word list,
// keyed by the 32-bit value of an address written the usual way (no leading
// zeros, see AddressIndex::PlainAddressValue; any other text is not kept, so
// "01.2.3.4" is always tested afresh). A verdict is the position of the first
// word that decided the test (a hit, or a mask that is no valid mask), or the
// word count when no word did.
//
// Key and verdict share one 64-bit slot, so a look-up touches one cache line:
// the table is read once for every match of a scan.

#include <QtGlobal>

#include <cstdint>
#include <vector>

class VerdictCache
{
public:
    uint64_t Generation() const { return m_generation; }
    qsizetype WordCount() const { return m_wordCount; }
    // Forgets every verdict; from now on they belong to this generation.
    void Reset(uint64_t generation, qsizetype wordCount);

    // The verdict for an address value, or -1.
    qsizetype Find(uint32_t address) const;
    // Verdicts above kMaxVerdict are not kept.
    void Insert(uint32_t address, qsizetype verdict);

    static constexpr qsizetype kMaxVerdict = 0xFFFFFFFE;
    // More verdicts than this start the cache over (a file of millions of
    // distinct addresses must not grow it without end).
    static constexpr std::size_t kMaxEntries = std::size_t(1) << 21;

private:
    std::size_t Slot(uint32_t address) const;
    void Grow();

    uint64_t m_generation = 0;
    qsizetype m_wordCount = 0;
    std::vector<uint64_t> m_slots; // verdict + 1 in the high half, the address below; 0 is free
    int m_shift = 64;
    std::size_t m_used = 0;
};
