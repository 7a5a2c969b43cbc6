/*
 * Keeps lines in order with an index beside them that answers look-ups without walking the lines.
 */
#include "core/results/MemoryResultList.h"

qsizetype MemoryResultList::indexOf(std::string_view value)
{
    return m_index.find(value);
}

void MemoryResultList::add(std::string_view value)
{
    // Must precede the append: the size is still the new line's position, 0 for the first.
    m_index.insert(value, qsizetype(m_lines.size()));
    m_lines.emplace_back(value);
}

void MemoryResultList::clear()
{
    m_lines.clear();
    m_index.clear();
    noteCleared();
}

qsizetype MemoryResultList::count() const
{
    return qsizetype(m_lines.size());
}

std::string MemoryResultList::text() const
{
    std::string text;
    for (const std::string& line : m_lines)
        text.append(line).append("\r\n");
    return text;
}
