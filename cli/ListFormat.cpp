#include "cli/ListFormat.h"

#include <charconv>

namespace {

void appendNumber(std::string& out, std::uint64_t n)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// The length of the valid UTF-8 sequence at p (end - p > 0), or 0.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (std::size_t(end - p) < length || p[1] < low || p[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return length;
}

void appendEscape(std::string& out, unsigned value)
{
    static const char hex[] = "0123456789abcdef";
    out += "\\u00";
    out.push_back(hex[value >> 4 & 0xF]);
    out.push_back(hex[value & 0xF]);
}

// A CSV field, quoted when it holds a comma, a quote, CR or LF (quotes doubled).
void appendCsvField(std::string& out, const QByteArray& field)
{
    if (field.contains(',') || field.contains('"') || field.contains('\r') || field.contains('\n')) {
        out.push_back('"');
        for (const char c : field) {
            if (c == '"')
                out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    } else {
        out.append(field.constData(), std::size_t(field.size()));
    }
}

} // namespace

std::string inputField(ListFormat format, const QByteArray& name)
{
    std::string field;
    if (format == ListFormat::Json)
        appendJsonString(field, name);
    else if (format == ListFormat::Csv)
        appendCsvField(field, name);
    return field;
}

std::string_view listHeader(ListFormat format)
{
    return format == ListFormat::Csv ? std::string_view("address,count,input,line,column\r\n") : std::string_view();
}

void appendJsonString(std::string& out, const QByteArray& bytes)
{
    out.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out.push_back('\\');
                out.push_back(char(c));
            } else if (c < 0x20 || c == 0x7F) {
                appendEscape(out, c);
            } else {
                out.push_back(char(c));
            }
            ++p;
            continue;
        }
        const std::size_t length = utf8SequenceLength(p, end);
        if (length == 0) {
            appendEscape(out, c); // a byte of no character: its own value
            ++p;
        } else {
            out.append(reinterpret_cast<const char*>(p), length);
            p += length;
        }
    }
    out.push_back('"');
}

void appendListLine(std::string& out, ListFormat format, std::string_view address, std::uint64_t count,
                    const FirstFind& first)
{
    switch (format) {
    case ListFormat::Lines:
        out.append(address);
        out.push_back('\n');
        break;
    case ListFormat::Counts:
        out.append(address);
        out.push_back('\t');
        appendNumber(out, count);
        out.push_back('\n');
        break;
    case ListFormat::Json:
        out += "{\"address\":\"";
        out.append(address);
        out += "\",\"count\":";
        appendNumber(out, count);
        out += ",\"first\":{\"input\":";
        out.append(first.inputField);
        out += ",\"line\":";
        appendNumber(out, first.place.line + 1);
        out += ",\"column\":";
        appendNumber(out, first.place.column + 1);
        out += "}}\n";
        break;
    case ListFormat::Csv:
        out.append(address);
        out.push_back(',');
        appendNumber(out, count);
        out.push_back(',');
        out.append(first.inputField);
        out.push_back(',');
        appendNumber(out, first.place.line + 1);
        out.push_back(',');
        appendNumber(out, first.place.column + 1);
        out += "\r\n";
        break;
    }
}
