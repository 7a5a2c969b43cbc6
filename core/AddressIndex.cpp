#include "AddressIndex.h"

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

std::size_t AddressIndex::Slot(uint32_t key) const
{
    // The product's top bits depend on every bit of the key.
    const std::size_t mask = m_entries.size() - 1;
    std::size_t slot = std::size_t(uint32_t(key * 0x9E3779B1u) >> m_shift);
    while (m_entries[slot].position != kFree && m_entries[slot].key != key)
        slot = (slot + 1) & mask;
    return slot;
}

qsizetype AddressIndex::Find(std::string_view value) const
{
    const std::optional<uint32_t> key = PlainAddressValue(value);
    if (!key)
        return m_other.value(FoldedKey(value), -1);
    if (m_entries.empty())
        return -1;
    const Entry& entry = m_entries[Slot(*key)];
    return entry.position == kFree ? -1 : qsizetype(entry.position);
}

void AddressIndex::Insert(std::string_view value, qsizetype position)
{
    const std::optional<uint32_t> key = PlainAddressValue(value);
    if (!key || position >= qsizetype(kFree)) {
        const QString folded = FoldedKey(value);
        if (!m_other.contains(folded))
            m_other.insert(folded, position);
        return;
    }
    if ((m_used + 1) * 10 > m_entries.size() * 7)
        Grow();
    Entry& entry = m_entries[Slot(*key)];
    if (entry.position != kFree)
        return;
    entry = {*key, uint32_t(position)};
    ++m_used;
}

void AddressIndex::Grow()
{
    std::vector<Entry> old = std::move(m_entries);
    const std::size_t capacity = old.empty() ? 1024 : old.size() * 2;
    m_entries.assign(capacity, Entry{});
    m_shift = 32 - __builtin_ctzll(capacity);
    for (const Entry& entry : old) {
        if (entry.position != kFree)
            m_entries[Slot(entry.key)] = entry;
    }
}

void AddressIndex::Clear()
{
    m_entries.clear();
    m_shift = 32;
    m_used = 0;
    m_other.clear();
}
