/*
 * Builds the target in one pass over the bytes, copying each one or writing it as %XX with
 * upper-case digits; an empty name gives "/".
 */
#include "net/RequestTarget.h"

#include <cstring>

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool needsEscape(unsigned char c)
{
    // Characters that RFC 3986 never allows unescaped, besides '#', which
    // would end the target.
    return c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}#", c) != nullptr;
}

} // namespace

QByteArray encodeRequestTarget(const QByteArray& objectName)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray target;
    target.reserve(objectName.size() + 1);
    if (!objectName.startsWith('/'))
        target += '/';
    const qsizetype size = objectName.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = objectName[i];
        const auto byte = static_cast<unsigned char>(c);
        // The size test keeps both look-aheads inside the array: a final "%4" is no escape and
        // becomes "%254".
        const bool escapeStart =
            c == '%' && i + 2 < size && isHexDigit(objectName[i + 1]) && isHexDigit(objectName[i + 2]);
        if (needsEscape(byte) || (c == '%' && !escapeStart)) {
            target += '%';
            // The index comes from the unsigned byte, since a negative char would point outside
            // the table: 0xE9 gives 'E' and '9'.
            target += kHex[byte >> 4];
            target += kHex[byte & 0x0F];
        } else {
            target += c;
        }
    }
    return target;
}
