/*
 * Reads lists that earlier runs printed and adds their addresses, counts and first places to one
 * result list. addList cuts the bytes of a descriptor into lines, or into whole records where a
 * quoted CSV field spans lines; takeKind settles the format from the first line that is not blank,
 * and addLine parses the lines in that format. The format is shared by all lists: the first one
 * fixes it, and a list of another kind is refused. A line is checked whole before it touches
 * m_list, but lines merged before a bad one stay there.
 */
#include "cli/ListMerger.h"

#include "core/results/AddressIndex.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Without a line end, as addList takes off LF and CR before the comparison. It must match what
// listHeader writes, or a CSV list would be taken for a plain one.
constexpr std::string_view kCsvHeader = "address,count,input,line,column";

// An address as a run prints one: four numbers of one to three digits up to
// 255 (leading zeros allowed, as without --canonical), and its plain value.
bool parseAddress(std::string_view text, std::optional<uint32_t>& plainValue)
{
    plainValue = AddressIndex::plainAddressValue(text);
    if (plainValue)
        return true;
    int parts = 0;
    std::size_t i = 0;
    // The <= lets the loop run once more at the end of the text, where a missing number shows as
    // no digits: 1.2.3. and an empty text fail that way.
    while (i <= text.size()) {
        std::size_t digits = 0;
        unsigned number = 0;
        // A fourth digit is still read, so that 1234 fails for its length; stopping there also
        // keeps number from overflowing.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            number = number * 10 + unsigned(text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 3 || number > 255)
            return false;
        ++parts;
        if (i == text.size())
            return parts == 4;
        if (text[i] != '.' || parts == 4)
            return false;
        ++i;
    }
    return false;
}

// A whole number from 1 on, digits only.
bool parseCount(std::string_view text, std::uint64_t& n)
{
    if (text.empty() || text.size() > 20
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // Twenty digits can still exceed 64 bits: from_chars then reports an error and the text is
    // refused. Refusing 0 as well lets callers take 1 off a line or column without wrapping.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error == std::errc() && end == text.data() + text.size() && n > 0;
}

// U+20AC, for one, becomes E2 82 AC: the top 4 bits, then 6 and 6. parseJsonString passes no
// surrogates.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | c >> 6));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | c >> 12));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | c >> 18));
        out.push_back(char(0x80 | (c >> 12 & 0x3F)));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

bool hexUnit(std::string_view text, std::size_t at, char32_t& unit)
{
    if (at + 4 > text.size())
        return false;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 4, value, 16);
    unit = value;
    // from_chars stops at the first character that is no hex digit, so the end must be tested too:
    // 00g1 would otherwise pass as 0.
    return error == std::errc() && end == text.data() + at + 4;
}

// The JSON string that starts at text[at] (its opening quote) as the bytes
// that were written: \u00XX gives the byte XX back (how a name that is no
// UTF-8 is written), any other escape its character in UTF-8. at moves past
// the closing quote.
bool parseJsonString(std::string_view text, std::size_t& at, std::string& bytes)
{
    // On failure at stays where it was, but bytes may hold the part read so far.
    bytes.clear();
    if (at >= text.size() || text[at] != '"')
        return false;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            at = i + 1;
            return true;
        }
        // JSON allows control characters in a string only as escapes.
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
        if (c != '\\') {
            bytes.push_back(c);
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case '"':
        case '\\':
        case '/':
            bytes.push_back(text[i]);
            break;
        case 'b':
            bytes.push_back('\b');
            break;
        case 'f':
            bytes.push_back('\f');
            break;
        case 'n':
            bytes.push_back('\n');
            break;
        case 'r':
            bytes.push_back('\r');
            break;
        case 't':
            bytes.push_back('\t');
            break;
        case 'u': {
            char32_t unit = 0;
            if (!hexUnit(text, i + 1, unit))
                return false;
            // i now stands on the last hex digit; the loop's own step moves past it.
            i += 4;
            if (unit < 0x100) {
                bytes.push_back(char(unit));
            } else if (unit >= 0xD800 && unit < 0xDC00) {
                char32_t low = 0;
                // A high surrogate counts only with a low one escaped right after it: the
                // backslash is at i + 1, the u at i + 2, the digits from i + 3 to i + 6.
                if (i + 6 >= text.size() || text[i + 1] != '\\' || text[i + 2] != 'u' || !hexUnit(text, i + 3, low)
                    || low < 0xDC00 || low >= 0xE000)
                    return false;
                i += 6;
                appendUtf8(bytes, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            } else if (unit >= 0xDC00 && unit < 0xE000) {
                // A low surrogate with no high one before it is no character.
                return false;
            } else {
                appendUtf8(bytes, unit);
            }
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

// text[at...] starts with literal: at moves past it.
bool take(std::string_view text, std::size_t& at, std::string_view literal)
{
    // at may be at most text.size(), as substr throws beyond it.
    if (text.substr(at, literal.size()) != literal)
        return false;
    at += literal.size();
    return true;
}

// The digits at text[at...] as a count from 1: at moves past them.
bool takeNumber(std::string_view text, std::size_t& at, std::uint64_t& n)
{
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    // With no digit at at, the empty text is refused by parseCount and at stays.
    if (!parseCount(text.substr(at, end - at), n))
        return false;
    at = end;
    return true;
}

// The fields of one CSV record (RFC 4180), quotes taken off.
bool splitCsv(std::string_view record, std::vector<std::string>& fields)
{
    fields.clear();
    std::size_t i = 0;
    for (;;) {
        std::string& field = fields.emplace_back();
        if (i < record.size() && record[i] == '"') {
            for (++i;; ++i) {
                if (i >= record.size())
                    return false;
                if (record[i] == '"') {
                    // Two quotes in a row stand for one in the field, a single one closes it:
                    // "a""b" gives a"b.
                    if (i + 1 < record.size() && record[i + 1] == '"') {
                        field.push_back('"');
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(record[i]);
            }
        } else {
            while (i < record.size() && record[i] != ',') {
                // These may stand in a quoted field only. The CR of the record's own line end is
                // already off.
                if (record[i] == '"' || record[i] == '\r' || record[i] == '\n')
                    return false;
                field.push_back(record[i++]);
            }
        }
        // After a field comes the end or a comma, so text behind a closing quote is refused. A
        // comma at the very end opens one more, empty field.
        if (i == record.size())
            return true;
        if (record[i] != ',')
            return false;
        ++i;
    }
}

// Worded to fit both of addList's kinds of message: after "holds" and after "not a line of".
const char* kindName(ListFormat format)
{
    switch (format) {
    case ListFormat::Lines:
        return "a plain list";
    case ListFormat::Counts:
        return "a --count list";
    case ListFormat::Json:
        return "a --json list";
    case ListFormat::Csv:
        return "a --csv list";
    }
    return "";
}

} // namespace

QString ListMerger::takeKind(std::string_view firstLine, const QString& name, qint64 lineNumber, bool& header)
{
    ListFormat kind = ListFormat::Lines;
    // The brace is looked for before the tab, so a Json record with tabs as blanks is not taken
    // for a Counts line. What fits none of the tests counts as a plain list and is left to addLine
    // to refuse.
    header = firstLine == kCsvHeader;
    if (header)
        kind = ListFormat::Csv;
    else if (firstLine.starts_with('{'))
        kind = ListFormat::Json;
    else if (firstLine.find('\t') != std::string_view::npos)
        kind = ListFormat::Counts;
    if (m_format && *m_format != kind) {
        return QStringLiteral("%1:%2: %3, but %4 holds %5; lists of one kind only can be merged")
            .arg(name)
            .arg(lineNumber)
            .arg(QLatin1String(kindName(kind)), m_formatFrom, QLatin1String(kindName(*m_format)));
    }
    if (!m_format) {
        m_format = kind;
        m_formatFrom = name;
        // Done before the first address is added: the list stores first finds by position, so each
        // address must have one from the start.
        if (kind == ListFormat::Json || kind == ListFormat::Csv)
            m_list.keepPlaces();
    }
    return {};
}

bool ListMerger::addJson(std::string_view line)
{
    // The records as quillon-cli writes them, read directly ...
    std::size_t at = 0;
    std::uint64_t count = 0;
    std::uint64_t lineNumber = 0;
    std::uint64_t column = 0;
    if (take(line, at, "{\"address\":\"")) {
        const std::size_t end = line.find('"', at);
        const std::string_view address = end == std::string_view::npos ? std::string_view() : line.substr(at, end - at);
        // end may be npos here; the condition below tests that first, so take is not called with
        // such an at.
        at = end;
        std::optional<uint32_t> value;
        if (end != std::string_view::npos && parseAddress(address, value) && take(line, at, "\",\"count\":")
            && takeNumber(line, at, count) && take(line, at, ",\"first\":{\"input\":")
            && parseJsonString(line, at, m_scratch) && take(line, at, ",\"line\":") && takeNumber(line, at, lineNumber)
            && take(line, at, ",\"column\":") && takeNumber(line, at, column) && take(line, at, "}}")
            && at == line.size()) {
            // The input and the place come before addFinds, which reads them when it appends a new
            // address. For an address already in the list only the count grows, and its earlier
            // place stays.
            m_list.beginInput(QByteArray(m_scratch.data(), qsizetype(m_scratch.size())));
            m_list.setNextPlace({lineNumber - 1, column - 1});
            m_list.addFinds(address, value, count);
            return true;
        }
    }
    // ... and any other writing of them (blanks, other key order) through a JSON reader.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(line.data(), qsizetype(line.size())));
    // A line that is no JSON object gives an empty object, so the reads below yield defaults: an
    // empty address and zeros, which the test after them refuses. toInteger also gives 0 for a
    // fraction.
    const QJsonObject object = document.object();
    const QJsonObject first = object.value(QStringLiteral("first")).toObject();
    const QByteArray address = object.value(QStringLiteral("address")).toString().toLatin1();
    const qint64 n = object.value(QStringLiteral("count")).toInteger();
    const qint64 l = first.value(QStringLiteral("line")).toInteger();
    const qint64 c = first.value(QStringLiteral("column")).toInteger();
    std::optional<uint32_t> value;
    const std::string_view text(address.constData(), std::size_t(address.size()));
    if (!document.isObject() || !first.value(QStringLiteral("input")).isString() || n < 1 || l < 1 || c < 1
        || !parseAddress(text, value))
        return false;
    m_list.beginInput(first.value(QStringLiteral("input")).toString().toUtf8());
    m_list.setNextPlace({std::uint64_t(l - 1), std::uint64_t(c - 1)});
    m_list.addFinds(text, value, std::uint64_t(n));
    return true;
}

bool ListMerger::addCsv(std::string_view record)
{
    std::uint64_t count = 0;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    std::optional<uint32_t> value;
    std::vector<std::string>& fields = m_fields;
    // The number of fields is tested before any is indexed. fields[2], the input, may be any text,
    // even empty.
    if (!splitCsv(record, fields) || fields.size() != 5 || !parseAddress(fields[0], value)
        || !parseCount(fields[1], count) || !parseCount(fields[3], line) || !parseCount(fields[4], column))
        return false;
    m_list.beginInput(QByteArray(fields[2].data(), qsizetype(fields[2].size())));
    m_list.setNextPlace({line - 1, column - 1});
    m_list.addFinds(fields[0], value, count);
    return true;
}

// Needs m_format set, which takeKind does on the first line that is not blank.
bool ListMerger::addLine(std::string_view line)
{
    std::optional<uint32_t> value;
    switch (*m_format) {
    case ListFormat::Lines:
        if (!parseAddress(line, value))
            return false;
        // A plain line carries no count and is one find, so an address in two plain lists ends
        // with 2.
        m_list.addFinds(line, value, 1);
        return true;
    case ListFormat::Counts: {
        const std::size_t tab = line.find('\t');
        std::uint64_t count = 0;
        // Only the first tab parts the line; a second one is left in the count and refused there
        // as no digit.
        if (tab == std::string_view::npos || !parseAddress(line.substr(0, tab), value)
            || !parseCount(line.substr(tab + 1), count))
            return false;
        m_list.addFinds(line.substr(0, tab), value, count);
        return true;
    }
    case ListFormat::Json:
        return addJson(line);
    case ListFormat::Csv:
        // Lists one after another in one file (the outputs of parallel -k) each begin with the header.
        return line == kCsvHeader || addCsv(line);
    }
    return false;
}

// Returns the problem as text, or an empty string when the whole list was merged. fd is read to
// its end and left open for the caller.
QString ListMerger::addList(const QString& name, int fd)
{
    std::vector<char> buffer(std::size_t(1) << 20);
    std::size_t held = 0;  // bytes in buffer
    std::size_t start = 0; // where the next line starts
    qint64 lineNumber = 0; // of the last line taken
    bool first = true;     // no line of this list taken yet
    std::string record;    // CSV: a record whose quoted field goes on in the next line
    qint64 recordLine = 0; // where it started
    bool ended = false;
    while (!ended) {
        // Room for more: what is left moves to the front, and a line longer than the buffer grows it.
        if (start > 0) {
            std::memmove(buffer.data(), buffer.data() + start, held - start);
            held -= start;
            start = 0;
        }
        // Still full after the move: one unfinished line fills the buffer.
        if (held == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t n = ::read(fd, buffer.data() + held, buffer.size() - held);
        if (n < 0) {
            // Interrupted by a signal before any byte came: nothing is lost, so read again.
            if (errno == EINTR)
                continue;
            return name + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        }
        if (n == 0) {
            ended = true;
            // Nothing left over means the last line had its LF. Otherwise one is added, so that
            // the loop below takes the rest as a line like any other.
            if (held == 0)
                break;
            buffer.insert(buffer.begin() + std::ptrdiff_t(held), '\n'); // the last line, without its LF
            ++held;
        } else {
            held += std::size_t(n);
        }
        for (;;) {
            const char* from = buffer.data() + start;
            const void* lf = std::memchr(from, '\n', held - start);
            if (!lf)
                break;
            std::string_view line(from, std::size_t(static_cast<const char*>(lf) - from));
            // line still points into buffer, which stays unmoved until the inner loop has used up
            // its full lines.
            start += line.size() + 1;
            ++lineNumber;
            // The first line is left out, as it is the header or not CSV at all.
            if (m_format == ListFormat::Csv && !first) {
                // A quoted field may hold line ends: the record goes on until its quotes pair up.
                if (!record.empty()) {
                    record.append(line).push_back('\n');
                    if (std::count(record.begin(), record.end(), '"') % 2 != 0)
                        continue;
                    // The LF put between lines belongs to the field, the one after the last line
                    // does not.
                    record.pop_back();
                    line = record;
                } else if (std::count(line.begin(), line.end(), '"') % 2 != 0) {
                    record.assign(line).push_back('\n');
                    recordLine = lineNumber;
                    continue;
                } else {
                    recordLine = lineNumber;
                }
            } else {
                recordLine = lineNumber;
            }
            // Follows the joining, so a CR before a line end inside a quoted field is kept.
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            if (line.empty() && record.empty())
                continue; // a blank line holds nothing to merge
            if (first) {
                first = false;
                bool header = false;
                if (const QString problem = takeKind(line, name, lineNumber, header); !problem.isEmpty())
                    return problem;
                if (header)
                    continue;
            }
            const bool ok = addLine(line);
            // Cleared only now, as line may be a view of record; left filled, it would draw the
            // next line into this record.
            record.clear();
            if (!ok) {
                // A joined record is reported at the line where it began, not where it ended.
                return QStringLiteral("%1:%2: not a line of %3")
                    .arg(name)
                    .arg(recordLine)
                    .arg(QLatin1String(kindName(*m_format)));
            }
        }
    }
    // The input ended while quotes were still odd.
    if (!record.empty())
        return QStringLiteral("%1:%2: a quoted field that does not end").arg(name).arg(recordLine);
    return {};
}
