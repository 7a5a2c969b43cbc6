#include "cli/CountingResultList.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace {

// The value of an address as the words read it: four decimal numbers, leading
// zeros allowed, so 010.0.0.1 and 10.0.0.1 are one value.
std::uint32_t addressValue(std::string_view address)
{
    std::uint32_t value = 0;
    unsigned number = 0;
    for (const char c : address) {
        if (c == '.') {
            value = value << 8 | (number & 0xFF);
            number = 0;
        } else {
            number = number * 10 + unsigned(c - '0');
        }
    }
    return value << 8 | (number & 0xFF);
}

} // namespace

qsizetype CountingResultList::IndexOf(std::string_view value)
{
    const qsizetype position = m_index.Find(value);
    if (position >= 0 && m_countRepeats)
        ++m_counts[std::size_t(position)];
    return position;
}

void CountingResultList::Add(std::string_view value)
{
    m_index.Insert(value, qsizetype(m_counts.size()));
    m_text.append(value);
    m_ends.push_back(m_text.size());
    m_counts.push_back(1);
}

void CountingResultList::Clear()
{
    m_index.Clear();
    m_text.clear();
    m_ends.clear();
    m_counts.clear();
}

std::vector<std::uint32_t> CountingResultList::orderedPositions(ListOrder order) const
{
    std::vector<std::uint32_t> positions(m_counts.size());
    std::iota(positions.begin(), positions.end(), 0u);
    // Stable sorts: equal keys keep first-found order.
    if (order == ListOrder::Address) {
        std::vector<std::uint32_t> values(m_counts.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
            values[i] = addressValue(std::string_view(m_text).substr(begin, m_ends[i] - begin));
        }
        std::stable_sort(positions.begin(), positions.end(),
                         [&values](std::uint32_t a, std::uint32_t b) { return values[a] < values[b]; });
    } else if (order == ListOrder::Count) {
        std::stable_sort(positions.begin(), positions.end(),
                         [this](std::uint32_t a, std::uint32_t b) { return m_counts[a] > m_counts[b]; });
    }
    return positions;
}

bool CountingResultList::Print(std::FILE* out, ListOrder order, bool withCounts) const
{
    std::string buffer;
    buffer.reserve(1 << 16);
    bool ok = true;
    const std::vector<std::uint32_t> positions = orderedPositions(order);
    for (std::size_t n = 0; n < positions.size() && ok; ++n) {
        const std::size_t i = positions[n];
        const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        buffer.append(m_text, begin, m_ends[i] - begin);
        if (withCounts) {
            buffer.push_back('\t');
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, m_counts[i]).ptr;
            buffer.append(digits, end);
        }
        buffer.push_back('\n');
        if (buffer.size() >= (1 << 16) - 64) {
            ok = std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
            buffer.clear();
        }
    }
    if (ok && !buffer.empty())
        ok = std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
    return ok && std::fflush(out) == 0;
}
