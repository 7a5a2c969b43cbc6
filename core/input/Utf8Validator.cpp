/*
 * Checks UTF-8 as a state machine whose state outlives each call, so a sequence may start in one
 * piece and end in the next; after a malformed byte, later calls return false without reading.
 */
#include "core/input/Utf8Validator.h"

#include <cstdint>
#include <cstring>

bool Utf8Validator::feed(const unsigned char* data, std::size_t len)
{
    std::size_t i = 0;
    while (i < len && !m_bad) {
        if (m_need == 0) {
            // Most text is ASCII: skip it eight bytes at a time.
            while (i + 8 <= len) {
                uint64_t word;
                std::memcpy(&word, data + i, 8);
                // A set high bit marks a non-ASCII byte, and the mask works in either byte order.
                if (word & 0x8080808080808080ULL)
                    break;
                i += 8;
            }
            if (i >= len)
                break;
            const unsigned char c = data[i++];
            if (c < 0x80)
                continue;
            m_low = 0x80;
            m_high = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                m_need = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                m_need = 2;
                if (c == 0xE0)
                    m_low = 0xA0; // no overlong forms
                else if (c == 0xED)
                    m_high = 0x9F; // no surrogates
            } else if (c >= 0xF0 && c <= 0xF4) {
                m_need = 3;
                if (c == 0xF0)
                    m_low = 0x90;
                else if (c == 0xF4)
                    m_high = 0x8F; // nothing above U+10FFFF
            } else {
                m_bad = true;
            }
        } else {
            const unsigned char c = data[i++];
            if (c < m_low || c > m_high) {
                m_bad = true;
            } else {
                // Only the first continuation byte can have a narrowed range: in E0 A0 80, the 80
                // is checked against 80 to BF again.
                --m_need;
                m_low = 0x80;
                m_high = 0xBF;
            }
        }
    }
    // A sequence still open here is no failure; finish() tells whether it was completed.
    return !m_bad;
}
