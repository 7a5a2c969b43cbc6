#include "core/AddressIndex.h"

#include <algorithm>

namespace {

QString FoldedKey(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size())).toCaseFolded();
}

} // namespace

std::optional<uint32_t> AddressIndex::PlainAddressValue(std::string_view value)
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

std::size_t AddressIndex::Table::SlotOf(uint32_t key) const
{
    // The product's top bits depend on every bit of the key.
    const std::size_t mask = entries.size() - 1;
    std::size_t slot = std::size_t(uint32_t(key * 0x9E3779B1u) >> shift);
    while (entries[slot].positionPlusOne != 0 && entries[slot].key != key)
        slot = (slot + 1) & mask;
    return slot;
}

qsizetype AddressIndex::Table::Find(uint32_t key) const
{
    if (entries.empty())
        return -1;
    const Entry& entry = entries[SlotOf(key)];
    return qsizetype(entry.positionPlusOne) - 1;
}

qsizetype AddressIndex::Find(std::string_view value) const
{
    const std::optional<uint32_t> key = PlainAddressValue(value);
    if (!key)
        return m_other.value(FoldedKey(value), -1);
    const qsizetype position = m_table.Find(*key);
    return position != -1 ? position : m_old.Find(*key);
}

void AddressIndex::Insert(std::string_view value, qsizetype position)
{
    const std::optional<uint32_t> key = PlainAddressValue(value);
    if (!key || position >= qsizetype(UINT32_MAX)) {
        const QString folded = FoldedKey(value);
        if (!m_other.contains(folded))
            m_other.insert(folded, position);
        return;
    }
    if (m_old.Find(*key) != -1)
        return;
    if ((m_used + 1) * 10 > m_table.entries.size() * 7)
        Grow();
    Entry& entry = m_table.entries[m_table.SlotOf(*key)];
    if (entry.positionPlusOne != 0)
        return;
    entry = {*key, uint32_t(position + 1)};
    ++m_used;
    // Sixteen slots an insert: the old table is moved over within a sixteenth
    // of its size in inserts, long before the new one fills up to the next
    // growth. Its entries land in the new table in nearly ascending order.
    MoveSome(16);
}

void AddressIndex::Grow()
{
    MoveSome(m_old.entries.size()); // whatever an earlier growth left
    const std::size_t capacity = m_table.entries.empty() ? 1024 : m_table.entries.size() * 2;
    m_old = std::move(m_table);
    m_moved = 0;
    m_table.entries = MappedArray<Entry>(capacity);
    m_table.shift = 32 - __builtin_ctzll(capacity);
    if (m_growth == Growth::AtOnce)
        MoveSome(m_old.entries.size());
}

void AddressIndex::MoveSome(std::size_t count)
{
    if (m_old.entries.empty())
        return;
    const std::size_t end = std::min(m_old.entries.size(), m_moved + count);
    for (; m_moved < end; ++m_moved) {
        const Entry& entry = m_old.entries[m_moved];
        // A key of the old table never entered the new one: inserts look
        // in the old table first.
        if (entry.positionPlusOne != 0)
            m_table.entries[m_table.SlotOf(entry.key)] = entry;
    }
    if (m_moved == m_old.entries.size()) {
        m_old = Table();
        m_moved = 0;
    }
}

void AddressIndex::Clear()
{
    m_table = Table();
    m_old = Table();
    m_moved = 0;
    m_used = 0;
    m_other.clear();
}
