/*
 * Turns an address, its count and its first find into one line of text in one of four formats,
 * through a raw pointer that the helpers take and return moved on. No write here checks for room:
 * a caller sizes its buffer with maxListLineLength before it calls writeListLine. Input names are
 * worked into fields by inputField beforehand, so a record only copies the finished bytes.
 */
#include "cli/ListFormat.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

// Returns the new end, so calls chain; out must have room for all of bytes.
char* put(char* out, std::string_view bytes)
{
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

// "00" to "99".
constexpr std::array<char, 200> digitPairs()
{
    // The pair for n sits at 2 * n: 47 is at 94 and 95.
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = char('0' + n / 10);
        pairs[2 * n + 1] = char('0' + n % 10);
    }
    return pairs;
}
constexpr std::array<char, 200> kDigitPairs = digitPairs();

// n of three digits or more. Below 10^8 (the lines of all but the largest
// inputs) in 32-bit steps of two digits, from the last.
[[gnu::noinline]] char* putLongNumber(char* out, std::uint64_t n)
{
    // A 64-bit value has at most 20 digits, so to_chars cannot run out of room here and its error
    // needs no check.
    if (n >= 100000000)
        return std::to_chars(out, out + 20, n).ptr;
    const std::size_t digits = n < 1000 ? 3 : n < 10000 ? 4 : n < 100000 ? 5 : n < 1000000 ? 6 : n < 10000000 ? 7 : 8;
    // Filled from the back, as the remainders give the last digits first: 12345 has five digits,
    // so 45 goes to 3 and 4, 23 to 1 and 2, and the 1 left over to 0.
    char* p = out + digits;
    auto v = std::uint32_t(n);
    while (v >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs.data() + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs.data() + 2 * v, 2);
    } else {
        *--p = char('0' + v);
    }
    return out + digits;
}

// out has room for 20 digits. Counts and columns are mostly one or two
// digits: those are written here, inline.
inline char* putNumber(char* out, std::uint64_t n)
{
    if (n < 10) {
        *out = char('0' + n);
        return out + 1;
    }
    if (n < 100) {
        out[0] = char('0' + n / 10);
        out[1] = char('0' + n % 10);
        return out + 2;
    }
    return putLongNumber(out, n);
}

// The length of the valid UTF-8 sequence at p (end - p > 0), or 0.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = p[0];
    std::size_t length = 0;
    // low and high bound the second byte alone: after E0 it starts at A0 and after F0 at 90 (less
    // would be an overlong form), after ED it ends at 9F (beyond are surrogates) and after F4 at
    // 8F (beyond is past U+10FFFF).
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
    // The length is tested first, so that p[1] is not read past the end when a sequence is cut
    // short.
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

// Lines and Counts name no input and get an empty field.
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

// The longest fixed text is Json's, 61 bytes with its line end, which the 64 covers. Longer keys
// in writeListLine must raise it.
std::size_t maxListLineLength(std::size_t addressLength, std::size_t inputFieldLength)
{
    // The Json record's fixed text, and three numbers of up to 20 digits.
    return addressLength + inputFieldLength + 64 + 3 * 20;
}

char* writeListLine(char* out, ListFormat format, std::string_view address, std::uint64_t count, const FirstFind& first)
{
    switch (format) {
    case ListFormat::Lines:
        out = put(out, address);
        *out++ = '\n';
        break;
    case ListFormat::Counts:
        out = put(out, address);
        *out++ = '\t';
        out = putNumber(out, count);
        *out++ = '\n';
        break;
    case ListFormat::Json:
        out = put(out, "{\"address\":\"");
        // Copied unescaped, so the address must hold no quote, backslash or control character.
        out = put(out, address);
        out = put(out, "\",\"count\":");
        out = putNumber(out, count);
        out = put(out, ",\"first\":{\"input\":");
        out = put(out, first.inputField);
        out = put(out, ",\"line\":");
        // Kept places count from 0, printed ones from 1.
        out = putNumber(out, first.place.line + 1);
        out = put(out, ",\"column\":");
        out = putNumber(out, first.place.column + 1);
        out = put(out, "}}\n");
        break;
    case ListFormat::Csv:
        out = put(out, address);
        *out++ = ',';
        out = putNumber(out, count);
        *out++ = ',';
        out = put(out, first.inputField);
        *out++ = ',';
        out = putNumber(out, first.place.line + 1);
        *out++ = ',';
        out = putNumber(out, first.place.column + 1);
        out = put(out, "\r\n");
        break;
    }
    return out;
}
