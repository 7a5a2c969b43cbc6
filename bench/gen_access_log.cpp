// Writes a web-server access log for benchmarks, the same bytes for the same
// arguments: about 100,000 distinct client addresses drawn with a skew (a few
// busy clients, a long tail), some addresses in forwarded-for fields and
// browser versions, so a 200 MB log holds well over a million matches.
//
// Usage: gen_access_log OUTPUT [MEGABYTES=200] [DISTINCT=100000]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One 64-bit counter stepped by a fixed constant and scrambled on output. The seed and the order
// of calls settle the whole sequence, so one extra draw anywhere changes every value after it.
class SplitMix64
{
public:
    explicit SplitMix64(uint64_t seed)
        : m_state(seed)
    {
    }
    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // The remainder gives 0 to n - 1, so n must not be zero: main turns away a zero DISTINCT
    // before drawing from the pool.
    uint32_t Below(uint32_t n) { return uint32_t(Next() % n); }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result lies in [0, 1) and
    // never reaches 1.
    double Unit() { return double(Next() >> 11) / double(1ULL << 53); }

private:
    uint64_t m_state;
};

// The 16-byte buffer just fits the longest address, 15 characters and the terminator. The last
// part is 1 to 254 in every branch.
std::string Address(SplitMix64& random)
{
    unsigned a = 0;
    // One draw out of 100 settles the kind: 0-1 gives 10.x, 2-3 gives 192.168.x, 4 gives
    // 172.16-31.x, and the other 95 fall through to the general case.
    const uint32_t kind = random.Below(100);
    char text[16];
    if (kind < 2) { // a few private and special addresses
        std::snprintf(text, sizeof text, "10.%u.%u.%u", random.Below(256), random.Below(256), 1 + random.Below(254));
        return text;
    }
    if (kind < 4) {
        std::snprintf(text, sizeof text, "192.168.%u.%u", random.Below(256), 1 + random.Below(254));
        return text;
    }
    if (kind < 5) {
        std::snprintf(text, sizeof text, "172.%u.%u.%u", 16 + random.Below(16), random.Below(256), 1 + random.Below(254));
        return text;
    }
    // Draws 1 to 223, below the multicast range, and again on 10 or 127, so 10.x comes from the
    // branch above alone.
    do
        a = 1 + random.Below(223);
    while (a == 10 || a == 127);
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a, random.Below(256), random.Below(256), 1 + random.Below(254));
    return text;
}

const char* const kPaths[] = {
    "/", "/index.html", "/about", "/blog/2024/03/release-notes", "/static/css/site.min.css",
    "/static/js/app.bundle.js", "/images/logo.png", "/api/v2/items?page=3&sort=desc", "/login", "/feed.xml",
    "/downloads/setup-2.4.1.exe", "/wp-login.php", "/robots.txt", "/favicon.ico", "/search?q=network+tools",
};
const char* const kAgents[] = {
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36",
    "Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0",
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Safari/605.1.15",
    "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)",
    "curl/7.88.1",
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148",
};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Repeats are weights: 200 fills four of the eight places, so half the lines carry it.
const int kStatus[] = {200, 200, 200, 200, 304, 301, 404, 500};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT [MEGABYTES=200] [DISTINCT=100000]\n", argv[0]);
        return 2;
    }
    const uint64_t bytes = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200) * 1000 * 1000;
    const uint32_t distinct = argc > 3 ? uint32_t(std::strtoul(argv[3], nullptr, 10)) : 100000;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || distinct == 0) {
        std::perror(argv[1]);
        return 1;
    }

    SplitMix64 random(0x5111110EULL);
    std::vector<std::string> clients;
    clients.reserve(distinct);
    for (uint32_t i = 0; i < distinct; ++i)
        clients.push_back(Address(random));

    uint64_t written = 0;
    char line[1024];
    while (written < bytes) {
        // Skewed towards the front of the pool, yet every client turns up.
        const uint32_t index = uint32_t(double(distinct) * random.Unit() * random.Unit());
        // Multiplying two draws favours low indexes: 0.5 and 0.5 give 25,000 in a pool of 100,000.
        // The clamp keeps the index inside the pool whatever the product rounds to.
        const std::string& client = clients[index < distinct ? index : distinct - 1];
        // The dash stays in about four lines of five; otherwise the address comes evenly from the
        // whole pool, without the skew.
        char forwarded[48] = "-";
        if (random.Below(5) == 0)
            std::snprintf(forwarded, sizeof forwarded, "%s", clients[random.Below(distinct)].c_str());
        // Days stop at 28 so that they exist in every month. Each time field is drawn by itself,
        // so the lines are not in time order.
        const int n = std::snprintf(
            line, sizeof line,
            "%s - - [%02u/%s/2024:%02u:%02u:%02u +0000] \"GET %s HTTP/1.1\" %d %u \"https://example.org%s\" \"%s\" \"%s\"\n",
            client.c_str(), 1 + random.Below(28), kMonths[random.Below(12)], random.Below(24), random.Below(60),
            random.Below(60), kPaths[random.Below(std::size(kPaths))], kStatus[random.Below(std::size(kStatus))],
            100 + random.Below(90000), kPaths[random.Below(std::size(kPaths))], kAgents[random.Below(std::size(kAgents))],
            forwarded);
        std::fwrite(line, 1, std::size_t(n), out);
        // The size is tested between lines, so the log ends with a whole line and may pass the
        // asked size by part of one.
        written += uint64_t(n);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
