#include "ResultLines.h"

#include <algorithm>

qsizetype ResultLines::Add(std::string_view value)
{
    m_index.Insert(value, Count());
    m_starts.push_back(m_text.size());
    const bool ascii = std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const qsizetype before = m_text.size();
    if (ascii)
        m_text.append(QLatin1StringView(value.data(), qsizetype(value.size())));
    else
        m_text.append(QString::fromUtf8(value.data(), qsizetype(value.size())));
    const qsizetype length = m_text.size() - before;
    m_text.append(u"\r\n");
    return length;
}

void ResultLines::Clear()
{
    m_text = QString();
    m_starts = {};
    m_index.Clear();
}

qsizetype ResultLines::LineStart(qsizetype line) const
{
    return line < Count() ? m_starts[std::size_t(line)] : m_text.size();
}

qsizetype ResultLines::LineEnd(qsizetype line) const
{
    if (line >= Count())
        return m_text.size();
    const qsizetype next = line + 1 < Count() ? m_starts[std::size_t(line + 1)] : m_text.size();
    return next - 2;
}

QStringView ResultLines::Line(qsizetype line) const
{
    const qsizetype start = LineStart(line);
    return QStringView(m_text).sliced(start, LineEnd(line) - start);
}

qsizetype ResultLines::LineOf(qsizetype position) const
{
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    const qsizetype line = qsizetype(it - m_starts.begin()) - 1;
    if (line < 0)
        return 0;
    // Past the last line's break: the empty line after it.
    if (line == Count() - 1 && position > LineEnd(line) + 1)
        return Count();
    return line;
}
