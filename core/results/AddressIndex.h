#pragma once
// Position index beside a result list, so the duplicate test costs the same
// for the millionth address as for the first. Addresses written the usual way
// (four octets up to 255 without leading zeros) are keyed by their 32-bit
// value in a compact open-addressing table that stays in cache for a hundred
// thousand addresses; every other line (leading zeros, anything else) is keyed
// by its case-folded text, matching the list's ignore-case comparison, so
// "001" and "1" stay different.

#include "core/results/MappedArray.h"

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class AddressIndex
{
public:
    // How a full table gives way to one twice its size: at once (the fastest
    // in all), or spread over the inserts that follow, so that no single
    // insert takes long (for a list on the UI thread).
    enum class Growth { AtOnce, Spread };
    explicit AddressIndex(Growth growth = Growth::AtOnce)
        : m_growth(growth)
    {
    }

    // Position recorded for value, or -1.
    qsizetype find(std::string_view value) const;
    // Records position for value unless the value is already present.
    void insert(std::string_view value, qsizetype position);
    // Find and Insert in one: the position recorded for value, or -1 after
    // recording position for it. key is plainAddressValue(value), worked out
    // by the caller; a plain address then costs one probe.
    qsizetype findOrInsert(std::string_view value, std::optional<uint32_t> key, qsizetype position);
    void clear();
    // Starts loading the slot of a plain address value (a hint; changes nothing).
    void prefetch(uint32_t key) const
    {
        if (!m_table.entries.empty())
            __builtin_prefetch(&m_table.entries[m_table.home(key)]);
    }

    // The 32-bit value of an address written the usual way, or nothing.
    static std::optional<uint32_t> plainAddressValue(std::string_view value);

private:
    // A slot whose bytes are all zero is free, so a fresh table needs no
    // filling: its pages stay untouched until a key lands there.
    struct Entry
    {
        uint32_t key;
        uint32_t positionPlusOne;
    };

    struct Table
    {
        MappedArray<Entry> entries; // a power of two long, or empty
        int shift = 32;

        // Where the search for key starts.
        std::size_t home(uint32_t key) const { return std::size_t(uint32_t(key * 0x9E3779B1u) >> shift); }
        // The slot that holds key, or the free slot where it would go.
        std::size_t slotOf(uint32_t key) const;
        // The position recorded for key, or -1.
        qsizetype find(uint32_t key) const;
    };

    void grow();
    void moveSome(std::size_t count);

    // A spread growth keeps the full table beside the new one, unchanged and
    // still searched, while each insert moves a few of its slots over.
    Growth m_growth;
    Table m_table;
    Table m_old;
    std::size_t m_moved = 0; // slots of m_old moved so far
    std::size_t m_used = 0;  // keys in both tables together
    QHash<QString, qsizetype> m_other;
};

// Inline: it runs once for every match of a scan.
inline std::optional<uint32_t> AddressIndex::plainAddressValue(std::string_view value)
{
    uint32_t result = 0;
    std::size_t i = 0;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            if (i >= value.size() || value[i] != '.')
                return std::nullopt;
            ++i;
        }
        const std::size_t begin = i;
        unsigned number = 0;
        while (i < value.size() && value[i] >= '0' && value[i] <= '9' && i - begin < 3) {
            number = number * 10 + unsigned(value[i] - '0');
            ++i;
        }
        const std::size_t digits = i - begin;
        if (digits == 0 || number > 255 || (digits > 1 && value[begin] == '0'))
            return std::nullopt;
        result = (result << 8) | number;
    }
    if (i != value.size())
        return std::nullopt;
    return result;
}
