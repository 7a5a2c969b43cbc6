#include "RegDocument.h"

#include "TextFileReader.h"

namespace {

const QString kFormatHeader = QStringLiteral("Windows Registry Editor Version 5.00");

QStringView Trimmed(QStringView text)
{
    return text.trimmed();
}

QString NormalKey(QStringView key)
{
    QStringView k = Trimmed(key);
    while (k.endsWith(u'\\'))
        k.chop(1);
    return k.toString();
}

bool SameKey(const QString& a, const QString& b)
{
    return QString::compare(NormalKey(a), NormalKey(b), Qt::CaseInsensitive) == 0;
}

} // namespace

RegDocument RegDocument::FromBytes(const QByteArray& bytes)
{
    RegDocument doc;
    const TextEncodingMark mark = DetectEncoding(QByteArrayView(bytes).first(qMin<qsizetype>(3, bytes.size())));
    switch (mark.encoding) {
    case TextEncoding::Utf16LE:
        doc.m_encoding = Encoding::Utf16LE;
        break;
    case TextEncoding::Utf16BE:
        doc.m_encoding = Encoding::Utf16BE;
        break;
    case TextEncoding::Utf8:
    case TextEncoding::SystemCodePage:
        doc.m_encoding = Encoding::Utf8;
        break;
    }
    doc.m_mark = bytes.first(mark.markLength);

    // Cut into lines at LF, in code units of the file's encoding, keeping
    // every byte: an odd last byte of UTF-16 stays in the last line.
    const qsizetype unit = doc.m_encoding == Encoding::Utf8 ? 1 : 2;
    const int lfHigh = doc.m_encoding == Encoding::Utf16BE ? 0 : 1;
    qsizetype start = mark.markLength;
    for (qsizetype i = start; i + unit <= bytes.size(); i += unit) {
        const bool isLf = unit == 1 ? bytes[i] == '\n'
                                    : bytes[i + 1 - lfHigh] == '\n' && bytes[i + lfHigh] == '\0';
        if (!isLf)
            continue;
        Line line;
        line.raw = bytes.sliced(start, i + unit - start);
        line.hasBreak = true;
        doc.m_lines.append(line);
        start = i + unit;
    }
    if (start < bytes.size()) {
        Line line;
        line.raw = bytes.sliced(start);
        doc.m_lines.append(line);
    }
    for (Line& line : doc.m_lines) {
        QString text = doc.Decode(line.raw);
        while (text.endsWith(u'\n') || text.endsWith(u'\r'))
            text.chop(1);
        line.text = text;
    }
    return doc;
}

QByteArray RegDocument::ToBytes() const
{
    QByteArray bytes = m_mark;
    for (const Line& line : m_lines)
        bytes += line.raw;
    return bytes;
}

QString RegDocument::Decode(const QByteArray& raw) const
{
    if (m_encoding == Encoding::Utf8)
        return QString::fromUtf8(raw);
    QString text;
    const bool little = m_encoding == Encoding::Utf16LE;
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(raw[i + (little ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(raw[i + (little ? 1 : 0)]);
        text += QChar(char16_t(lo | (hi << 8)));
    }
    return text;
}

QByteArray RegDocument::Encode(const QString& text) const
{
    if (m_encoding == Encoding::Utf8)
        return text.toUtf8();
    QByteArray bytes;
    const bool little = m_encoding == Encoding::Utf16LE;
    for (QChar c : text) {
        const char lo = char(c.unicode() & 0xFF);
        const char hi = char(c.unicode() >> 8);
        bytes.append(little ? lo : hi);
        bytes.append(little ? hi : lo);
    }
    return bytes;
}

QString RegDocument::NewLineText() const
{
    // New lines follow the file's own line breaks; CR LF for a new file.
    for (const Line& line : m_lines) {
        if (line.hasBreak)
            return Decode(line.raw).endsWith(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    }
    return QStringLiteral("\r\n");
}

RegDocument::Line RegDocument::MakeLine(const QString& text) const
{
    Line line;
    line.text = text;
    line.raw = Encode(text + NewLineText());
    line.hasBreak = true;
    return line;
}

void RegDocument::EnsureLastLineEnds()
{
    if (m_lines.isEmpty() || m_lines.last().hasBreak)
        return;
    Line& last = m_lines.last();
    // An odd byte left at the end of UTF-16 text would shift every unit after it.
    if (m_encoding != Encoding::Utf8 && last.raw.size() % 2 != 0)
        last.raw.append('\0');
    last.raw += Encode(NewLineText());
    last.hasBreak = true;
}

void RegDocument::InsertLine(qsizetype index, const QString& text)
{
    if (index == m_lines.size())
        EnsureLastLineEnds();
    m_lines.insert(index, MakeLine(text));
}

std::optional<QString> RegDocument::KeyOfHeader(QStringView text)
{
    const QStringView t = Trimmed(text);
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return std::nullopt;
    return t.sliced(1, t.size() - 2).toString();
}

QList<RegDocument::Entry> RegDocument::Entries() const
{
    QList<Entry> entries;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        Entry entry{i, i, m_lines[i].text};
        while (entry.last + 1 < m_lines.size() && ContinuesOnNextLine(entry.text)) {
            ++entry.last;
            entry.text += QStringLiteral("\n") + m_lines[entry.last].text;
        }
        entries.append(entry);
        i = entry.last;
    }
    return entries;
}

bool RegDocument::HasKey(const QString& keyPath) const
{
    for (const Line& line : m_lines) {
        const std::optional<QString> key = KeyOfHeader(line.text);
        if (key && SameKey(*key, keyPath))
            return true;
    }
    return false;
}

void RegDocument::AddKey(const QString& keyPath)
{
    if (m_lines.isEmpty()) {
        InsertLine(0, kFormatHeader);
    } else {
        EnsureLastLineEnds();
    }
    InsertLine(m_lines.size(), QString());
    InsertLine(m_lines.size(), QStringLiteral("[") + keyPath + QStringLiteral("]"));
}

std::optional<RegValueLine> RegDocument::Find(const QString& keyPath, const QString& name) const
{
    std::optional<RegValueLine> found;
    bool inKey = false;
    for (const Entry& entry : Entries()) {
        if (const std::optional<QString> key = KeyOfHeader(entry.text)) {
            inKey = SameKey(*key, keyPath);
            continue;
        }
        if (!inKey)
            continue;
        std::optional<RegValueLine> value = ParseValueLine(entry.text);
        if (!value || QString::compare(value->name, name, Qt::CaseInsensitive) != 0)
            continue;
        // A deletion line takes back what came before; an unreadable line changes nothing.
        if (value->kind == RegValueLine::Kind::Value)
            found = std::move(value);
        else if (value->kind == RegValueLine::Kind::Deletion)
            found.reset();
    }
    return found;
}

void RegDocument::SetValue(const QString& keyPath, const QString& name, const QString& dataText)
{
    std::optional<Entry> target;
    QString targetNameToken;
    qsizetype insertAt = -1;
    bool inKey = false;
    for (const Entry& entry : Entries()) {
        if (const std::optional<QString> key = KeyOfHeader(entry.text)) {
            inKey = SameKey(*key, keyPath);
            if (inKey)
                insertAt = entry.last + 1;
            continue;
        }
        if (!inKey)
            continue;
        const QStringView trimmed = Trimmed(entry.text);
        if (!trimmed.isEmpty() && !trimmed.startsWith(u';'))
            insertAt = entry.last + 1;
        const std::optional<RegValueLine> value = ParseValueLine(entry.text);
        if (value && QString::compare(value->name, name, Qt::CaseInsensitive) == 0) {
            target = entry;
            targetNameToken = value->nameToken;
        }
    }

    if (target) {
        // The registry keeps a value's spelling when it is set again.
        Line line = MakeLine(targetNameToken + QStringLiteral("=") + dataText);
        const Line& old = m_lines[target->last];
        if (!old.hasBreak) {
            line.raw = Encode(line.text);
            line.hasBreak = false;
        }
        m_lines.remove(target->first, target->last - target->first + 1);
        m_lines.insert(target->first, line);
        return;
    }
    if (insertAt < 0) {
        AddKey(keyPath);
        insertAt = m_lines.size();
    }
    InsertLine(insertAt, QuoteValueName(name) + QStringLiteral("=") + dataText);
}
