#include "AddressIndex.h"

namespace {

QString FoldedKey(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size())).toCaseFolded();
}

} // namespace

uint64_t AddressIndex::AddressKey(std::string_view value)
{
    uint64_t key = 1ULL << 63;
    std::size_t i = 0;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            if (i >= value.size() || value[i] != '.')
                return 0;
            ++i;
        }
        unsigned digits = 0;
        unsigned number = 0;
        while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
            if (++digits > 3)
                return 0;
            number = number * 10 + unsigned(value[i] - '0');
            ++i;
        }
        if (digits == 0)
            return 0;
        key |= uint64_t((digits << 10) | number) << (12 * octet);
    }
    return i == value.size() ? key : 0;
}

std::size_t AddressIndex::Slot(uint64_t key) const
{
    const std::size_t mask = m_keys.size() - 1;
    std::size_t slot = std::size_t((key * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
    while (m_keys[slot] != 0 && m_keys[slot] != key)
        slot = (slot + 1) & mask;
    return slot;
}

qsizetype AddressIndex::Find(std::string_view value) const
{
    const uint64_t key = AddressKey(value);
    if (key == 0)
        return m_other.value(FoldedKey(value), -1);
    if (m_keys.empty())
        return -1;
    const std::size_t slot = Slot(key);
    return m_keys[slot] == key ? m_positions[slot] : -1;
}

void AddressIndex::Insert(std::string_view value, qsizetype position)
{
    const uint64_t key = AddressKey(value);
    if (key == 0) {
        m_other.insert(FoldedKey(value), m_other.value(FoldedKey(value), position));
        return;
    }
    if ((m_used + 1) * 10 > m_keys.size() * 7)
        Grow();
    const std::size_t slot = Slot(key);
    if (m_keys[slot] == key)
        return;
    m_keys[slot] = key;
    m_positions[slot] = position;
    ++m_used;
}

void AddressIndex::Grow()
{
    std::vector<uint64_t> keys = std::move(m_keys);
    std::vector<qsizetype> positions = std::move(m_positions);
    const std::size_t capacity = keys.empty() ? 1024 : keys.size() * 2;
    m_keys.assign(capacity, 0);
    m_positions.assign(capacity, -1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != 0) {
            const std::size_t slot = Slot(keys[i]);
            m_keys[slot] = keys[i];
            m_positions[slot] = positions[i];
        }
    }
}

void AddressIndex::Clear()
{
    m_keys.clear();
    m_positions.clear();
    m_used = 0;
    m_other.clear();
}
