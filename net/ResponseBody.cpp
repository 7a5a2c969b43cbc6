/*
 * Cuts the body by the count of received bytes, not by calls: m_received and m_pieceEnded carry a
 * half-filled piece over to the next append.
 */
#include "net/ResponseBody.h"

#include <algorithm>
#include <cstring>
#include <utility>

ResponseBody::ResponseBody(qint64 cap)
    : m_cap(cap)
{
}

bool ResponseBody::append(const char* data, qint64 size)
{
    while (size > 0) {
        // Filling the cap exactly still succeeds; only a further byte is refused.
        if (m_received >= m_cap)
            return false;
        // With 4000 bytes received, 96 are left in the piece, so 200 more are taken as 96 and then
        // 104.
        const qint64 pieceLeft = kPieceSize - m_received % kPieceSize;
        const qint64 take = std::min({size, pieceLeft, m_cap - m_received});
        if (!m_pieceEnded) {
            const void* zero = std::memchr(data, 0, std::size_t(take));
            const qint64 kept = zero ? static_cast<const char*>(zero) - data : take;
            m_text.append(data, kept);
            m_pieceEnded = zero != nullptr;
        }
        // Bytes dropped after a zero count too, or the piece borders would shift.
        m_received += take;
        if (m_received % kPieceSize == 0)
            m_pieceEnded = false;
        data += take;
        size -= take;
    }
    return true;
}

void ResponseBody::restart()
{
    m_received = 0;
    m_pieceEnded = false;
    m_text.clear();
}

void ResponseBody::header(const char* data, qint64 size)
{
    if (size >= 5 && std::memcmp(data, "HTTP/", 5) == 0)
        restart();
}

QByteArray ResponseBody::takeText()
{
    return std::exchange(m_text, QByteArray());
}
