#include "core/results/MemoryResultList.h"

qsizetype MemoryResultList::IndexOf(std::string_view value)
{
    return m_index.Find(value);
}

void MemoryResultList::Add(std::string_view value)
{
    m_index.Insert(value, qsizetype(m_lines.size()));
    m_lines.emplace_back(value);
}

void MemoryResultList::Clear()
{
    m_lines.clear();
    m_index.Clear();
    NoteCleared();
}

qsizetype MemoryResultList::Count() const
{
    return qsizetype(m_lines.size());
}

std::string MemoryResultList::Text() const
{
    std::string text;
    for (const std::string& line : m_lines)
        text.append(line).append("\r\n");
    return text;
}
