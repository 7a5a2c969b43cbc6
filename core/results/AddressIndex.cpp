#include "core/results/AddressIndex.h"

#include <algorithm>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

QString FoldedKey(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size())).toCaseFolded();
}

} // namespace

std::size_t AddressIndex::Table::SlotOf(uint32_t key) const
{
    // The product's top bits depend on every bit of the key.
    const std::size_t mask = entries.size() - 1;
    std::size_t slot = Home(key);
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

qsizetype AddressIndex::FindOrInsert(std::string_view value, std::optional<uint32_t> key, qsizetype position)
{
    if (!key || position >= qsizetype(UINT32_MAX)) {
        const qsizetype found = Find(value);
        if (found == -1)
            Insert(value, position);
        return found;
    }
    if (!m_old.entries.empty()) {
        const qsizetype old = m_old.Find(*key);
        if (old != -1)
            return old;
    }
    if (m_table.entries.empty())
        Grow();
    std::size_t slot = m_table.SlotOf(*key);
    if (m_table.entries[slot].positionPlusOne != 0)
        return qsizetype(m_table.entries[slot].positionPlusOne) - 1;
    if ((m_used + 1) * 10 > m_table.entries.size() * 7) {
        Grow();
        slot = m_table.SlotOf(*key);
    }
    m_table.entries[slot] = {*key, uint32_t(position + 1)};
    ++m_used;
    MoveSome(16);
    return -1;
}

void AddressIndex::Grow()
{
    MoveSome(m_old.entries.size()); // whatever an earlier growth left
    const std::size_t capacity = m_table.entries.empty() ? 1024 : m_table.entries.size() * 2;
    m_old = std::move(m_table);
    m_moved = 0;
    m_table.entries = MappedArray<Entry>(capacity);
    if (capacity * sizeof(Entry) >= kHugePage)
        m_table.entries.AdviseHugePages();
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
