/*
 * Keeps the lines as one text, each followed by CR LF, and stores it with one byte per character
 * until a line outside Latin-1 arrives; from then on it is UTF-16 until Clear. Offsets count the
 * same units in both forms, so the line starts survive the switch.
 */
#include "ResultLines.h"

#include <algorithm>

namespace {

bool IsAscii(std::string_view value)
{
    return std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsLatin1(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

qsizetype ResultLines::Add(std::string_view value)
{
    m_index.Insert(value, Count());
    m_textCacheValid = false;
    m_starts.push_back(Size());
    if (!m_wide && IsAscii(value)) {
        m_narrow.append(value);
        m_narrow.append("\r\n");
        return qsizetype(value.size());
    }
    const QString line = QString::fromUtf8(value.data(), qsizetype(value.size()));
    // The length comes from the decoded line, not from value: an "é" is two bytes in UTF-8 but
    // counts as one.
    if (!m_wide && IsLatin1(line)) {
        m_narrow.append(line.toLatin1().toStdString());
        m_narrow.append("\r\n");
        return line.size();
    }
    BecomeWide();
    m_wideText.append(line);
    m_wideText.append(u"\r\n");
    return line.size();
}

void ResultLines::BecomeWide()
{
    if (m_wide)
        return;
    m_wideText = QString::fromLatin1(m_narrow.data(), qsizetype(m_narrow.size()));
    m_narrow = std::string();
    m_textCache = QString();
    m_wide = true;
}

void ResultLines::Clear()
{
    m_narrow = std::string();
    m_wideText = QString();
    m_wide = false;
    m_starts = {};
    m_index.Clear();
    m_textCache = QString();
    m_textCacheValid = false;
}

const QString& ResultLines::Text() const
{
    if (m_wide)
        return m_wideText;
    // Built on the first request after a change, so a series of Add calls does not convert the
    // text each time.
    if (!m_textCacheValid) {
        m_textCache = QString::fromLatin1(m_narrow.data(), qsizetype(m_narrow.size()));
        m_textCacheValid = true;
    }
    return m_textCache;
}

QString ResultLines::Mid(qsizetype start, qsizetype length) const
{
    // The start is limited first because the room left for the length depends on it.
    start = qBound<qsizetype>(0, start, Size());
    length = qBound<qsizetype>(0, length, Size() - start);
    if (m_wide)
        return m_wideText.mid(start, length);
    if (start == 0 && length == Size())
        return Text(); // shared with the whole text
    return QString::fromLatin1(m_narrow.data() + start, length);
}

qsizetype ResultLines::LineStart(qsizetype line) const
{
    return line < Count() ? m_starts[std::size_t(line)] : Size();
}

qsizetype ResultLines::LineEnd(qsizetype line) const
{
    if (line >= Count())
        return Size();
    const qsizetype next = line + 1 < Count() ? m_starts[std::size_t(line + 1)] : Size();
    return next - 2;
}

QString ResultLines::Line(qsizetype line) const
{
    return Mid(LineStart(line), LineEnd(line) - LineStart(line));
}

qsizetype ResultLines::LineOf(qsizetype position) const
{
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    const qsizetype line = qsizetype(it - m_starts.begin()) - 1;
    // Reached when there are no lines or the position is negative.
    if (line < 0)
        return 0;
    // Past the last line's break: the empty line after it.
    if (line == Count() - 1 && position > LineEnd(line) + 1)
        return Count();
    return line;
}
