#include "core/scan/Ipv4Stream.h"

#include "core/results/AddressIndex.h"
#include "core/scan/Ipv4Scanner.h"
#include "core/scan/Refang.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// Matches found before they are offered; enough to keep a dozen look-ups in flight.
constexpr std::size_t kBatch = 16;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An ASCII letter, a digit or '_': a byte that makes a match part of a longer word.
bool isWordByte(char c)
{
    const char lower = char(c | 0x20);
    return isDigit(c) || (lower >= 'a' && lower <= 'z') || c == '_';
}

// Strict: what comes before a match (b1 the nearer byte) lets it stand alone
// unless it is a word byte, or a dot after a digit (the 2.3.4.5 of 1.2.3.4.5).
bool freeBefore(char b0, char b1)
{
    return !isWordByte(b1) && !(b1 == '.' && isDigit(b0));
}
// The same for what follows (a0 the nearer byte): no word byte, no dot
// before a digit (710.65.0.45 in 710.65.0.456, 1.2.3.4 in 1.2.3.4.5); a dot
// that ends a sentence is fine.
bool freeAfter(char a0, char a1)
{
    return !isWordByte(a0) && !(a0 == '.' && isDigit(a1));
}

#ifdef __SSE2__
// Places: how many of the 16-byte blocks in [p, p + 16 * blocks) have their
// bytes marked by mark (0xFF for a byte that counts), summed per byte in
// lanes that cannot overflow (255 blocks at a time).
template <typename Mark>
std::uint64_t countMarked(const char* p, std::size_t blocks, Mark mark)
{
    std::uint64_t n = 0;
    while (blocks > 0) {
        const std::size_t run = std::min<std::size_t>(blocks, 255);
        __m128i sums = _mm_setzero_si128();
        for (std::size_t i = 0; i < run; ++i, p += 16)
            sums = _mm_sub_epi8(sums, mark(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
        const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
        n += std::uint64_t(_mm_cvtsi128_si32(total)) + std::uint64_t(_mm_extract_epi16(total, 4));
        blocks -= run;
    }
    return n;
}
#endif

// Places: the LFs in [p, end). Lines are mostly long (a log's, a page's):
// the library's search jumps from one LF to the next; once they turn out to
// be short, the rest is counted sixteen bytes at a time.
std::uint64_t countLineFeeds(const char* p, const char* end)
{
    std::uint64_t n = 0;
    for (int jumps = 0; jumps < 8; ++jumps) {
        const void* lf = std::memchr(p, '\n', std::size_t(end - p));
        if (!lf)
            return n;
        ++n;
        p = static_cast<const char*>(lf) + 1;
    }
#ifdef __SSE2__
    const std::size_t blocks = std::size_t(end - p) / 16;
    const __m128i lf = _mm_set1_epi8('\n');
    n += countMarked(p, blocks, [lf](__m128i bytes) { return _mm_cmpeq_epi8(bytes, lf); });
    p += blocks * 16;
#endif
    for (; p < end; ++p)
        n += *p == '\n';
    return n;
}

// Places: the characters in [p, end), every byte that does not continue a
// UTF-8 sequence (10xxxxxx). The readers hand other encodings over so that
// this holds for them too.
std::uint64_t countCharacters(const char* p, const char* end)
{
    std::uint64_t n = 0;
#ifdef __SSE2__
    const std::size_t blocks = std::size_t(end - p) / 16;
    const __m128i firstLead = _mm_set1_epi8(char(0xC0)); // 0x80..0xBF are below it as signed bytes
    n += blocks * 16 - countMarked(p, blocks, [firstLead](__m128i bytes) { return _mm_cmplt_epi8(bytes, firstLead); });
    p += blocks * 16;
#endif
    for (; p < end; ++p)
        n += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    return n;
}

// Places: spans up to this long (the gap between two matches of a dense
// text) are counted 64 bytes at a time in bit masks, without a library call;
// longer ones jump from LF to LF as above.
constexpr std::size_t kShortSpan = 256;

// The LFs among the 64 bytes at p, one bit each.
std::uint64_t lineFeedMask(const char* p)
{
    std::uint64_t mask = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i found[4];
    for (int i = 0; i < 4; ++i)
        found[i] = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), lf);
    // Most blocks of a line have none: one test for all four.
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(found[0], found[1]), _mm_or_si128(found[2], found[3]))) == 0)
        return 0;
    for (int i = 0; i < 4; ++i)
        mask |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(found[i]))) << (16 * i);
#else
    for (int i = 0; i < 64; ++i)
        mask |= std::uint64_t(p[i] == '\n') << i;
#endif
    return mask;
}

// The same for the LFs and for the bytes that continue a UTF-8 sequence (10xxxxxx).
void lineFeedAndContinuationMasks(const char* p, std::uint64_t& lineFeeds, std::uint64_t& continuing)
{
    lineFeeds = 0;
    continuing = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i firstLead = _mm_set1_epi8(char(0xC0)); // 0x80..0xBF are below it as signed bytes
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        lineFeeds |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))) << (16 * i);
        continuing |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, firstLead)))) << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        lineFeeds |= std::uint64_t(p[i] == '\n') << i;
        continuing |= std::uint64_t((static_cast<unsigned char>(p[i]) & 0xC0) == 0x80) << i;
    }
#endif
}

// The set bits of a mask that has few: LFs between two matches, the
// continuation bytes of mostly ASCII text. (The baseline instruction set
// has no instruction that counts bits.)
int sparseBits(std::uint64_t bits)
{
    if (bits == 0)
        return 0;
    if ((bits & (bits - 1)) == 0)
        return 1;
    return std::popcount(bits);
}

} // namespace

Ipv4Stream::Ipv4Stream(MatchSink& sink, std::size_t pieceSize, MatchRules rules)
    : m_sink(sink)
    , m_pieceSize(pieceSize)
    , m_buffer(std::make_unique_for_overwrite<char[]>(pieceSize + Ipv4ScanCarryMax + kLongestSeparator))
    , m_places(sink.wantsPlaces())
    , m_strict(rules.strict)
    , m_canonical(rules.canonical)
    , m_refang(rules.refang)
{
}

TextPlace Ipv4Stream::placeAt(std::size_t index)
{
    if (index > m_countedTo && index - m_countedTo <= kShortSpan) {
        // 64 bytes at a time, from the match back: the characters are counted
        // only up to the last LF, and before it only LFs are looked for.
        const char* const buffer = m_buffer.get();
        std::uint64_t lineFeeds = 0;
        std::uint64_t characters = 0; // after the last LF
        std::size_t lineStart = 0;    // just after the last LF, once found
        bool lineFound = false;
        for (std::size_t end = index; end > m_countedTo;) {
            const std::size_t n = std::min<std::size_t>(64, end - m_countedTo);
            // The 64 bytes that end at `end`, bit 63 the last; those before
            // the buffer's start are taken as blanks.
            char padded[64];
            const char* block = padded;
            if (end >= 64) {
                block = buffer + end - 64;
            } else {
                std::memset(padded, ' ', 64 - end);
                std::memcpy(padded + 64 - end, buffer, end);
            }
            const std::uint64_t within = n == 64 ? ~std::uint64_t(0) : ~((std::uint64_t(1) << (64 - n)) - 1);
            if (lineFound) {
                lineFeeds += std::uint64_t(sparseBits(lineFeedMask(block) & within));
            } else {
                std::uint64_t feeds;
                std::uint64_t continuing;
                lineFeedAndContinuationMasks(block, feeds, continuing);
                feeds &= within;
                continuing &= within;
                if (feeds != 0) {
                    const int last = 63 - std::countl_zero(feeds);
                    const std::uint64_t after = continuing & ~((std::uint64_t(2) << last) - 1);
                    characters += std::uint64_t(63 - last) - std::uint64_t(sparseBits(after));
                    lineFeeds += std::uint64_t(sparseBits(feeds));
                    lineStart = end - 64 + std::size_t(last) + 1;
                    lineFound = true;
                } else {
                    characters += n - std::uint64_t(sparseBits(continuing));
                }
            }
            end -= n;
        }
        if (lineFound) {
            m_counted.line += lineFeeds;
            m_counted.column = characters;
            if (m_refang)
                m_counted.column += separatorExtra(lineStart, index);
        } else {
            m_counted.column += characters;
            if (m_refang)
                m_counted.column += separatorExtra(m_countedTo, index);
        }
        m_countedTo = index;
    } else if (index > m_countedTo) {
        const char* from = m_buffer.get() + m_countedTo;
        const char* to = m_buffer.get() + index;
        if (const void* lastLf = ::memrchr(from, '\n', std::size_t(to - from))) {
            const char* lineStart = static_cast<const char*>(lastLf) + 1;
            m_counted.line += countLineFeeds(from, lineStart);
            m_counted.column = countCharacters(lineStart, to);
            if (m_refang)
                m_counted.column += separatorExtra(std::size_t(lineStart - m_buffer.get()), index);
        } else {
            m_counted.column += countCharacters(from, to);
            if (m_refang)
                m_counted.column += separatorExtra(m_countedTo, index);
        }
        m_countedTo = index;
    }
    return m_counted;
}

void Ipv4Stream::setByteBefore(char c)
{
    m_before[0] = ' ';
    m_before[1] = c;
    m_beforeIsSeparator = false;
}

char* Ipv4Stream::space()
{
    if (m_places) {
        placeAt(m_pos); // the bytes before the tail (and their separators) are counted before they go
        m_countedTo = 0;
    }
    if (m_strict && m_pos > 0) {
        // The bytes before the kept tail go: remember the last two of them.
        const char* data = m_buffer.get();
        m_before[0] = m_pos >= 2 ? data[m_pos - 2] : m_before[1];
        m_before[1] = data[m_pos - 1];
        if (m_refang)
            m_beforeIsSeparator = separatorDotAt(m_pos - 1);
    }
    if (m_refang && m_pos > 0 && !m_separatorDots.empty()) {
        // The separators before the kept tail go; the others move with it.
        const auto gone = std::lower_bound(m_separatorDots.begin(), m_separatorDots.end(), m_pos);
        if (m_places)
            m_separatorLengths.erase(m_separatorLengths.begin(),
                                     m_separatorLengths.begin() + (gone - m_separatorDots.begin()));
        m_separatorDots.erase(m_separatorDots.begin(), gone);
        for (std::size_t& at : m_separatorDots)
            at -= m_pos;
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
    const bool dots = m_strict || m_places;
    return refangInPlace(m_buffer.get() + m_len, m_held + n, m_held, dots ? &m_separatorDots : nullptr, m_len,
                         m_places ? &m_separatorLengths : nullptr);
}

std::uint64_t Ipv4Stream::separatorExtra(std::size_t from, std::size_t to) const
{
    const auto first = std::lower_bound(m_separatorDots.begin(), m_separatorDots.end(), from);
    const auto last = std::lower_bound(first, m_separatorDots.end(), to);
    std::uint64_t extra = 0;
    for (auto at = first; at != last; ++at)
        extra += m_separatorLengths[std::size_t(at - m_separatorDots.begin())] - 1u;
    return extra;
}

bool Ipv4Stream::separatorDotAt(std::size_t at) const
{
    return std::binary_search(m_separatorDots.begin(), m_separatorDots.end(), at);
}

bool Ipv4Stream::commit(std::size_t n)
{
    if (m_refang)
        n = refangCommitted(n);
    const std::size_t from = m_len;
    m_len += n;
    if (m_pending.active && !decidePending(from, false))
        return false;
    return scan(false);
}

void Ipv4Stream::finish()
{
    // Bytes held back as a separator's beginning are text as they are.
    const std::size_t from = m_len;
    m_len += std::exchange(m_held, 0);
    if (m_pending.active && !decidePending(from, true))
        return;
    scan(true);
    if (m_places)
        m_sink.endText(placeAt(m_len));
}

bool Ipv4Stream::settle()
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
        const std::size_t n = nextIpv4s(data, end, m_pos, true, batch, kBatch, step);
        // The bytes after end are in hand, for strict's look at what follows.
        if (!offerAll(batch, n, false))
            return false;
        if (step != ScanStep::Match)
            return true; // m_pos is now end
    }
}

std::size_t Ipv4Stream::keepStandingAlone(Ipv4Match* matches, TextPlace* places, std::size_t count, bool final)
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
        if (!separatorBefore && !freeBefore(b0, b1))
            continue;
        const std::size_t end = start + match.length;
        const std::size_t known = m_len - end;
        const bool separatorAfter = m_refang && known >= 1 && data[end] == '.' && separatorDotAt(end);
        if (known >= 2 || (known == 1 && data[end] != '.') || separatorAfter || final) {
            if (separatorAfter || freeAfter(known >= 1 ? data[end] : ' ', known >= 2 ? data[end + 1] : ' ')) {
                if (places)
                    places[kept] = places[i];
                matches[kept++] = match;
            }
            continue;
        }
        // What follows has not all come: fewer than two bytes are left, so
        // no later match is in this batch.
        if (known == 1 && isWordByte(data[end]))
            continue;
        m_pending.active = true;
        std::memcpy(m_pending.text, data + start, match.length);
        m_pending.match = match;
        m_pending.match.start = 0;
        if (places)
            m_pending.place = places[i];
        m_pending.known = known;
        m_pending.afterIsSeparator = false;
        if (known == 1)
            m_pending.after[0] = data[end];
        break;
    }
    return kept;
}

bool Ipv4Stream::decidePending(std::size_t from, bool final)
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
    if (!separatorAfter && !freeAfter(known >= 1 ? m_pending.after[0] : ' ', known >= 2 ? m_pending.after[1] : ' '))
        return true;
    return deliver(m_pending.text, &m_pending.match, m_places ? &m_pending.place : nullptr, 1);
}

bool Ipv4Stream::deliver(const char* text, const Ipv4Match* matches, const TextPlace* places, std::size_t count)
{
    bool offered = true;
    if (!m_canonical || std::all_of(matches, matches + count, [](const Ipv4Match& m) { return m.plain; })) {
        offered = places ? m_sink.offerPlacedMatches(text, matches, places, count)
                         : m_sink.offerMatches(text, matches, count);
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
            rewritten[i] = Ipv4Match{std::size_t(written[i] - written[0]), length, true, RepeatMark::None, value};
        }
        offered = places ? m_sink.offerPlacedMatches(written[0], rewritten, places, count)
                         : m_sink.offerMatches(written[0], rewritten, count);
    }
    if (!offered)
        m_ended = true;
    return offered;
}

bool Ipv4Stream::offerAll(Ipv4Match* matches, std::size_t count, bool final)
{
    if (m_places) [[unlikely]] {
        TextPlace places[kBatch];
        for (std::size_t i = 0; i < count; ++i)
            places[i] = placeAt(matches[i].start);
        if (m_strict)
            count = keepStandingAlone(matches, places, count, final);
        return count == 0 || deliver(m_buffer.get(), matches, places, count);
    }
    if (m_strict)
        count = keepStandingAlone(matches, nullptr, count, final);
    if (count == 0)
        return true;
    return deliver(m_buffer.get(), matches, nullptr, count);
}

bool Ipv4Stream::scan(bool final)
{
    if (m_ended)
        return false;
    const char* data = m_buffer.get();
    Ipv4Match batch[kBatch];
    for (;;) {
        ScanStep step;
        const std::size_t n = nextIpv4s(data, m_len, m_pos, final, batch, kBatch, step);
        if (!offerAll(batch, n, final))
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
