#pragma once
// The program's one text-file reader. The encoding comes from a byte-order
// mark (UTF-8, strict; UTF-16 little- or big-endian), otherwise the file is
// taken in the system code page, which here is UTF-8 with malformed bytes
// replaced. The text ends at its first NUL; lines end at CR, LF or CR LF.
// The file is read in pieces and no further than the text goes, so memory
// follows the text kept, not the file: only after a UTF-8 mark is the rest
// read too, because one malformed byte anywhere empties the whole text.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

enum class TextEncoding { SystemCodePage, Utf8, Utf16LE, Utf16BE };

struct TextEncodingMark
{
    TextEncoding encoding = TextEncoding::SystemCodePage;
    int markLength = 0;
};

// The encoding that the first bytes of a file announce.
TextEncodingMark detectEncoding(QByteArrayView head);

// The lines of a text, cut at CR, LF or CR LF; the first NUL ends the text and
// a break at the very end gives no empty last line.
QStringList splitTextLines(QStringView text);

// What the command line tells of a text emptied by a malformed sequence after its UTF-8 mark.
inline constexpr char kMalformedAfterMarkProblem[] = "not valid UTF-8 after its byte-order mark; nothing was read";

struct LoadResult
{
    QStringList lines;
    QString error; // empty on success; otherwise names the file and the reason
    bool malformedUtf8 = false; // read, but empty: malformed after a UTF-8 mark

    bool ok() const { return error.isEmpty(); }
};

// Reads no further than the size the file had when it was opened.
LoadResult loadFromFile(const QString& path);
