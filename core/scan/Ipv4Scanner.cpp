#include "core/scan/Ipv4Scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool isDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

// Bytes a dot candidate may need after itself: up to three digits, a dot,
// three digits, a dot and three digits.
constexpr std::size_t kLookahead = 11;

// A run of three digits is an octet when its value is at most 255.
inline bool validThreeDigits(const char* d)
{
    return d[0] < '2' || (d[0] == '2' && (d[1] < '5' || (d[1] == '5' && d[2] <= '5')));
}

// A middle octet: the whole digit run starting at p, 1 to 3 digits, valid,
// and followed by a dot. Returns the dot's position or 0.
inline std::size_t middleOctet(const char* data, std::size_t len, std::size_t p)
{
    std::size_t q = p;
    while (q < len && q - p < 4 && isDigit(data[q]))
        ++q;
    const std::size_t digits = q - p;
    if (digits == 0 || digits > 3 || q >= len || data[q] != '.')
        return 0;
    if (digits == 3 && !validThreeDigits(data + p))
        return 0;
    return q;
}

// Length of the last octet at p (data[p] is a digit): the first alternative
// of the octet that matches, greedy parts taking what they can.
inline std::size_t lastOctetLength(const char* data, std::size_t len, std::size_t p)
{
    const char c0 = data[p];
    const bool has1 = p + 1 < len && isDigit(data[p + 1]);
    const bool has2 = has1 && p + 2 < len && isDigit(data[p + 2]);
    if (c0 == '2' && has2 && (data[p + 1] < '5' || (data[p + 1] == '5' && data[p + 2] <= '5')))
        return 3; // 25[0-5] or 2[0-4][0-9]
    if (c0 == '0' || c0 == '1')
        return has1 ? (has2 ? 3 : 2) : 1; // [01][0-9][0-9]?, or the lone digit
    return has1 ? 2 : 1;                  // [0-9][0-9]?
}

// The octet data[from, to) (1 to 3 digits, at most 255) added to value;
// false when it has a leading zero.
inline bool addPlainOctet(const char* data, std::size_t from, std::size_t to, std::uint32_t& value)
{
    if (to - from > 1 && data[from] == '0')
        return false;
    unsigned number = 0;
    for (std::size_t i = from; i < to; ++i)
        number = number * 10 + unsigned(data[i] - '0');
    value = (value << 8) | number;
    return true;
}

// Next dot at or after from and before limit that has a digit on each side.
// Needs from >= 1 and limit < len.
std::size_t nextCandidateScalar(const char* data, std::size_t from, std::size_t limit)
{
    for (std::size_t i = from; i < limit; ++i) {
        if (data[i] == '.' && isDigit(data[i - 1]) && isDigit(data[i + 1]))
            return i;
    }
    return limit;
}

#if defined(__x86_64__)
// Most of a text holds no address, and most dots between digits (decimals,
// versions) are not followed by the digits and dots an address needs, so 64
// bytes are tested at once for the shape of an address after its first dot:
// a digit before the dot, then 1 to 3 digits and a dot, twice, and a digit.
// That is a few bit operations on one mask of the block's dots and one of its
// digits. The block starts one byte before the first place tested and reaches
// 9 bytes past the last. The values of the octets are left to the caller.
__attribute__((target("avx2"))) inline uint64_t maskAvx2(__m256i low, __m256i high)
{
    return uint64_t(uint32_t(_mm256_movemask_epi8(low))) | uint64_t(uint32_t(_mm256_movemask_epi8(high))) << 32;
}

__attribute__((target("avx2"))) inline __m256i digitsAvx2(__m256i v)
{
    const __m256i d = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d);
}

// Places tested per block: bits 1 to 54 of the masks.
constexpr std::size_t kBlockStep = 54;
constexpr uint64_t kBlockPlaces = ((uint64_t(1) << kBlockStep) - 1) << 1;

// Bit k set where a dot at k may begin an address, given bit k of dots and
// digits for byte k of a block (bit k of x >> n: byte k + n).
inline uint64_t addressShapes(uint64_t dots, uint64_t digits)
{
    // An octet of 1, 2 or 3 digits after place k, then a dot.
    const uint64_t one = digits >> 1 & dots >> 2;
    const uint64_t two = digits >> 1 & digits >> 2 & dots >> 3;
    const uint64_t three = digits >> 1 & digits >> 2 & digits >> 3 & dots >> 4;
    // The same, then a digit.
    const uint64_t last = (one & digits >> 3) | (two & digits >> 4) | (three & digits >> 5);
    return dots & digits << 1 & ((one & last >> 2) | (two & last >> 3) | (three & last >> 4));
}

// The places of the 64 bytes at block where a dot may begin an address. No
// branch before the caller's on the outcome: in prose whether a block holds
// a dot, or a dot between digits, is a coin toss the processor would often
// guess wrong.
__attribute__((target("avx2"))) inline uint64_t blockHitsAvx2(const char* block)
{
    const __m256i dot = _mm256_set1_epi8('.');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
    const uint64_t dots = maskAvx2(_mm256_cmpeq_epi8(low, dot), _mm256_cmpeq_epi8(high, dot));
    return addressShapes(dots, maskAvx2(digitsAvx2(low), digitsAvx2(high))) & kBlockPlaces;
}

__attribute__((target("avx2"))) std::size_t nextCandidateAvx2(const char* data, std::size_t len, std::size_t from,
                                                              std::size_t limit)
{
    std::size_t i = from;
    while (i + kBlockStep <= limit && i + 63 <= len) {
        const uint64_t hit = blockHitsAvx2(data + i - 1);
        if (hit)
            return i - 1 + std::size_t(__builtin_ctzll(hit));
        i += kBlockStep;
    }
    return nextCandidateScalar(data, i, limit);
}
#endif

#if defined(__SSE2__)
std::size_t nextCandidateSse2(const char* data, std::size_t len, std::size_t from, std::size_t limit)
{
    std::size_t i = from;
    const __m128i dot = _mm_set1_epi8('.');
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    const auto digits = [&](__m128i v) {
        const __m128i d = _mm_sub_epi8(v, zero);
        return _mm_cmpeq_epi8(_mm_min_epu8(d, nine), d);
    };
    while (i + 16 <= limit && i + 17 <= len) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(here, dot)));
        if (mask) {
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 1));
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
            mask &= unsigned(_mm_movemask_epi8(_mm_and_si128(digits(before), digits(after))));
            if (mask)
                return i + std::size_t(__builtin_ctz(mask));
        }
        i += 16;
    }
    return nextCandidateScalar(data, i, limit);
}
#endif

#if defined(__SSE2__)
// The value of the octet of n digits (1 to 3) at w[at]; w holds at least
// three bytes from at. n varies from one octet to the next, so it picks the
// digits' weights from a table: a choice the compiler made between three
// values was a pair of branches the processor often guessed wrong.
inline unsigned octetValue(const unsigned char* w, unsigned at, unsigned n)
{
    const unsigned d0 = unsigned(w[at] - '0');
    const unsigned d1 = unsigned(w[at + 1] - '0');
    const unsigned d2 = unsigned(w[at + 2] - '0');
    // Bytes past the octet weigh nothing, whatever they hold.
    static constexpr unsigned kWeights[4][3] = {{0, 0, 0}, {1, 0, 0}, {10, 1, 0}, {100, 10, 1}};
    const unsigned* weight = kWeights[n];
    return d0 * weight[0] + d1 * weight[1] + d2 * weight[2];
}

// Digits in a row in mask from bit at on.
inline unsigned runFrom(unsigned mask, unsigned at)
{
    return unsigned(__builtin_ctz(~(mask >> at)));
}

// Three digits in a row at d make an octet: at most "255", compared as text.
inline bool atMost255(const unsigned char* d)
{
    std::uint32_t four;
    std::memcpy(&four, d, sizeof four);
    return (__builtin_bswap32(four) >> 8) <= 0x323535U;
}

// The 16 bytes from e - 3 around a candidate dot at e (bit k of the masks:
// byte k), and the octets' lengths when they hold the shape of an address.
// Octet 2 starts at byte 4, octet 3 at 5 + n2, octet 4 at 6 + n2 + n3.
struct Around
{
    __m128i w;
    __m128i d; // w minus '0'
    const unsigned char* bytes;
    unsigned n1, n2, n3, n4;
};

// Where a dot has room for a whole address around it, the digit runs are
// counted with bit operations instead of walked byte by byte. False when
// the second or third octet is no run of 1 to 3 digits ending at a dot, or
// no digit follows. Needs 3 <= e and e + 13 <= len; the values are left to
// the caller, which also rejects a middle octet over 255.
inline bool shapeAround(const char* data, std::size_t pos, std::size_t e, Around& a)
{
    const char* base = data + e - 3;
    a.bytes = reinterpret_cast<const unsigned char*>(base);
    a.w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base));
    a.d = _mm_sub_epi8(a.w, _mm_set1_epi8('0'));
    const unsigned digits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(a.d, _mm_set1_epi8(9)), a.d)));
    const unsigned dots = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a.w, _mm_set1_epi8('.'))));

    // The second and third octets: whole runs of 1 to 3 digits, each ending at a dot.
    a.n2 = runFrom(digits, 4);
    const unsigned dot2 = 4 + a.n2;
    if (a.n2 - 1 > 2 || !(dots >> dot2 & 1))
        return false;
    a.n3 = runFrom(digits, dot2 + 1);
    const unsigned dot3 = dot2 + 1 + a.n3;
    if (a.n3 - 1 > 2 || !(dots >> dot3 & 1) || !(digits >> (dot3 + 1) & 1))
        return false;

    // The first octet: the leftmost valid tail of up to three digits before
    // the dot, none of them before pos. Whether it has three digits, or the
    // last a leading 2 with three, varies from one address to the next:
    // those choices are worked out as numbers, not taken as branches the
    // processor would often guess wrong.
    const unsigned low = pos > e - 3 ? unsigned(pos - (e - 3)) : 0;
    const unsigned before = digits & 0b111 & ~((1U << low) - 1);
    const unsigned next = before >> 1 & 1;
    a.n1 = 1 + next + (next & before);
    a.n1 -= unsigned(a.n1 == 3) & unsigned(!atMost255(a.bytes));

    // The last octet: the first alternative that matches, greedy parts taking
    // what they can; a leading 2 takes three digits only up to 255.
    const unsigned at4 = dot3 + 1;
    const unsigned run4 = std::min(runFrom(digits, at4), 3U);
    const unsigned c0 = a.bytes[at4];
    const unsigned threeOk =
        unsigned(c0 <= '1') | (unsigned(c0 == '2') & unsigned(run4 == 3) & unsigned(atMost255(a.bytes + at4)));
    a.n4 = std::min(run4, 2U + threeOk);
    return true;
}

// The match of a candidate whose octets' lengths are known; value: the
// address's value, used when no octet has a leading zero.
inline void fillMatch(std::size_t e, const Around& a, bool leadingZero, std::uint32_t value, Ipv4Match& match)
{
    const std::size_t start = e - a.n1;
    match.start = start;
    match.length = e - 3 + 6 + a.n2 + a.n3 + a.n4 - start;
    match.plain = !leadingZero;
    match.value = leadingZero ? 0 : value;
}

// The check of the candidate dot at e (see shapeAround), the values digit by
// digit; the same outcome as the walk below.
bool matchAround(const char* data, std::size_t pos, std::size_t e, Ipv4Match& match)
{
    Around a;
    if (!shapeAround(data, pos, e, a))
        return false;
    const unsigned starts[4] = {3 - a.n1, 4, 5 + a.n2, 6 + a.n2 + a.n3};
    const unsigned lengths[4] = {a.n1, a.n2, a.n3, a.n4};
    std::uint32_t value = 0;
    unsigned leadingZero = 0;
    for (unsigned k = 0; k < 4; ++k) {
        const unsigned v = octetValue(a.bytes, starts[k], lengths[k]);
        if (v > 255)
            return false; // a middle octet; the others were chosen valid
        value = value << 8 | v;
        leadingZero |= unsigned(lengths[k] > 1) & unsigned(a.bytes[starts[k]] == '0');
    }
    fillMatch(e, a, leadingZero != 0, value, match);
    return true;
}
#endif

#if defined(__x86_64__)
// Where the digits of the four octets lie in matchAround's window, for each
// set of octet lengths: gathered right-aligned into four lanes of four bytes
// (the last octet in the first lane), the octets' values are worked out
// together; and the place of each octet's first digit when it has more than
// one, to tell a leading zero. 0x80: nothing.
struct OctetLayout
{
    alignas(16) std::uint8_t digits[16];
    std::uint8_t leads[4];
};

constexpr unsigned layoutIndex(unsigned n1, unsigned n2, unsigned n3, unsigned n4)
{
    return (((n1 - 1) * 3 + (n2 - 1)) * 3 + (n3 - 1)) * 3 + (n4 - 1);
}

struct OctetLayouts
{
    OctetLayout of[81];
};

constexpr OctetLayouts makeOctetLayouts()
{
    OctetLayouts layouts{};
    for (unsigned n1 = 1; n1 <= 3; ++n1)
        for (unsigned n2 = 1; n2 <= 3; ++n2)
            for (unsigned n3 = 1; n3 <= 3; ++n3)
                for (unsigned n4 = 1; n4 <= 3; ++n4) {
                    OctetLayout& layout = layouts.of[layoutIndex(n1, n2, n3, n4)];
                    const unsigned lengths[4] = {n4, n3, n2, n1};
                    const unsigned starts[4] = {6 + n2 + n3, 5 + n2, 4, 3 - n1};
                    for (unsigned lane = 0; lane < 4; ++lane) {
                        const unsigned n = lengths[lane];
                        for (unsigned k = 0; k < 4; ++k)
                            layout.digits[lane * 4 + k] = k + n >= 4 ? std::uint8_t(starts[lane] + k + n - 4) : 0x80;
                        layout.leads[lane] = n > 1 ? std::uint8_t(starts[lane]) : 0x80;
                    }
                }
    return layouts;
}

constexpr OctetLayouts kOctetLayouts = makeOctetLayouts();

// matchAround with the octets' values worked out in one go on the vector
// unit: the same outcome in about half the instructions.
__attribute__((target("avx2"))) inline bool matchAroundAvx2(const char* data, std::size_t pos, std::size_t e,
                                                           Ipv4Match& match)
{
    Around a;
    if (!shapeAround(data, pos, e, a))
        return false;

    // The values, the last octet's in the lowest lane: digits times 100, 10
    // and 1, summed per lane. A middle octet over 255 is no octet.
    const OctetLayout& layout = kOctetLayouts.of[layoutIndex(a.n1, a.n2, a.n3, a.n4)];
    const __m128i gathered = _mm_shuffle_epi8(a.d, _mm_load_si128(reinterpret_cast<const __m128i*>(layout.digits)));
    const __m128i weights = _mm_set1_epi32(0x010A6400); // bytes 0, 100, 10, 1
    const __m128i values = _mm_madd_epi16(_mm_maddubs_epi16(gathered, weights), _mm_set1_epi16(1));
    if (_mm_movemask_epi8(_mm_cmpgt_epi32(values, _mm_set1_epi32(255))))
        return false;
    const __m128i packed = _mm_packus_epi16(_mm_packus_epi32(values, values), _mm_setzero_si128());

    std::uint32_t leadPlaces;
    std::memcpy(&leadPlaces, layout.leads, sizeof leadPlaces);
    const __m128i leads = _mm_shuffle_epi8(a.w, _mm_cvtsi32_si128(int(leadPlaces)));
    const bool leadingZero = (_mm_movemask_epi8(_mm_cmpeq_epi8(leads, _mm_set1_epi8('0'))) & 0xF) != 0;
    fillMatch(e, a, leadingZero, std::uint32_t(_mm_cvtsi128_si32(packed)), match);
    return true;
}

// Matches found block by block: each block's candidate dots are tested in
// turn, skipping those inside the match before. Returns how many (up to max)
// and moves pos past the places tested, as nextIpv4 would.
__attribute__((target("avx2"))) std::size_t matchesAvx2(const char* data, std::size_t len, std::size_t& pos,
                                                        std::size_t limit, Ipv4Match* matches, std::size_t max)
{
    std::size_t found = 0;
    std::size_t i = pos + 1;
    if (i < 3)
        return 0;
    // The block reaches 63 bytes from i - 1, and a candidate's check 13 past it.
    while (i + kBlockStep <= limit && i + kBlockStep + 12 <= len) {
        uint64_t hit = blockHitsAvx2(data + i - 1);
        while (hit) {
            const std::size_t e = i - 1 + std::size_t(__builtin_ctzll(hit));
            hit &= hit - 1;
            if (e <= pos)
                continue; // within the match before
            if (matchAroundAvx2(data, pos, e, matches[found])) {
                pos = matches[found].start + matches[found].length;
                if (++found == max)
                    return found;
            }
        }
        i += kBlockStep;
    }
    // No candidate before i is left: a later match starts 3 bytes before its
    // first dot at the earliest, and a failed candidate fails whatever pos
    // allows its first octet.
    if (i >= pos + 4)
        pos = i - 3;
    return found;
}
#endif

using CandidateFinder = std::size_t (*)(const char*, std::size_t, std::size_t, std::size_t);

std::size_t nextCandidatePlain(const char* data, std::size_t, std::size_t from, std::size_t limit)
{
    return nextCandidateScalar(data, from, limit);
}

CandidateFinder finderFor(Ipv4ScanImpl impl)
{
    switch (impl) {
    case Ipv4ScanImpl::Avx2:
#if defined(__x86_64__)
        if (__builtin_cpu_supports("avx2"))
            return nextCandidateAvx2;
#endif
        [[fallthrough]];
    case Ipv4ScanImpl::Sse2:
#if defined(__SSE2__)
        return nextCandidateSse2;
#endif
        [[fallthrough]];
    case Ipv4ScanImpl::Scalar:
        break;
    }
    return nextCandidatePlain;
}

CandidateFinder nextCandidate = finderFor(Ipv4ScanImpl::Avx2);

// Dots at or after the limit are not examined in a call.
std::size_t scanLimit(std::size_t len, bool final)
{
    if (final)
        return len > 0 ? len - 1 : 0;
    return len > kLookahead ? len - kLookahead : 0;
}

} // namespace

void useIpv4ScanImpl(Ipv4ScanImpl impl)
{
    nextCandidate = finderFor(impl);
}

std::size_t nextIpv4s(const char* data, std::size_t len, std::size_t& pos, bool final, Ipv4Match* matches,
                      std::size_t max, ScanStep& step)
{
    std::size_t found = 0;
#if defined(__x86_64__)
    if (nextCandidate == nextCandidateAvx2)
        found = matchesAvx2(data, len, pos, scanLimit(len, final), matches, max);
#endif
    // Near the end, and without AVX2, one match at a time.
    for (; found < max; ++found) {
        step = nextIpv4(data, len, pos, final, matches[found]);
        if (step != ScanStep::Match)
            return found;
    }
    step = ScanStep::Match;
    return found;
}

ScanStep nextIpv4(const char* data, std::size_t len, std::size_t& pos, bool final, Ipv4Match& match)
{
    const std::size_t limit = scanLimit(len, final);

    std::size_t from = pos + 1;
    while (from < limit) {
        const std::size_t e = nextCandidate(data, len, from, limit);
        if (e >= limit)
            break;
        from = e + 1;
#if defined(__SSE2__)
        if (e >= 3 && e + 13 <= len) {
            if (!matchAround(data, pos, e, match))
                continue;
            pos = match.start + match.length;
            return ScanStep::Match;
        }
#endif

        // Second and third octets: whole runs between dots.
        const std::size_t dot2 = middleOctet(data, len, e + 1);
        if (dot2 == 0)
            continue;
        const std::size_t dot3 = middleOctet(data, len, dot2 + 1);
        if (dot3 == 0 || dot3 + 1 >= len || !isDigit(data[dot3 + 1]))
            continue;

        // First octet: the leftmost valid tail of the digits before the dot,
        // never reaching before pos.
        std::size_t avail = 1;
        while (avail < 3 && e - avail > pos && isDigit(data[e - avail - 1]))
            ++avail;
        std::size_t start = e - avail;
        if (avail == 3 && !validThreeDigits(data + start))
            ++start;

        const std::size_t end = dot3 + 1 + lastOctetLength(data, len, dot3 + 1);
        match.start = start;
        match.length = end - start;
        std::uint32_t value = 0;
        match.plain = addPlainOctet(data, start, e, value) && addPlainOctet(data, e + 1, dot2, value)
                      && addPlainOctet(data, dot2 + 1, dot3, value) && addPlainOctet(data, dot3 + 1, end, value);
        match.value = value;
        pos = end;
        return ScanStep::Match;
    }

    if (final) {
        pos = len;
        return ScanStep::End;
    }
    // Dots from limit on need more text; keep the digits that may precede them.
    const std::size_t keep = limit >= 3 ? limit - 3 : 0;
    if (keep > pos)
        pos = keep;
    return ScanStep::NeedMore;
}
