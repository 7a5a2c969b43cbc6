#include "core/results/AddressIndex.h"

#include <algorithm>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

QString foldedKey(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size())).toCaseFolded();
}

} // namespace

std::size_t AddressIndex::Table::slotOf(uint32_t key) const
{
    // The product's top bits depend on every bit of the key.
    const std::size_t mask = entries.size() - 1;
    std::size_t slot = home(key);
    while (entries[slot].positionPlusOne != 0 && entries[slot].key != key)
        slot = (slot + 1) & mask;
    return slot;
}

qsizetype AddressIndex::Table::find(uint32_t key) const
{
    if (entries.empty())
        return -1;
    const Entry& entry = entries[slotOf(key)];
    return qsizetype(entry.positionPlusOne) - 1;
}

qsizetype AddressIndex::find(std::string_view value) const
{
    const std::optional<uint32_t> key = plainAddressValue(value);
    if (!key)
        return m_other.value(foldedKey(value), -1);
    const qsizetype position = m_table.find(*key);
    return position != -1 ? position : m_old.find(*key);
}

void AddressIndex::insert(std::string_view value, qsizetype position)
{
    const std::optional<uint32_t> key = plainAddressValue(value);
    if (!key || position >= qsizetype(UINT32_MAX)) {
        const QString folded = foldedKey(value);
        if (!m_other.contains(folded))
            m_other.insert(folded, position);
        return;
    }
    if (m_old.find(*key) != -1)
        return;
    if ((m_used + 1) * 10 > m_table.entries.size() * 7)
        grow();
    Entry& entry = m_table.entries[m_table.slotOf(*key)];
    if (entry.positionPlusOne != 0)
        return;
    entry = {*key, uint32_t(position + 1)};
    ++m_used;
    // Sixteen slots an insert: the old table is moved over within a sixteenth
    // of its size in inserts, long before the new one fills up to the next
    // growth. Its entries land in the new table in nearly ascending order.
    moveSome(16);
}

qsizetype AddressIndex::findOrInsert(std::string_view value, std::optional<uint32_t> key, qsizetype position)
{
    if (!key || position >= qsizetype(UINT32_MAX)) {
        const qsizetype found = find(value);
        if (found == -1)
            insert(value, position);
        return found;
    }
    if (!m_old.entries.empty()) {
        const qsizetype old = m_old.find(*key);
        if (old != -1)
            return old;
    }
    if (m_table.entries.empty())
        grow();
    std::size_t slot = m_table.slotOf(*key);
    if (m_table.entries[slot].positionPlusOne != 0)
        return qsizetype(m_table.entries[slot].positionPlusOne) - 1;
    if ((m_used + 1) * 10 > m_table.entries.size() * 7) {
        grow();
        slot = m_table.slotOf(*key);
    }
    m_table.entries[slot] = {*key, uint32_t(position + 1)};
    ++m_used;
    moveSome(16);
    return -1;
}

void AddressIndex::grow()
{
    moveSome(m_old.entries.size()); // whatever an earlier growth left
    const std::size_t capacity = m_table.entries.empty() ? 1024 : m_table.entries.size() * 2;
    m_old = std::move(m_table);
    m_moved = 0;
    m_table.entries = MappedArray<Entry>(capacity);
    if (capacity * sizeof(Entry) >= kHugePage)
        m_table.entries.adviseHugePages();
    m_table.shift = 32 - __builtin_ctzll(capacity);
    if (m_growth == Growth::AtOnce)
        moveSome(m_old.entries.size());
}

void AddressIndex::moveSome(std::size_t count)
{
    if (m_old.entries.empty())
        return;
    const std::size_t end = std::min(m_old.entries.size(), m_moved + count);
    for (; m_moved < end; ++m_moved) {
        const Entry& entry = m_old.entries[m_moved];
        // A key of the old table never entered the new one: inserts look
        // in the old table first.
        if (entry.positionPlusOne != 0)
            m_table.entries[m_table.slotOf(entry.key)] = entry;
    }
    if (m_moved == m_old.entries.size()) {
        m_old = Table();
        m_moved = 0;
    }
}

void AddressIndex::clear()
{
    m_table = Table();
    m_old = Table();
    m_moved = 0;
    m_used = 0;
    m_other.clear();
}
