#pragma once
// The lines of a result box in one compact store: the box's whole text (every
// line followed by CR LF) in one buffer, the start of each line, and the
// duplicate index. While every line is Latin-1 (addresses always are) the
// buffer holds one byte per character, which halves the memory a million
// lines take and what their appends cost; the first other line turns it into
// UTF-16. Either way a position is a UTF-16 offset into the text, as the
// box's selection counts.

#include "core/results/AddressIndex.h"
#include "core/results/MappedArray.h"

#include <QString>

#include <optional>
#include <string_view>

class ResultLines
{
public:
    qsizetype indexOf(std::string_view value);
    // Appends value (UTF-8) as the last line; returns its length in UTF-16 units.
    qsizetype add(std::string_view value);
    // The same unless a line equal to value is listed (one look-up for both):
    // then nothing changes and -1 is returned. key: plainAddressValue(value).
    qsizetype addIfMissing(std::string_view value, std::optional<uint32_t> key);
    // Appends value, known not to be listed, leaving it out of the index
    // until the next look-up: a run's worker has checked its finds already,
    // and the next run clears the lines, so the UI thread mostly never
    // indexes them at all.
    qsizetype addNew(std::string_view value);
    void clear();

    qsizetype count() const { return qsizetype(m_starts.size()); }
    // The length of the text in UTF-16 units.
    qsizetype size() const { return m_wide ? m_wideText.size() : qsizetype(m_narrow.size()); }
    // The whole text; made once and shared until the lines change.
    const QString& text() const;
    // length units of the text from start (both within the text).
    QString mid(qsizetype start, qsizetype length) const;

    // Start of line i in the text, and its end before the line break.
    qsizetype lineStart(qsizetype line) const;
    qsizetype lineEnd(qsizetype line) const;
    QString line(qsizetype line) const;
    // The line a text position lies in; the position after the last line
    // break lies in line count() (the empty line after the last one).
    qsizetype lineOf(qsizetype position) const;

private:
    // The text and start of a new last line, already in the index.
    qsizetype append(std::string_view value);
    void becomeWide();
    // Brings the index up to the last line.
    void indexNewLines();

    // Appends never copy what is there: a run's UI thread appends millions
    // of lines and must never stop for a growth (see MappedArray).
    MappedArray<char> m_narrow; // Latin-1, while m_wide is false
    QString m_wideText;         // UTF-16, once m_wide is true
    bool m_wide = false;
    MappedArray<qsizetype> m_starts;
    AddressIndex m_index{AddressIndex::Growth::Spread};
    qsizetype m_indexed = 0;     // the lines before it are in m_index
    mutable QString m_textCache; // the narrow text as UTF-16, made on demand
    mutable bool m_textCacheValid = false;
};
