#pragma once
// A registry export file held as its bytes, so that changing one value
// rewrites only that value's line: comments, blank lines, other keys, names in
// other letter cases and lines this reader does not understand all come back
// byte for byte. Keys and value names compare without regard to letter case,
// as in the registry; where a key or a value appears more than once, the last
// one counts, as when the file is imported.
//
// Beside the bytes the document keeps an index of the lines that can matter
// (key headers, value lines, any other line that is neither blank nor a
// comment), so a file of many comments costs its bytes and little more, and
// a change re-reads only the lines it touched.

#include "settings/RegValueLine.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RegDocument
{
public:
    static RegDocument fromBytes(const QByteArray& bytes);
    // The file's bytes; shares the document's own copy.
    QByteArray toBytes() const { return m_bytes; }

    // keyPath as in a key header, e.g. HKEY_LOCAL_MACHINE\Software\Vendor\App.
    bool hasKey(const QString& keyPath) const;
    // Appends an empty key (and the format header when the file is empty).
    void addKey(const QString& keyPath);

    // The value that counts under the key: the last understood line of that
    // name. Lines whose data cannot be read count as absent.
    std::optional<RegValueLine> find(const QString& keyPath, const QString& name) const;
    // Replaces the last line of that name under the key (keeping the name's
    // spelling) or adds one to the key's last section; the key must exist.
    void setValue(const QString& keyPath, const QString& name, const QString& dataText);

private:
    enum class Encoding { Utf8, Utf16LE, Utf16BE };

    // A line that is neither blank nor a comment, with the lines that continue
    // it: the bytes [begin, end), line break included.
    struct Entry
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        bool hasBreak = false;             // its last line ends in a line break
        bool open = false;                 // it asks for one more line, but the file ends
        std::optional<QString> key;        // a key header: the key it names
        QStringList keysWithin;            // key headers among its continuation lines
        std::optional<RegValueLine> value; // a line naming a value
    };

    qsizetype unit() const { return m_encoding == Encoding::Utf8 ? 1 : 2; }
    char16_t unitAt(qsizetype offset) const;
    bool isLineFeedAt(qsizetype offset) const;
    qsizetype lineEnd(qsizetype start) const;
    qsizetype lineStart(qsizetype offset) const;
    bool mayMatter(qsizetype begin, qsizetype end) const;
    QString lineText(qsizetype begin, qsizetype end) const;
    qsizetype index(qsizetype from, qsizetype until);
    void replace(qsizetype begin, qsizetype end, const QByteArray& replacement);

    QByteArray encode(const QString& text) const;
    QString decode(QByteArrayView raw) const;
    QString newLineText() const;
    QByteArray makeLine(const QString& text) const;
    void ensureLastLineEnds();
    void insertLine(qsizetype offset, const QString& text);
    static std::optional<QString> keyOfHeader(QStringView text);

    Encoding m_encoding = Encoding::Utf8;
    qsizetype m_markLength = 0;
    QByteArray m_bytes;     // the whole file, byte-order mark included
    QList<Entry> m_entries; // in file order
};
