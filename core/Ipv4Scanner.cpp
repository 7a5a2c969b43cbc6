#include "core/Ipv4Scanner.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool IsDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

// Bytes a dot candidate may need after itself: up to three digits, a dot,
// three digits, a dot and three digits.
constexpr std::size_t kLookahead = 11;

// A run of three digits is an octet when its value is at most 255.
inline bool ValidThreeDigits(const char* d)
{
    return d[0] < '2' || (d[0] == '2' && (d[1] < '5' || (d[1] == '5' && d[2] <= '5')));
}

// A middle octet: the whole digit run starting at p, 1 to 3 digits, valid,
// and followed by a dot. Returns the dot's position or 0.
inline std::size_t MiddleOctet(const char* data, std::size_t len, std::size_t p)
{
    std::size_t q = p;
    while (q < len && q - p < 4 && IsDigit(data[q]))
        ++q;
    const std::size_t digits = q - p;
    if (digits == 0 || digits > 3 || q >= len || data[q] != '.')
        return 0;
    if (digits == 3 && !ValidThreeDigits(data + p))
        return 0;
    return q;
}

// Length of the last octet at p (data[p] is a digit): the first alternative
// of the octet that matches, greedy parts taking what they can.
inline std::size_t LastOctetLength(const char* data, std::size_t len, std::size_t p)
{
    const char c0 = data[p];
    const bool has1 = p + 1 < len && IsDigit(data[p + 1]);
    const bool has2 = has1 && p + 2 < len && IsDigit(data[p + 2]);
    if (c0 == '2' && has2 && (data[p + 1] < '5' || (data[p + 1] == '5' && data[p + 2] <= '5')))
        return 3; // 25[0-5] or 2[0-4][0-9]
    if (c0 == '0' || c0 == '1')
        return has1 ? (has2 ? 3 : 2) : 1; // [01][0-9][0-9]?, or the lone digit
    return has1 ? 2 : 1;                  // [0-9][0-9]?
}

// Next dot at or after from and before limit that has a digit on each side.
// Needs from >= 1 and limit < len.
std::size_t NextCandidateScalar(const char* data, std::size_t from, std::size_t limit)
{
    for (std::size_t i = from; i < limit; ++i) {
        if (data[i] == '.' && IsDigit(data[i - 1]) && IsDigit(data[i + 1]))
            return i;
    }
    return limit;
}

#if defined(__x86_64__)
// Most of a text holds no candidate at all, so whole blocks are tested at
// once: a dot here, a digit one byte before and one byte after.
__attribute__((target("avx2"))) inline __m256i DigitsAvx2(__m256i v)
{
    const __m256i d = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d);
}

__attribute__((target("avx2"))) std::size_t NextCandidateAvx2(const char* data, std::size_t len, std::size_t from,
                                                              std::size_t limit)
{
    std::size_t i = from;
    const __m256i dot = _mm256_set1_epi8('.');
    while (i + 32 <= limit && i + 33 <= len) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i - 1));
        const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 1));
        const __m256i hit =
            _mm256_and_si256(_mm256_cmpeq_epi8(here, dot), _mm256_and_si256(DigitsAvx2(before), DigitsAvx2(after)));
        const unsigned mask = unsigned(_mm256_movemask_epi8(hit));
        if (mask)
            return i + std::size_t(__builtin_ctz(mask));
        i += 32;
    }
    return NextCandidateScalar(data, i, limit);
}
#endif

#if defined(__SSE2__)
std::size_t NextCandidateSse2(const char* data, std::size_t len, std::size_t from, std::size_t limit)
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
    return NextCandidateScalar(data, i, limit);
}
#endif

using CandidateFinder = std::size_t (*)(const char*, std::size_t, std::size_t, std::size_t);

std::size_t NextCandidatePlain(const char* data, std::size_t, std::size_t from, std::size_t limit)
{
    return NextCandidateScalar(data, from, limit);
}

CandidateFinder FinderFor(Ipv4ScanImpl impl)
{
    switch (impl) {
    case Ipv4ScanImpl::Avx2:
#if defined(__x86_64__)
        if (__builtin_cpu_supports("avx2"))
            return NextCandidateAvx2;
#endif
        [[fallthrough]];
    case Ipv4ScanImpl::Sse2:
#if defined(__SSE2__)
        return NextCandidateSse2;
#endif
        [[fallthrough]];
    case Ipv4ScanImpl::Scalar:
        break;
    }
    return NextCandidatePlain;
}

CandidateFinder NextCandidate = FinderFor(Ipv4ScanImpl::Avx2);

} // namespace

void UseIpv4ScanImpl(Ipv4ScanImpl impl)
{
    NextCandidate = FinderFor(impl);
}

ScanStep NextIpv4(const char* data, std::size_t len, std::size_t& pos, bool final, Ipv4Match& match)
{
    // Dots at or after limit are not examined in this call.
    std::size_t limit;
    if (final)
        limit = len > 0 ? len - 1 : 0;
    else
        limit = len > kLookahead ? len - kLookahead : 0;

    std::size_t from = pos + 1;
    while (from < limit) {
        const std::size_t e = NextCandidate(data, len, from, limit);
        if (e >= limit)
            break;
        from = e + 1;

        // Second and third octets: whole runs between dots.
        const std::size_t dot2 = MiddleOctet(data, len, e + 1);
        if (dot2 == 0)
            continue;
        const std::size_t dot3 = MiddleOctet(data, len, dot2 + 1);
        if (dot3 == 0 || dot3 + 1 >= len || !IsDigit(data[dot3 + 1]))
            continue;

        // First octet: the leftmost valid tail of the digits before the dot,
        // never reaching before pos.
        std::size_t avail = 1;
        while (avail < 3 && e - avail > pos && IsDigit(data[e - avail - 1]))
            ++avail;
        std::size_t start = e - avail;
        if (avail == 3 && !ValidThreeDigits(data + start))
            ++start;

        const std::size_t end = dot3 + 1 + LastOctetLength(data, len, dot3 + 1);
        match.start = start;
        match.length = end - start;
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
