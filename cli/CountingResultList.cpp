#include "cli/CountingResultList.h"

#include <charconv>

qsizetype CountingResultList::IndexOf(std::string_view value)
{
    const qsizetype position = m_index.Find(value);
    if (position >= 0)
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

bool CountingResultList::Print(std::FILE* out) const
{
    std::string buffer;
    buffer.reserve(1 << 16);
    std::size_t begin = 0;
    bool ok = true;
    for (std::size_t i = 0; i < m_counts.size() && ok; ++i) {
        buffer.append(m_text, begin, m_ends[i] - begin);
        begin = m_ends[i];
        buffer.push_back('\t');
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, m_counts[i]).ptr;
        buffer.append(digits, end);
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
