#pragma once
// The exclusion verdicts of one thread for one generation of the word list,
// keyed by address. A verdict is the position of the first word that decided
// the test (a hit, or a mask that is no valid mask), or the word count when no
// word did. Addresses are keyed by AddressIndex::AddressKey, which keeps the
// written form, so "01.2.3.4" and "1.2.3.4" have verdicts of their own.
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

    // The verdict for an address key, or -1.
    qsizetype Find(uint64_t key) const;
    // Keys that are not address keys, and verdicts above kMaxVerdict, are not kept.
    void Insert(uint64_t key, qsizetype verdict);

    static constexpr qsizetype kMaxVerdict = 0xFFFE;
    // More verdicts than this start the cache over (a file of millions of
    // distinct addresses must not grow it without end).
    static constexpr std::size_t kMaxEntries = std::size_t(1) << 21;

private:
    std::size_t Slot(uint64_t address) const;
    void Grow();

    uint64_t m_generation = 0;
    qsizetype m_wordCount = 0;
    std::vector<uint64_t> m_slots; // verdict + 1 in the top 16 bits, the address below; 0 is free
    std::size_t m_used = 0;
};
