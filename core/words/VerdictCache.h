#pragma once
// The exclusion verdicts of one thread for one generation of the word list,
// keyed by the 32-bit value of an address written the usual way (no leading
// zeros, see AddressIndex::plainAddressValue; any other text is not kept, so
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
    uint64_t generation() const { return m_generation; }
    qsizetype wordCount() const { return m_wordCount; }
    // Forgets every verdict; from now on they belong to this generation.
    void reset(uint64_t generation, qsizetype wordCount);

    // The verdict for an address value, or -1.
    qsizetype find(uint32_t address) const;
    // Starts loading the slot where Find looks first (a hint; changes nothing).
    void prefetch(uint32_t address) const
    {
        if (m_keys.empty())
            return;
        const std::size_t slot = home(address);
        __builtin_prefetch(&m_keys[slot]);
        if (m_wide)
            __builtin_prefetch(&m_wideVerdicts[slot]);
        else
            __builtin_prefetch(&m_verdicts[slot]);
    }
    void insert(uint32_t address, qsizetype verdict);

    // More verdicts than this start the cache over (a file of millions of
    // distinct addresses must not grow it without end).
    static constexpr std::size_t kMaxEntries = std::size_t(1) << 20;

private:
    // A free slot; the address with this value keeps its verdict aside.
    static constexpr uint32_t kFree = UINT32_MAX;

    // Where the search for address starts. The product's top bits depend on
    // every bit of the address: addresses of one network, which differ only
    // in their last octet, spread out.
    std::size_t home(uint32_t address) const { return std::size_t(uint32_t(address * 0x9E3779B1u) >> m_shift); }
    std::size_t slotOf(uint32_t address) const;
    void grow();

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
