#pragma once
// A registry export file held as its lines, each with its original bytes, so
// that changing one value rewrites only that value's line: comments, blank
// lines, other keys, names in other letter cases and lines this reader does
// not understand all come back byte for byte. Keys and value names compare
// without regard to letter case, as in the registry; where a key or a value
// appears more than once, the last one counts, as when the file is imported.

#include "RegValueLine.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class RegDocument
{
public:
    static RegDocument FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    // keyPath as in a key header, e.g. HKEY_LOCAL_MACHINE\Software\Vendor\App.
    bool HasKey(const QString& keyPath) const;
    // Appends an empty key (and the format header when the file is empty).
    void AddKey(const QString& keyPath);

    // The value that counts under the key: the last understood line of that
    // name. Lines whose data cannot be read count as absent.
    std::optional<RegValueLine> Find(const QString& keyPath, const QString& name) const;
    // Replaces the last line of that name under the key (keeping the name's
    // spelling) or adds one to the key's last section; the key must exist.
    void SetValue(const QString& keyPath, const QString& name, const QString& dataText);

private:
    enum class Encoding { Utf8, Utf16LE, Utf16BE };

    struct Line
    {
        QByteArray raw; // the bytes as read, line break included
        QString text;   // decoded, without the line break
        bool hasBreak = false;
    };

    // A value line with its continuation lines: lines [first, last].
    struct Entry
    {
        qsizetype first = 0;
        qsizetype last = 0;
        QString text;
    };

    QByteArray Encode(const QString& text) const;
    QString Decode(const QByteArray& raw) const;
    QString NewLineText() const;
    Line MakeLine(const QString& text) const;
    void EnsureLastLineEnds();
    void InsertLine(qsizetype index, const QString& text);
    QList<Entry> Entries() const;
    static std::optional<QString> KeyOfHeader(QStringView text);

    Encoding m_encoding = Encoding::Utf8;
    QByteArray m_mark;
    QList<Line> m_lines;
};
