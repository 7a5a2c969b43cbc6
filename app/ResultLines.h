#pragma once
// The lines of a result box in one compact store: the box's whole text (every
// line followed by CR LF) as one string, the start of each line, and the
// duplicate index. The text is returned without copying, and a position in it
// is a UTF-16 offset, as the box's selection counts.

#include "AddressIndex.h"

#include <QString>

#include <string_view>
#include <vector>

class ResultLines
{
public:
    qsizetype IndexOf(std::string_view value) const { return m_index.Find(value); }
    // Appends value as the last line; returns its length in UTF-16 units.
    qsizetype Add(std::string_view value);
    void Clear();

    qsizetype Count() const { return qsizetype(m_starts.size()); }
    const QString& Text() const { return m_text; }

    // Start of line i in the text, and its end before the line break.
    qsizetype LineStart(qsizetype line) const;
    qsizetype LineEnd(qsizetype line) const;
    QStringView Line(qsizetype line) const;
    // The line a text position lies in; the position after the last line
    // break lies in line Count() (the empty line after the last one).
    qsizetype LineOf(qsizetype position) const;

private:
    QString m_text;
    std::vector<qsizetype> m_starts;
    AddressIndex m_index;
};
