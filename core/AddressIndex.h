#pragma once
// Position index beside a result list, so the duplicate test costs the same
// for the millionth address as for the first. Addresses written the usual way
// (four octets up to 255 without leading zeros) are keyed by their 32-bit
// value in a compact open-addressing table that stays in cache for a hundred
// thousand addresses; every other line (leading zeros, anything else) is keyed
// by its case-folded text, matching the list's ignore-case comparison, so
// "001" and "1" stay different.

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
    // Position recorded for value, or -1.
    qsizetype Find(std::string_view value) const;
    // Records position for value unless the value is already present.
    void Insert(std::string_view value, qsizetype position);
    void Clear();

    // The 32-bit value of an address written the usual way, or nothing.
    static std::optional<uint32_t> PlainAddressValue(std::string_view value);

private:
    struct Entry
    {
        uint32_t key = 0;
        uint32_t position = kFree;
    };
    static constexpr uint32_t kFree = UINT32_MAX;

    std::size_t Slot(uint32_t key) const;
    void Grow();

    std::vector<Entry> m_entries; // a power of two long
    int m_shift = 32;
    std::size_t m_used = 0;
    QHash<QString, qsizetype> m_other;
};
