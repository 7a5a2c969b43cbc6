#include "settings/RegDocument.h"

#include "core/input/TextFileReader.h"

#include <algorithm>
#include <cstring>

namespace {

const QString kFormatHeader = QStringLiteral("Windows Registry Editor Version 5.00");

QStringView trimmedOf(QStringView text)
{
    return text.trimmed();
}

QString normalKey(QStringView key)
{
    QStringView k = trimmedOf(key);
    while (k.endsWith(u'\\'))
        k.chop(1);
    return k.toString();
}

bool sameKey(const QString& a, const QString& b)
{
    return QString::compare(normalKey(a), normalKey(b), Qt::CaseInsensitive) == 0;
}

} // namespace

RegDocument RegDocument::fromBytes(const QByteArray& bytes)
{
    RegDocument doc;
    const TextEncodingMark mark = detectEncoding(QByteArrayView(bytes).first(qMin<qsizetype>(3, bytes.size())));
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
    doc.index(doc.m_markLength, bytes.size());
    return doc;
}

// Lines are cut at LF, in code units of the file's encoding counted from the
// end of the mark, keeping every byte: an odd last byte of UTF-16 stays in the
// last line.

char16_t RegDocument::unitAt(qsizetype offset) const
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

bool RegDocument::isLineFeedAt(qsizetype offset) const
{
    return offset >= m_markLength && offset + unit() <= m_bytes.size() && (offset - m_markLength) % unit() == 0
           && unitAt(offset) == u'\n';
}

// Just past the line break of the line that starts at start, or the end of the file.
qsizetype RegDocument::lineEnd(qsizetype start) const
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
        if (isLineFeedAt(at - low))
            return at - low + unit();
        from = at + 1;
    }
    return size;
}

// The start of the line that holds offset (offset itself when a line starts there).
qsizetype RegDocument::lineStart(qsizetype offset) const
{
    if (m_encoding == Encoding::Utf8) {
        const char* data = m_bytes.constData();
        const void* hit = ::memrchr(data + m_markLength, '\n', std::size_t(offset - m_markLength));
        return hit ? static_cast<const char*>(hit) - data + 1 : m_markLength;
    }
    qsizetype at = offset - (offset - m_markLength) % unit();
    while (at > m_markLength) {
        if (isLineFeedAt(at - unit()))
            return at;
        at -= unit();
    }
    return m_markLength;
}

// False for a line that is blank or a comment; such a line can be no key
// header, no value and no place after which a new value goes. Most lines are
// decided on their first bytes without being decoded.
bool RegDocument::mayMatter(qsizetype begin, qsizetype end) const
{
    for (qsizetype at = begin; at + unit() <= end; at += unit()) {
        const char16_t c = unitAt(at);
        if (c == u' ' || (c >= u'\t' && c <= u'\r'))
            continue;
        if (c == u';')
            return false;
        if (c < 0x80)
            return true;
        // Other white space is known only once decoded.
        const QString text = lineText(begin, end);
        const QStringView trimmed = trimmedOf(text);
        return !trimmed.isEmpty() && !trimmed.startsWith(u';');
    }
    return false;
}

QString RegDocument::lineText(qsizetype begin, qsizetype end) const
{
    QString text = decode(QByteArrayView(m_bytes).sliced(begin, end - begin));
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

// Indexes the lines that start in [from, until), and the lines that continue
// the last of them; from is a line start that no entry reaches over. Returns
// the end of the last line read.
qsizetype RegDocument::index(qsizetype from, qsizetype until)
{
    const qsizetype size = m_bytes.size();
    qsizetype at = from;
    while (at < until && at < size) {
        qsizetype end = lineEnd(at);
        if (!mayMatter(at, end)) {
            at = end;
            continue;
        }
        Entry entry;
        entry.begin = at;
        QString text = lineText(at, end);
        while (end < size && continuesOnNextLine(text)) {
            const qsizetype next = lineEnd(end);
            const QString line = lineText(end, next);
            if (const std::optional<QString> key = keyOfHeader(line))
                entry.keysWithin.append(*key);
            text += QStringLiteral("\n") + line;
            end = next;
        }
        entry.end = end;
        entry.hasBreak = isLineFeedAt(end - unit());
        entry.open = end == size && continuesOnNextLine(text);
        entry.key = keyOfHeader(text);
        if (!entry.key)
            entry.value = parseValueLine(text);
        m_entries.append(std::move(entry));
        at = end;
    }
    return at;
}

// Replaces the bytes [begin, end) and indexes again what that can change:
// the lines from the one that holds begin to the end of the new bytes, and
// the whole rest when the change reaches further (a continued value).
void RegDocument::replace(qsizetype begin, qsizetype end, const QByteArray& replacement)
{
    const qsizetype delta = replacement.size() - (end - begin);
    qsizetype from = lineStart(begin);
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
    const bool atLineStart = end == m_bytes.size() || lineStart(end) == end;
    const bool tailKept = atLineStart && (tailBegin == m_entries.begin() || (tailBegin - 1)->end <= end);
    QList<Entry> tail;
    if (tailKept)
        tail = QList<Entry>(tailBegin, m_entries.end());

    m_bytes.replace(begin, end - begin, replacement);
    m_entries.remove(keep, m_entries.size() - keep);
    const qsizetype until = end + delta;
    const qsizetype stop = index(from, until);
    if (tailKept && stop == until) {
        for (Entry& entry : tail) {
            entry.begin += delta;
            entry.end += delta;
        }
        m_entries.append(std::move(tail));
    } else {
        index(stop, m_bytes.size());
    }
}

QString RegDocument::decode(QByteArrayView raw) const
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

QByteArray RegDocument::encode(const QString& text) const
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

QString RegDocument::newLineText() const
{
    // New lines follow the file's own line breaks (those of its first line,
    // the first that has one); CR LF for a new file.
    const qsizetype end = lineEnd(m_markLength);
    if (!isLineFeedAt(end - unit()))
        return QStringLiteral("\r\n");
    const qsizetype before = end - 2 * unit();
    return before >= m_markLength && unitAt(before) == u'\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

QByteArray RegDocument::makeLine(const QString& text) const
{
    return encode(text + newLineText());
}

void RegDocument::ensureLastLineEnds()
{
    const qsizetype size = m_bytes.size();
    if (size == m_markLength || isLineFeedAt(size - unit()))
        return;
    QByteArray ending;
    // An odd byte left at the end of UTF-16 text would shift every unit after it.
    if (m_encoding != Encoding::Utf8 && (size - m_markLength) % 2 != 0)
        ending.append('\0');
    ending += encode(newLineText());
    replace(size, size, ending);
}

void RegDocument::insertLine(qsizetype offset, const QString& text)
{
    if (offset == m_bytes.size()) {
        ensureLastLineEnds();
        // A value that asks for one more line at the end of the file would
        // take the new line in; a blank line ends it and leaves its data as it is.
        if (!m_entries.isEmpty() && m_entries.last().open)
            replace(m_bytes.size(), m_bytes.size(), encode(newLineText()));
        offset = m_bytes.size();
    }
    replace(offset, offset, makeLine(text));
}

std::optional<QString> RegDocument::keyOfHeader(QStringView text)
{
    const QStringView t = trimmedOf(text);
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return std::nullopt;
    return t.sliced(1, t.size() - 2).toString();
}

bool RegDocument::hasKey(const QString& keyPath) const
{
    // Any header line counts here, also one that a continued value swallowed.
    const auto names = [&](const QString& key) { return sameKey(key, keyPath); };
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return (e.key && names(*e.key)) || std::any_of(e.keysWithin.begin(), e.keysWithin.end(), names);
    });
}

void RegDocument::addKey(const QString& keyPath)
{
    if (m_bytes.size() == m_markLength)
        insertLine(m_bytes.size(), kFormatHeader);
    else
        ensureLastLineEnds();
    insertLine(m_bytes.size(), QString());
    insertLine(m_bytes.size(), QStringLiteral("[") + keyPath + QStringLiteral("]"));
}

std::optional<RegValueLine> RegDocument::find(const QString& keyPath, const QString& name) const
{
    std::optional<RegValueLine> found;
    bool inKey = false;
    for (const Entry& entry : m_entries) {
        if (entry.key) {
            inKey = sameKey(*entry.key, keyPath);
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

void RegDocument::setValue(const QString& keyPath, const QString& name, const QString& dataText)
{
    qsizetype target = -1;
    QString targetNameToken;
    qsizetype insertAt = -1;
    bool inKey = false;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (entry.key) {
            inKey = sameKey(*entry.key, keyPath);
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
        replace(old.begin, old.end, old.hasBreak ? makeLine(text) : encode(text));
        return;
    }
    if (insertAt < 0) {
        addKey(keyPath);
        insertAt = m_bytes.size();
    }
    insertLine(insertAt, quoteValueName(name) + QStringLiteral("=") + dataText);
}
