#include "settings/RegDocument.h"

#include "core/input/TextFileReader.h"

#include <algorithm>
#include <cstring>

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
    doc.m_markLength = mark.markLength;
    doc.m_bytes = bytes;
    doc.Index(doc.m_markLength, bytes.size());
    return doc;
}

// Lines are cut at LF, in code units of the file's encoding counted from the
// end of the mark, keeping every byte: an odd last byte of UTF-16 stays in the
// last line.

char16_t RegDocument::UnitAt(qsizetype offset) const
{
    const auto byte = [this](qsizetype at) { return char16_t(static_cast<unsigned char>(m_bytes[at])); };
    switch (m_encoding) {
    case Encoding::Utf8:
        return byte(offset);
    case Encoding::Utf16LE:
        return char16_t(byte(offset) | (byte(offset + 1) << 8));
    case Encoding::Utf16BE:
        return char16_t((byte(offset) << 8) | byte(offset + 1));
    }
    return 0;
}

bool RegDocument::IsLineFeedAt(qsizetype offset) const
{
    return offset >= m_markLength && offset + Unit() <= m_bytes.size() && (offset - m_markLength) % Unit() == 0
           && UnitAt(offset) == u'\n';
}

// Just past the line break of the line that starts at start, or the end of the file.
qsizetype RegDocument::LineEnd(qsizetype start) const
{
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    // Where the byte '\n' sits within a line-feed unit.
    const qsizetype low = m_encoding == Encoding::Utf16BE ? 1 : 0;
    for (qsizetype from = start + low; from < size;) {
        const void* hit = std::memchr(data + from, '\n', std::size_t(size - from));
        if (!hit)
            break;
        const qsizetype at = static_cast<const char*>(hit) - data;
        if (IsLineFeedAt(at - low))
            return at - low + Unit();
        from = at + 1;
    }
    return size;
}

// The start of the line that holds offset (offset itself when a line starts there).
qsizetype RegDocument::LineStart(qsizetype offset) const
{
    if (m_encoding == Encoding::Utf8) {
        const char* data = m_bytes.constData();
        const void* hit = ::memrchr(data + m_markLength, '\n', std::size_t(offset - m_markLength));
        return hit ? static_cast<const char*>(hit) - data + 1 : m_markLength;
    }
    qsizetype at = offset - (offset - m_markLength) % Unit();
    while (at > m_markLength) {
        if (IsLineFeedAt(at - Unit()))
            return at;
        at -= Unit();
    }
    return m_markLength;
}

// False for a line that is blank or a comment; such a line can be no key
// header, no value and no place after which a new value goes. Most lines are
// decided on their first bytes without being decoded.
bool RegDocument::MayMatter(qsizetype begin, qsizetype end) const
{
    for (qsizetype at = begin; at + Unit() <= end; at += Unit()) {
        const char16_t c = UnitAt(at);
        if (c == u' ' || (c >= u'\t' && c <= u'\r'))
            continue;
        if (c == u';')
            return false;
        if (c < 0x80)
            return true;
        // Other white space is known only once decoded.
        const QString text = LineText(begin, end);
        const QStringView trimmed = Trimmed(text);
        return !trimmed.isEmpty() && !trimmed.startsWith(u';');
    }
    return false;
}

QString RegDocument::LineText(qsizetype begin, qsizetype end) const
{
    QString text = Decode(QByteArrayView(m_bytes).sliced(begin, end - begin));
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

// Indexes the lines that start in [from, until), and the lines that continue
// the last of them; from is a line start that no entry reaches over. Returns
// the end of the last line read.
qsizetype RegDocument::Index(qsizetype from, qsizetype until)
{
    const qsizetype size = m_bytes.size();
    qsizetype at = from;
    while (at < until && at < size) {
        qsizetype end = LineEnd(at);
        if (!MayMatter(at, end)) {
            at = end;
            continue;
        }
        Entry entry;
        entry.begin = at;
        QString text = LineText(at, end);
        while (end < size && ContinuesOnNextLine(text)) {
            const qsizetype next = LineEnd(end);
            const QString line = LineText(end, next);
            if (const std::optional<QString> key = KeyOfHeader(line))
                entry.keysWithin.append(*key);
            text += QStringLiteral("\n") + line;
            end = next;
        }
        entry.end = end;
        entry.hasBreak = IsLineFeedAt(end - Unit());
        entry.open = end == size && ContinuesOnNextLine(text);
        entry.key = KeyOfHeader(text);
        if (!entry.key)
            entry.value = ParseValueLine(text);
        m_entries.append(std::move(entry));
        at = end;
    }
    return at;
}

// Replaces the bytes [begin, end) and indexes again what that can change:
// the lines from the one that holds begin to the end of the new bytes, and
// the whole rest when the change reaches further (a continued value).
void RegDocument::Replace(qsizetype begin, qsizetype end, const QByteArray& replacement)
{
    const qsizetype delta = replacement.size() - (end - begin);
    qsizetype from = LineStart(begin);
    auto keepEnd =
        std::partition_point(m_entries.begin(), m_entries.end(), [from](const Entry& e) { return e.end <= from; });
    if (keepEnd != m_entries.end() && keepEnd->begin < from) {
        from = keepEnd->begin;
    } else if (keepEnd != m_entries.begin() && (keepEnd - 1)->end == from && (keepEnd - 1)->open) {
        --keepEnd; // the new lines may continue it
        from = keepEnd->begin;
    }
    const qsizetype keep = keepEnd - m_entries.begin();

    // The entries after end stay as they are, moved, when end is a line start
    // that no entry reaches over: indexing from there gives them again.
    const auto tailBegin =
        std::partition_point(m_entries.begin(), m_entries.end(), [end](const Entry& e) { return e.begin < end; });
    const bool atLineStart = end == m_bytes.size() || LineStart(end) == end;
    const bool tailKept = atLineStart && (tailBegin == m_entries.begin() || (tailBegin - 1)->end <= end);
    QList<Entry> tail;
    if (tailKept)
        tail = QList<Entry>(tailBegin, m_entries.end());

    m_bytes.replace(begin, end - begin, replacement);
    m_entries.remove(keep, m_entries.size() - keep);
    const qsizetype until = end + delta;
    const qsizetype stop = Index(from, until);
    if (tailKept && stop == until) {
        for (Entry& entry : tail) {
            entry.begin += delta;
            entry.end += delta;
        }
        m_entries.append(std::move(tail));
    } else {
        Index(stop, m_bytes.size());
    }
}

QString RegDocument::Decode(QByteArrayView raw) const
{
    if (m_encoding == Encoding::Utf8)
        return QString::fromUtf8(raw);
    QString text;
    text.reserve(raw.size() / 2);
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
    bytes.reserve(text.size() * 2);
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
    // New lines follow the file's own line breaks (those of its first line,
    // the first that has one); CR LF for a new file.
    const qsizetype end = LineEnd(m_markLength);
    if (!IsLineFeedAt(end - Unit()))
        return QStringLiteral("\r\n");
    const qsizetype before = end - 2 * Unit();
    return before >= m_markLength && UnitAt(before) == u'\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

QByteArray RegDocument::MakeLine(const QString& text) const
{
    return Encode(text + NewLineText());
}

void RegDocument::EnsureLastLineEnds()
{
    const qsizetype size = m_bytes.size();
    if (size == m_markLength || IsLineFeedAt(size - Unit()))
        return;
    QByteArray ending;
    // An odd byte left at the end of UTF-16 text would shift every unit after it.
    if (m_encoding != Encoding::Utf8 && (size - m_markLength) % 2 != 0)
        ending.append('\0');
    ending += Encode(NewLineText());
    Replace(size, size, ending);
}

void RegDocument::InsertLine(qsizetype offset, const QString& text)
{
    if (offset == m_bytes.size()) {
        EnsureLastLineEnds();
        // A value that asks for one more line at the end of the file would
        // take the new line in; a blank line ends it and leaves its data as it is.
        if (!m_entries.isEmpty() && m_entries.last().open)
            Replace(m_bytes.size(), m_bytes.size(), Encode(NewLineText()));
        offset = m_bytes.size();
    }
    Replace(offset, offset, MakeLine(text));
}

std::optional<QString> RegDocument::KeyOfHeader(QStringView text)
{
    const QStringView t = Trimmed(text);
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return std::nullopt;
    return t.sliced(1, t.size() - 2).toString();
}

bool RegDocument::HasKey(const QString& keyPath) const
{
    // Any header line counts here, also one that a continued value swallowed.
    const auto names = [&](const QString& key) { return SameKey(key, keyPath); };
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return (e.key && names(*e.key)) || std::any_of(e.keysWithin.begin(), e.keysWithin.end(), names);
    });
}

void RegDocument::AddKey(const QString& keyPath)
{
    if (m_bytes.size() == m_markLength)
        InsertLine(m_bytes.size(), kFormatHeader);
    else
        EnsureLastLineEnds();
    InsertLine(m_bytes.size(), QString());
    InsertLine(m_bytes.size(), QStringLiteral("[") + keyPath + QStringLiteral("]"));
}

std::optional<RegValueLine> RegDocument::Find(const QString& keyPath, const QString& name) const
{
    std::optional<RegValueLine> found;
    bool inKey = false;
    for (const Entry& entry : m_entries) {
        if (entry.key) {
            inKey = SameKey(*entry.key, keyPath);
            continue;
        }
        if (!inKey || !entry.value || QString::compare(entry.value->name, name, Qt::CaseInsensitive) != 0)
            continue;
        // A deletion line takes back what came before; an unreadable line changes nothing.
        if (entry.value->kind == RegValueLine::Kind::Value)
            found = entry.value;
        else if (entry.value->kind == RegValueLine::Kind::Deletion)
            found.reset();
    }
    return found;
}

void RegDocument::SetValue(const QString& keyPath, const QString& name, const QString& dataText)
{
    qsizetype target = -1;
    QString targetNameToken;
    qsizetype insertAt = -1;
    bool inKey = false;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (entry.key) {
            inKey = SameKey(*entry.key, keyPath);
            if (inKey)
                insertAt = entry.end;
            continue;
        }
        if (!inKey)
            continue;
        // Every entry is a line that is neither blank nor a comment.
        insertAt = entry.end;
        if (entry.value && QString::compare(entry.value->name, name, Qt::CaseInsensitive) == 0) {
            target = i;
            targetNameToken = entry.value->nameToken;
        }
    }

    if (target >= 0) {
        // The registry keeps a value's spelling when it is set again.
        const Entry old = m_entries[target];
        const QString text = targetNameToken + QStringLiteral("=") + dataText;
        Replace(old.begin, old.end, old.hasBreak ? MakeLine(text) : Encode(text));
        return;
    }
    if (insertAt < 0) {
        AddKey(keyPath);
        insertAt = m_bytes.size();
    }
    InsertLine(insertAt, QuoteValueName(name) + QStringLiteral("=") + dataText);
}
