#pragma once
// The program's one text-file reader. The encoding comes from a byte-order
// mark (UTF-8, strict; UTF-16 little- or big-endian), otherwise the file is
// taken in the system code page, which here is UTF-8 with malformed bytes
// replaced. The text ends at its first NUL; lines end at CR, LF or CR LF.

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
TextEncodingMark DetectEncoding(QByteArrayView head);

// A whole file's bytes as text: the mark removed, decoded; a malformed byte
// after a UTF-8 mark empties the whole text; an odd last byte of UTF-16 is dropped.
QString DecodeText(QByteArrayView bytes);

// The lines of a text, cut at CR, LF or CR LF; the first NUL ends the text and
// a break at the very end gives no empty last line.
QStringList SplitTextLines(QStringView text);

struct LoadResult
{
    QStringList lines;
    QString error; // empty on success; otherwise names the file and the reason

    bool Ok() const { return error.isEmpty(); }
};

LoadResult LoadFromFile(const QString& path);
