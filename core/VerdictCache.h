#pragma once
// The exclusion verdicts of one thread for one generation of the word list,
// keyed by the 32-bit value of an address written the usual way (no leading
// zeros, see AddressIndex::PlainAddressValue; any other text is not kept, so
// "01.2.3.4" is always tested afresh). A verdict is the position of the first
// word that decided the test (a hit, or a mask that is no valid mask), or the
// word count when no word did.
//
// The table is read once for every match of a scan, so it is kept small: four
// bytes of key per slot, and beside it the verdict in one byte for a list of
// fewer than 255 words, else in four. It holds at most kMaxEntries verdicts,
// so at most 16 MB.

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
    void Insert(uint32_t address, qsizetype verdict);

    // More verdicts than this start the cache over (a file of millions of
    // distinct addresses must not grow it without end).
    static constexpr std::size_t kMaxEntries = std::size_t(1) << 20;

private:
    // A free slot; the address with this value keeps its verdict aside.
    static constexpr uint32_t kFree = UINT32_MAX;

    std::size_t Slot(uint32_t address) const;
    void Grow();

    uint64_t m_generation = 0;
    qsizetype m_wordCount = 0;
    bool m_wide = false;                  // verdicts in m_wideVerdicts
    std::vector<uint32_t> m_keys;         // kFree marks a free slot
    std::vector<uint8_t> m_verdicts;      // beside m_keys, for a short list
    std::vector<uint32_t> m_wideVerdicts; // beside m_keys, for a long list
    qsizetype m_allOnes = -1;             // the verdict of 255.255.255.255
    int m_shift = 32;
    std::size_t m_used = 0;
};
