// A throw-away streaming scanner for the one address pattern of
// bench/run_bench.sh, written only as a benchmark peer: it shows how fast this
// machine can list the distinct addresses of a file on one thread, so
// quillon-cli's time can be compared with it. No Qt, no project code.
//
//   quillon-throwaway-scanner FILE
//
// Reads FILE through a 1 MiB buffer with read(), finds the matches of
// (25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\. x3 then the octet once more,
// leftmost-first and resuming after each match as grep -oP does, and prints
// each distinct match once in first-found order. Addresses without leading
// zeros are kept in a hash set of 32-bit keys; other forms by their text.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = std::size_t(1) << 20;
// After a match's first dot: at most 3 digits, a dot, 3 digits, a dot, 3 digits.
constexpr std::size_t kAfterDot = 11;

inline bool digit(unsigned char c)
{
    return unsigned(c - '0') < 10;
}

// The lengths the octet group may take at p, in the order the regex engine
// tries them; returns how many. The bytes up to p + 2 are available.
inline int octetLengths(const unsigned char* p, int (&out)[4])
{
    int n = 0;
    if (!digit(p[0]))
        return 0;
    if (p[0] == '2' && p[1] == '5' && p[2] >= '0' && p[2] <= '5')
        out[n++] = 3;
    if (p[0] == '2' && p[1] >= '0' && p[1] <= '4' && digit(p[2]))
        out[n++] = 3;
    // [01]?[0-9][0-9]? with the optional parts greedy.
    if ((p[0] == '0' || p[0] == '1') && digit(p[1])) {
        if (digit(p[2]))
            out[n++] = 3;
        out[n++] = 2;
    }
    if (digit(p[1]))
        out[n++] = 2;
    out[n++] = 1;
    return n;
}

// The end of the match of octets k..3 starting at p, or nullptr.
const unsigned char* matchFrom(const unsigned char* p, int k)
{
    int lengths[4];
    const int n = octetLengths(p, lengths);
    for (int i = 0; i < n; ++i) {
        const unsigned char* q = p + lengths[i];
        if (k == 3)
            return q;
        if (*q == '.') {
            if (const unsigned char* end = matchFrom(q + 1, k + 1))
                return end;
        }
    }
    return nullptr;
}

// Open addressing on 32-bit keys; the empty mark is a key no address has
// besides 255.255.255.255, which is kept apart.
class KeySet
{
public:
    KeySet()
        : m_slots(1 << 16, kEmpty)
    {
    }
    bool insert(uint32_t key)
    {
        if (key == kEmpty) {
            const bool added = !m_hasEmptyKey;
            m_hasEmptyKey = true;
            return added;
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == key)
                return false;
            if (m_slots[i] == kEmpty) {
                m_slots[i] = key;
                if (++m_count * 2 > m_slots.size())
                    grow();
                return true;
            }
        }
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static std::size_t hash(uint32_t key) { return std::size_t((uint64_t(key) * 0x9E3779B97F4A7C15ULL) >> 32); }
    void grow()
    {
        std::vector<uint32_t> old(m_slots.size() * 2, kEmpty);
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (uint32_t key : old) {
            if (key == kEmpty)
                continue;
            std::size_t i = hash(key) & mask;
            while (m_slots[i] != kEmpty)
                i = (i + 1) & mask;
            m_slots[i] = key;
        }
    }

    std::vector<uint32_t> m_slots;
    std::size_t m_count = 0;
    bool m_hasEmptyKey = false;
};

class Lister
{
public:
    ~Lister() { flush(); }
    void add(const unsigned char* text, std::size_t length)
    {
        uint32_t key = 0;
        bool plain = true;
        const unsigned char* p = text;
        const unsigned char* end = text + length;
        for (int k = 0; k < 4; ++k) {
            const unsigned char* first = p;
            unsigned value = 0;
            while (p < end && *p != '.')
                value = value * 10 + unsigned(*p++ - '0');
            plain = plain && !(*first == '0' && p - first > 1);
            key = key << 8 | value;
            ++p;
        }
        const bool added = plain ? m_keys.insert(key)
                                 : m_others.insert(std::string(reinterpret_cast<const char*>(text), length)).second;
        if (!added)
            return;
        m_out.append(reinterpret_cast<const char*>(text), length);
        m_out.push_back('\n');
        if (m_out.size() >= (1 << 16))
            flush();
    }
    void flush()
    {
        std::fwrite(m_out.data(), 1, m_out.size(), stdout);
        m_out.clear();
    }

private:
    KeySet m_keys;
    std::unordered_set<std::string> m_others;
    std::string m_out;
};

// Scans buf from pos for matches whose first dot lies before limit; returns
// where the next scan must start (no match reaches back before it). Sixteen
// bytes at a time, only dots with a digit on each side are looked at.
std::size_t scan(const unsigned char* buf, std::size_t pos, std::size_t limit, Lister& lister)
{
    const __m128i dot = _mm_set1_epi8('.');
    const auto digits = [](__m128i v) {
        const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    };
    // The first block starts one byte in, so that every dot has a byte before it.
    for (std::size_t block = pos + 1; block < limit; block += 16) {
        const auto at = [&](std::size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + k)); };
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpeq_epi8(at(block), dot), _mm_and_si128(digits(at(block - 1)), digits(at(block + 1))))));
        while (mask) {
            const std::size_t dot = block + std::size_t(__builtin_ctz(mask));
            mask &= mask - 1;
            if (dot >= limit || dot <= pos)
                continue;
            // The match's first octet ends at this dot; try its starts left to right.
            std::size_t start = dot - 1;
            while (start > pos && dot - start < 3 && digit(buf[start - 1]))
                --start;
            for (; start < dot; ++start) {
                if (const unsigned char* end = matchFrom(buf + start, 0)) {
                    lister.add(buf + start, std::size_t(end - buf) - start);
                    pos = std::size_t(end - buf);
                    break;
                }
            }
        }
    }
    return std::max(pos, limit >= 3 ? limit - 3 : 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    // Room for the carried tail before the piece and for reading a block
    // past the text's end without a bound test (zeros never match).
    std::vector<unsigned char> buffer(kBufferSize + 64 + 32, 0);
    unsigned char* buf = buffer.data();
    Lister lister;
    std::size_t len = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf + len, kBufferSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::perror(argv[1]);
            return 1;
        }
        if (n == 0)
            break;
        len += std::size_t(n);
        if (len <= kAfterDot)
            continue;
        const std::size_t limit = len - kAfterDot;
        const std::size_t keep = scan(buf, 0, limit, lister);
        std::memmove(buf, buf + keep, len - keep);
        len -= keep;
    }
    std::memset(buf + len, 0, 32);
    scan(buf, 0, len, lister);
    ::close(fd);
    return 0;
}
