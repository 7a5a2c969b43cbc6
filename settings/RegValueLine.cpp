/*
 * Turns one line of registry export text into a name, a type number and data bytes, and builds the
 * quoted name and the dword text for writing. parseValueLine trims the line, lets
 * readNameAndEquals take the name and the "=", and hands the rest to parseData, which chooses the
 * data form by its prefix. A failure before the data gives no value at all, while a failure in the
 * data still gives the name, marked Malformed. The helpers share no state: a position passed by
 * reference moves forward through the text and counts only when the helper succeeds.
 */
#include "settings/RegValueLine.h"

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    // The begin bound matters for a text of blanks alone: both ends meet and the result is empty.
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// 1 to 8 hex digits as an unsigned 32-bit number.
std::optional<uint32_t> parseHex32(QStringView text)
{
    // Eight digits fill 32 bits exactly; a ninth would push the first out of the shift below.
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        // Each digit moves the earlier ones up four bits: "1F" goes from 1 to 16 + 15 = 31.
        value = (value << 4) | uint32_t(digit);
    }
    return value;
}

// Reads a quoted text starting at text[pos] == '"', with \\ and \" escapes.
// On success pos is just past the closing quote.
std::optional<QString> readQuoted(QStringView text, qsizetype& pos)
{
    QString out;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            pos = i + 1;
            return out;
        }
        // A backslash as the very last character is kept as it is, and the text then fails for
        // want of a closing quote.
        if (c == u'\\' && i + 1 < text.size())
            ++i; // the escaped character stands for itself
        out += text[i];
    }
    return std::nullopt;
}

// Comma-separated bytes of one or two hex digits; blanks and the joints of
// continued lines ("\" at a line's end) are ignored.
std::optional<QByteArray> parseHexBytes(QStringView text)
{
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (isBlank(c) || c == u'\\' || c == u'\r' || c == u'\n')
            continue;
        compact += c;
    }
    QByteArray bytes;
    // Splitting an empty text gives one empty part, which the loop would refuse, so "hex:" with no
    // bytes is answered here as valid empty data.
    if (compact.isEmpty())
        return bytes;
    const QList<QStringView> parts = QStringView(compact).split(u',');
    for (QStringView part : parts) {
        // A doubled or trailing comma leaves an empty part, which fails the whole list.
        if (part.isEmpty() || part.size() > 2)
            return std::nullopt;
        const std::optional<uint32_t> value = parseHex32(part);
        if (!value)
            return std::nullopt;
        bytes.append(char(*value));
    }
    return bytes;
}

QByteArray stringData(const QString& text)
{
    // The registry counts a string in UTF-16 units plus the terminating zero.
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        // Low byte first: "A" (0x0041) becomes 41 00, and with the final zero 41 00 00 00.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

// Type and data are set only once a form has been read completely. Kind is set here for a deletion
// alone; for the other forms the caller sets it.
bool parseData(QStringView data, RegValueLine& value)
{
    if (data == u"-") {
        value.kind = RegValueLine::Kind::Deletion;
        return true;
    }
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        const std::optional<QString> text = readQuoted(data, pos);
        // Only blanks may follow the closing quote.
        if (!text || !trimBlanks(data.sliced(pos)).isEmpty())
            return false;
        value.type = RegType::String;
        value.data = stringData(*text);
        return true;
    }
    if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        const std::optional<uint32_t> number = parseHex32(trimBlanks(data.sliced(6)));
        if (!number)
            return false;
        value.type = RegType::Dword;
        value.data = QByteArray(4, '\0');
        // Lowest byte first: dword:00000102 is stored as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            value.data[i] = char((*number >> (8 * i)) & 0xFF);
        return true;
    }
    if (!data.startsWith(u"hex", Qt::CaseInsensitive))
        return false;
    qsizetype pos = 3;
    uint32_t type = RegType::Binary;
    if (pos < data.size() && data[pos] == u'(') {
        const qsizetype close = data.indexOf(u')', pos);
        if (close < 0)
            return false;
        // The type number is hexadecimal too, so hex(b) means type 11; empty parentheses fail.
        const std::optional<uint32_t> number = parseHex32(data.sliced(pos + 1, close - pos - 1));
        if (!number)
            return false;
        type = *number;
        pos = close + 1;
    }
    if (pos >= data.size() || data[pos] != u':')
        return false;
    const std::optional<QByteArray> bytes = parseHexBytes(data.sliced(pos + 1));
    if (!bytes)
        return false;
    value.type = type;
    value.data = *bytes;
    return true;
}

} // namespace

namespace {

// Reads the name and the "=" of a value line; pos ends at the data.
bool readNameAndEquals(QStringView text, RegValueLine& value, qsizetype& pos)
{
    pos = 0;
    if (text.startsWith(u'@')) {
        pos = 1;
        value.nameToken = QStringLiteral("@");
    } else if (text.startsWith(u'"')) {
        const std::optional<QString> name = readQuoted(text, pos);
        if (!name)
            return false;
        value.name = *name;
        // readQuoted has left pos past the closing quote, so this keeps both quotes and the
        // escapes as written.
        value.nameToken = text.first(pos).toString();
    } else {
        return false;
    }
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos >= text.size() || text[pos] != u'=')
        return false;
    ++pos;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return true;
}

} // namespace

std::optional<RegValueLine> parseValueLine(QStringView line)
{
    const QStringView text = trimBlanks(line);
    RegValueLine value;
    qsizetype pos = 0;
    if (!readNameAndEquals(text, value, pos))
        return std::nullopt;
    if (!parseData(text.sliced(pos), value)) {
        value.kind = RegValueLine::Kind::Malformed;
        value.type = RegType::None;
        value.data.clear();
        return value;
    }
    // Kind starts as Malformed, so success has to be recorded, without overwriting a deletion.
    if (value.kind != RegValueLine::Kind::Deletion)
        value.kind = RegValueLine::Kind::Value;
    return value;
}

bool continuesOnNextLine(QStringView logicalLine)
{
    const QStringView text = trimBlanks(logicalLine);
    // Only blanks and tabs were trimmed, so the line must come without its line break for the
    // backslash to be seen.
    if (!text.endsWith(u'\\'))
        return false;
    RegValueLine value;
    qsizetype pos = 0;
    return readNameAndEquals(text, value, pos) && text.sliced(pos).startsWith(u"hex", Qt::CaseInsensitive);
}

// The reverse of readQuoted: a"b becomes "a\"b", which reads back as a"b.
QString quoteValueName(const QString& name)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : name) {
        if (c == u'\\' || c == u'"')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

QString dwordData(uint32_t value)
{
    // Padded with zeros to eight digits: 10 gives dword:0000000a.
    return QStringLiteral("dword:%1").arg(value, 8, 16, QLatin1Char('0'));
}
