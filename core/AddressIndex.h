#pragma once
// Position index beside a result list, so the duplicate test costs the same
// for the millionth address as for the first. Address-shaped lines (four runs
// of one to three digits joined by dots) get an integer key that keeps each
// run's digit count, so "001" and "1" stay different; any other line is keyed
// by its case-folded text, matching the list's ignore-case comparison.

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <cstdint>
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

    // 0 when value is not address-shaped; otherwise a non-zero key.
    static uint64_t AddressKey(std::string_view value);

private:
    std::size_t Slot(uint64_t key) const;
    void Grow();

    std::vector<uint64_t> m_keys; // 0 marks a free slot
    std::vector<qsizetype> m_positions;
    std::size_t m_used = 0;
    QHash<QString, qsizetype> m_other;
};
