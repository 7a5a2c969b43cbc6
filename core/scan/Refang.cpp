#include "core/scan/Refang.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool beginsSeparator(char c)
{
    return c == '[' || c == '(' || c == '{' || c == '\\';
}

// The first byte at or after from that may begin a separator, or len. Most
// text holds none of the four, so it is looked for 16 bytes at a time.
std::size_t nextSeparatorStart(const char* data, std::size_t len, std::size_t from)
{
#if defined(__SSE2__)
    const __m128i square = _mm_set1_epi8('[');
    const __m128i round = _mm_set1_epi8('(');
    const __m128i curly = _mm_set1_epi8('{');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (from + 16 <= len) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, square), _mm_cmpeq_epi8(v, round)),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, curly), _mm_cmpeq_epi8(v, backslash)));
        const unsigned mask = unsigned(_mm_movemask_epi8(hits));
        if (mask != 0)
            return from + std::size_t(__builtin_ctz(mask));
        from += 16;
    }
#endif
    while (from < len && !beginsSeparator(data[from]))
        ++from;
    return from;
}

constexpr std::size_t kUnfinished = std::size_t(-1);

// The length of the separator at p (n bytes known, p[0] one that may begin
// one), 0 when there is none, kUnfinished when the bytes so far fit one.
std::size_t separatorAt(const char* p, std::size_t n)
{
    if (n < 2)
        return kUnfinished;
    if (p[0] == '\\')
        return p[1] == '.' ? 2 : 0;
    const char close = p[0] == '[' ? ']' : p[0] == '(' ? ')' : '}';
    if (p[1] == '.') {
        if (n < 3)
            return kUnfinished;
        return p[2] == close ? 3 : 0;
    }
    // "dot" in any case: only 'D' and 'd' give 'd' when 0x20 is set, and so on.
    static constexpr char kDot[] = "dot";
    for (std::size_t i = 0; i < 3; ++i) {
        if (n < i + 2)
            return kUnfinished;
        if (char(p[i + 1] | 0x20) != kDot[i])
            return 0;
    }
    if (n < 5)
        return kUnfinished;
    return p[4] == close ? 5 : 0;
}

} // namespace

std::size_t refangInPlace(char* data, std::size_t len, std::size_t& held, std::vector<std::size_t>* separatorDots,
                          std::size_t dotBase, std::vector<unsigned char>* separatorLengths)
{
    std::size_t in = 0;
    std::size_t out = 0;
    held = 0;
    for (;;) {
        const std::size_t at = nextSeparatorStart(data, len, in);
        // Until the first separator nothing moves.
        if (out != in)
            std::memmove(data + out, data + in, at - in);
        out += at - in;
        in = at;
        if (in == len)
            return out;
        const std::size_t length = separatorAt(data + in, len - in);
        if (length == kUnfinished) {
            held = len - in;
            std::memmove(data + out, data + in, held);
            return out;
        }
        if (length == 0) {
            data[out++] = data[in++];
            continue;
        }
        if (separatorDots) {
            separatorDots->push_back(dotBase + out);
            if (separatorLengths)
                separatorLengths->push_back(static_cast<unsigned char>(length));
        }
        data[out++] = '.';
        in += length;
    }
}
