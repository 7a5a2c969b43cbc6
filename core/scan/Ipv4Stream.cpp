#include "core/scan/Ipv4Stream.h"

#include "core/results/AddressIndex.h"
#include "core/scan/Ipv4Scanner.h"

#include <cstring>
#include <string_view>

namespace {
// Matches found before they are offered; enough to keep a dozen look-ups in flight.
constexpr std::size_t kBatch = 16;
} // namespace

Ipv4Stream::Ipv4Stream(MatchSink& sink, std::size_t pieceSize)
    : m_sink(sink)
    , m_pieceSize(pieceSize)
    , m_buffer(std::make_unique_for_overwrite<char[]>(pieceSize + Ipv4ScanCarryMax))
{
}

char* Ipv4Stream::Space()
{
    // Keep only the unsearched tail, at most Ipv4ScanCarryMax bytes.
    const std::size_t tail = m_len - m_pos;
    if (m_pos > 0 && tail > 0)
        std::memmove(m_buffer.get(), m_buffer.get() + m_pos, tail);
    m_len = tail;
    m_pos = 0;
    return m_buffer.get() + m_len;
}

bool Ipv4Stream::Commit(std::size_t n)
{
    m_len += n;
    return Scan(false);
}

void Ipv4Stream::Finish()
{
    Scan(true);
}

bool Ipv4Stream::Settle()
{
    if (m_ended)
        return false;
    const char* data = m_buffer.get();
    std::size_t end = m_len;
    while (end > m_pos && ((data[end - 1] >= '0' && data[end - 1] <= '9') || data[end - 1] == '.'))
        --end;
    if (end <= m_pos)
        return true;
    Ipv4Match batch[kBatch];
    for (;;) {
        ScanStep step;
        const std::size_t n = NextIpv4s(data, end, m_pos, true, batch, kBatch, step);
        if (!OfferAll(batch, n))
            return false;
        if (step != ScanStep::Match)
            return true; // m_pos is now end
    }
}

bool Ipv4Stream::OfferAll(const Ipv4Match* matches, std::size_t count)
{
    if (count == 0)
        return true;
    if (!m_sink.OfferMatches(m_buffer.get(), matches, count)) {
        m_ended = true;
        return false;
    }
    return true;
}

bool Ipv4Stream::Scan(bool final)
{
    if (m_ended)
        return false;
    const char* data = m_buffer.get();
    Ipv4Match batch[kBatch];
    for (;;) {
        ScanStep step;
        const std::size_t n = NextIpv4s(data, m_len, m_pos, final, batch, kBatch, step);
        if (!OfferAll(batch, n))
            return false;
        switch (step) {
        case ScanStep::Match:
            break; // a full batch: there may be more
        case ScanStep::NeedMore:
            return true;
        case ScanStep::End:
            return !final;
        }
    }
}
