#include "core/scan/Ipv4Stream.h"

#include "core/results/AddressIndex.h"
#include "core/scan/Ipv4Scanner.h"
#include "core/scan/Refang.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace {
// Matches found before they are offered; enough to keep a dozen look-ups in flight.
constexpr std::size_t kBatch = 16;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An ASCII letter, a digit or '_': a byte that makes a match part of a longer word.
bool IsWordByte(char c)
{
    const char lower = char(c | 0x20);
    return IsDigit(c) || (lower >= 'a' && lower <= 'z') || c == '_';
}

// Strict: what comes before a match (b1 the nearer byte) lets it stand alone
// unless it is a word byte, or a dot after a digit (the 2.3.4.5 of 1.2.3.4.5).
bool FreeBefore(char b0, char b1)
{
    return !IsWordByte(b1) && !(b1 == '.' && IsDigit(b0));
}
// The same for what follows (a0 the nearer byte): no word byte, no dot
// before a digit (710.65.0.45 in 710.65.0.456, 1.2.3.4 in 1.2.3.4.5); a dot
// that ends a sentence is fine.
bool FreeAfter(char a0, char a1)
{
    return !IsWordByte(a0) && !(a0 == '.' && IsDigit(a1));
}
} // namespace

Ipv4Stream::Ipv4Stream(MatchSink& sink, std::size_t pieceSize, MatchRules rules)
    : m_sink(sink)
    , m_pieceSize(pieceSize)
    , m_buffer(std::make_unique_for_overwrite<char[]>(pieceSize + Ipv4ScanCarryMax + kLongestSeparator))
    , m_strict(rules.strict)
    , m_canonical(rules.canonical)
    , m_refang(rules.refang)
{
}

void Ipv4Stream::SetByteBefore(char c)
{
    m_before[0] = ' ';
    m_before[1] = c;
    m_beforeIsSeparator = false;
}

char* Ipv4Stream::Space()
{
    if (m_strict && m_pos > 0) {
        // The bytes before the kept tail go: remember the last two of them.
        const char* data = m_buffer.get();
        m_before[0] = m_pos >= 2 ? data[m_pos - 2] : m_before[1];
        m_before[1] = data[m_pos - 1];
        if (m_refang) {
            m_beforeIsSeparator = separatorDotAt(m_pos - 1);
            const auto gone = std::lower_bound(m_separatorDots.begin(), m_separatorDots.end(), m_pos);
            m_separatorDots.erase(m_separatorDots.begin(), gone);
            for (std::size_t& at : m_separatorDots)
                at -= m_pos;
        }
    }
    // Keep only the unsearched tail, at most Ipv4ScanCarryMax bytes, and
    // after it the bytes refang holds back.
    const std::size_t tail = m_len - m_pos;
    if (m_pos > 0 && tail + m_held > 0)
        std::memmove(m_buffer.get(), m_buffer.get() + m_pos, tail + m_held);
    m_len = tail;
    m_pos = 0;
    return m_buffer.get() + m_len + m_held;
}

std::size_t Ipv4Stream::refangCommitted(std::size_t n)
{
    return refangInPlace(m_buffer.get() + m_len, m_held + n, m_held, m_strict ? &m_separatorDots : nullptr, m_len);
}

bool Ipv4Stream::separatorDotAt(std::size_t at) const
{
    return std::binary_search(m_separatorDots.begin(), m_separatorDots.end(), at);
}

bool Ipv4Stream::Commit(std::size_t n)
{
    if (m_refang)
        n = refangCommitted(n);
    const std::size_t from = m_len;
    m_len += n;
    if (m_pending.active && !DecidePending(from, false))
        return false;
    return Scan(false);
}

void Ipv4Stream::Finish()
{
    // Bytes held back as a separator's beginning are text as they are.
    const std::size_t from = m_len;
    m_len += std::exchange(m_held, 0);
    if (m_pending.active && !DecidePending(from, true))
        return;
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
        // The bytes after end are in hand, for strict's look at what follows.
        if (!OfferAll(batch, n, false))
            return false;
        if (step != ScanStep::Match)
            return true; // m_pos is now end
    }
}

std::size_t Ipv4Stream::KeepStandingAlone(Ipv4Match* matches, std::size_t count, bool final)
{
    const char* data = m_buffer.get();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Ipv4Match& match = matches[i];
        const std::size_t start = match.start;
        const char b1 = start >= 1 ? data[start - 1] : m_before[1];
        const char b0 = start >= 2 ? data[start - 2] : start == 1 ? m_before[1] : m_before[0];
        // A separator's first and last bytes are neither word bytes nor a
        // dot after a digit or before one: it lets a match stand alone.
        const bool separatorBefore =
            m_refang && b1 == '.' && (start >= 1 ? separatorDotAt(start - 1) : m_beforeIsSeparator);
        if (!separatorBefore && !FreeBefore(b0, b1))
            continue;
        const std::size_t end = start + match.length;
        const std::size_t known = m_len - end;
        const bool separatorAfter = m_refang && known >= 1 && data[end] == '.' && separatorDotAt(end);
        if (known >= 2 || (known == 1 && data[end] != '.') || separatorAfter || final) {
            if (separatorAfter || FreeAfter(known >= 1 ? data[end] : ' ', known >= 2 ? data[end + 1] : ' '))
                matches[kept++] = match;
            continue;
        }
        // What follows has not all come: fewer than two bytes are left, so
        // no later match is in this batch.
        if (known == 1 && IsWordByte(data[end]))
            continue;
        m_pending.active = true;
        std::memcpy(m_pending.text, data + start, match.length);
        m_pending.match = match;
        m_pending.match.start = 0;
        m_pending.known = known;
        m_pending.afterIsSeparator = false;
        if (known == 1)
            m_pending.after[0] = data[end];
        break;
    }
    return kept;
}

bool Ipv4Stream::DecidePending(std::size_t from, bool final)
{
    const char* data = m_buffer.get();
    if (m_refang && m_pending.known == 0 && from < m_len)
        m_pending.afterIsSeparator = data[from] == '.' && separatorDotAt(from);
    while (m_pending.known < 2 && from < m_len)
        m_pending.after[m_pending.known++] = data[from++];
    const std::size_t known = m_pending.known;
    const bool separatorAfter = known >= 1 && m_pending.afterIsSeparator;
    if (!final && !separatorAfter && (known == 0 || (known == 1 && m_pending.after[0] == '.')))
        return true; // still undecided
    m_pending.active = false;
    if (!separatorAfter && !FreeAfter(known >= 1 ? m_pending.after[0] : ' ', known >= 2 ? m_pending.after[1] : ' '))
        return true;
    return Deliver(m_pending.text, &m_pending.match, 1);
}

bool Ipv4Stream::Deliver(const char* text, const Ipv4Match* matches, std::size_t count)
{
    bool offered = true;
    if (!m_canonical || std::all_of(matches, matches + count, [](const Ipv4Match& m) { return m.plain; })) {
        offered = m_sink.OfferMatches(text, matches, count);
    } else {
        // Each match rewritten into a slot of its own, numbers without leading zeros.
        char written[kBatch][16];
        Ipv4Match rewritten[kBatch];
        for (std::size_t i = 0; i < count; ++i) {
            const char* from = text + matches[i].start;
            const char* end = from + matches[i].length;
            std::size_t length = 0;
            std::uint32_t value = 0;
            for (int part = 0; part < 4; ++part) {
                unsigned number = 0;
                while (from < end && *from != '.')
                    number = number * 10 + unsigned(*from++ - '0');
                from += from < end ? 1 : 0; // the dot
                value = value << 8 | number;
                if (part > 0)
                    written[i][length++] = '.';
                if (number >= 100)
                    written[i][length++] = char('0' + number / 100);
                if (number >= 10)
                    written[i][length++] = char('0' + number / 10 % 10);
                written[i][length++] = char('0' + number % 10);
            }
            rewritten[i] = Ipv4Match{std::size_t(written[i] - written[0]), length, true, value};
        }
        offered = m_sink.OfferMatches(written[0], rewritten, count);
    }
    if (!offered)
        m_ended = true;
    return offered;
}

bool Ipv4Stream::OfferAll(Ipv4Match* matches, std::size_t count, bool final)
{
    if (m_strict)
        count = KeepStandingAlone(matches, count, final);
    if (count == 0)
        return true;
    return Deliver(m_buffer.get(), matches, count);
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
        if (!OfferAll(batch, n, final))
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
