// Writes the benchmark corpora, deterministically (the same bytes on every
// machine): an access log, prose and code with few addresses, and a dense file
// of one million distinct addresses.
//
//   quillon-gen-corpus log|prose|dense SIZE_MB OUTPUT

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An aggregate, seeded by its braces. The writers take it by reference: a copy would hand out the
// same numbers twice.
struct Random
{
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Yields 0 to n - 1; n must not be zero.
    unsigned below(unsigned n) { return unsigned(next() % n); }
};

// First part 1 to 223, last part 1 to 254. Nothing is left out in between, so 10.x and 127.x can
// turn up too.
std::string address(Random& rng)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", 1 + rng.below(223), rng.below(256), rng.below(256),
                  1 + rng.below(254));
    return buf;
}

const char* const kPaths[] = {"/",      "/index.html",       "/api/v1/items", "/static/app.js", "/img/logo.png",
                              "/login", "/search?q=quillon", "/feed.xml",     "/robots.txt",    "/wp-admin"};
const char* const kAgents[] = {
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.6099.109 Safari/537.36",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:121.0) Gecko/20100101 Firefox/121.0", "curl/7.88.1",
    "Googlebot/2.1 (+http://www.google.com/bot.html)",
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_1_2 like Mac OS X) AppleWebKit/605.1.15 Version/17.1.2 Mobile/15E148"};
const char* const kWords[] = {
    "the",   "of",  "and",  "a",    "to",    "in",    "is",  "you",  "that",  "it",    "he",   "was", "for",
    "on",    "are", "as",   "with", "his",   "they",  "at",  "be",   "this",  "have",  "from", "or",  "one",
    "had",   "by",  "word", "but",  "not",   "what",  "all", "were", "we",    "when",  "your", "can", "said",
    "there", "use", "an",   "each", "which", "she",   "do",  "how",  "their", "if",    "will", "up",  "other",
    "about", "out", "many", "then", "them",  "these", "so",  "some", "her",   "would", "make", "like"};
// Each entry brings its own line end, unlike kWords. The dotted numbers have at most three parts,
// so none of them is an address.
const char* const kCode[] = {"    if (x > 0.5) {\n",
                             "        value = value * 1.05 + offset;\n",
                             "    }\n",
                             "    return std::max(a, b);\n",
                             "# version 2.4.1 released 2024-03-01\n",
                             "    pi = 3.14159265;\n",
                             "import os.path\n",
                             "    ratio = 16.9 / 1.2;\n",
                             "    v = \"1.2.3\"; // semver\n",
                             "    for (int i = 0; i < 10; ++i) sum += i;\n"};

// N is deduced from the array, so a list can grow without a change to its callers, though a new
// length changes which items are picked and so the bytes written.
template <typename T, std::size_t N>
const T& pick(Random& rng, const T (&items)[N])
{
    return items[rng.below(unsigned(N))];
}

void writeLog(std::FILE* out, uint64_t bytes, Random& rng)
{
    // About 110k distinct clients; some of them far busier than the rest.
    std::vector<std::string> pool(110000);
    for (std::string& a : pool)
        a = address(rng);
    uint64_t written = 0;
    unsigned second = 0;
    while (written < bytes) {
        // A quarter of the lines use the first 1,000 clients, the rest the whole pool, those 1,000
        // included. A busy client thus has a chance of 0.25/1,000 + 0.75/110,000 per line, about
        // 38 times that of another.
        const std::string& client = rng.below(4) == 0 ? pool[rng.below(1000)] : pool[rng.below(unsigned(pool.size()))];
        char line[512];
        const int n = std::snprintf(
            line, sizeof line,
            "%s - - [15/Dec/2026:%02u:%02u:%02u +0000] \"GET %s HTTP/1.1\" %u %u \"https://example.com/\" \"%s\"\n",
            client.c_str(), (second / 3600) % 24, (second / 60) % 60, second % 60, pick(rng, kPaths),
            rng.below(8) == 0 ? 404u : 200u, 200 + rng.below(50000), pick(rng, kAgents));
        ++second;
        std::fwrite(line, 1, std::size_t(n), out);
        written += uint64_t(n);
    }
}

// Addresses stay rare: four lines in five are prose and one of those in 500 names a host, about
// one line in 625, from a pool of 233.
void writeProse(std::FILE* out, uint64_t bytes, Random& rng)
{
    std::vector<std::string> pool(233);
    for (std::string& a : pool)
        a = address(rng);
    uint64_t written = 0;
    std::string line;
    while (written < bytes) {
        line.clear();
        if (rng.below(5) == 0) {
            // The entry is a complete line, so the full stop and line end added to prose are
            // skipped.
            line = pick(rng, kCode);
        } else {
            const unsigned words = 6 + rng.below(12);
            for (unsigned w = 0; w < words; ++w) {
                if (w > 0)
                    line += ' ';
                line += pick(rng, kWords);
                if (rng.below(40) == 0)
                    line += ',';
            }
            if (rng.below(500) == 0)
                line += " host " + pool[rng.below(unsigned(pool.size()))];
            // A three-part number, there to look like an address without being one.
            if (rng.below(30) == 0)
                line += " (see section 4.2.1)";
            line += ".\n";
        }
        std::fwrite(line.data(), 1, line.size(), out);
        written += line.size();
    }
}

// The size bounds only the second loop. The first always writes its million lines, at least 30 MB,
// even when less is asked for.
void writeDense(std::FILE* out, uint64_t bytes, Random& rng)
{
    // One million distinct addresses: a shuffled walk over 10.x.y.z and 172.16-31.y.z.
    const unsigned count = 1000000;
    uint64_t written = 0;
    for (unsigned i = 0; i < count; ++i) {
        // The multiplier shares no factor with 1,000,000 (it is odd and does not end in 5), so k
        // takes each value below count exactly once. The product needs 64 bits. For i = 1, k is
        // 435,761, which the next lines write as 10.6.166.49.
        const unsigned k = unsigned((uint64_t(i) * 2654435761u) % count);
        char line[96];
        // The low 16 bits of k become the last two parts and the bits above them the second. From
        // 600,000 up, k >> 16 runs from 9 to 15, so the 172 addresses have second parts 25 to 31.
        const int n = std::snprintf(line, sizeof line, "node %u.%u.%u.%u state=up load=%u\n", k < 600000 ? 10u : 172u,
                                    k < 600000 ? (k >> 16) & 0xFF : 16 + (k >> 16) % 16, (k >> 8) & 0xFF, k & 0xFF,
                                    rng.below(100));
        std::fwrite(line, 1, std::size_t(n), out);
        written += uint64_t(n);
    }
    // Fill up with lines that repeat earlier addresses.
    Random again{7};
    while (written < bytes) {
        const unsigned k = again.below(count);
        char line[96];
        // Must build the address from k just as the first loop does; otherwise these lines would
        // bring in new addresses instead of repeats.
        const int n = std::snprintf(line, sizeof line, "seen %u.%u.%u.%u again\n", k < 600000 ? 10u : 172u,
                                    k < 600000 ? (k >> 16) & 0xFF : 16 + (k >> 16) % 16, (k >> 8) & 0xFF, k & 0xFF);
        std::fwrite(line, 1, std::size_t(n), out);
        written += uint64_t(n);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s log|prose|dense SIZE_MB OUTPUT\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    // Megabytes are decimal here. Text that is not a number counts as 0.
    const uint64_t bytes = uint64_t(std::strtoull(argv[2], nullptr, 10)) * 1000000ULL;
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 1;
    }
    Random rng{20261215};
    if (kind == "log")
        writeLog(out, bytes, rng);
    else if (kind == "prose")
        writeProse(out, bytes, rng);
    else if (kind == "dense")
        writeDense(out, bytes, rng);
    else
        return 2;
    // Closing writes out what is still buffered, so a failure there must reach the exit status.
    return std::fclose(out) == 0 ? 0 : 1;
}
