// Writes a deterministic folder tree for the folder-scan benchmark: text
// files of mixed sizes and kinds (server logs, CSV exports, prose, source
// code, configuration) holding dotted-quad addresses, near-misses and other
// dotted numbers, in nested folders. Only ASCII and UTF-8 text, no zero bytes
// and no hidden names, so every tool compared reads the same text.
//
//   quillon-make-folder-tree DIR [--files N] [--total-mb M] [--seed S] [--pool-only]
//
// --pool-only draws every address from a fixed pool of 5,000, so the number
// of distinct addresses stops growing with the tree (for memory checks).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The same seed and the same order of calls give the same tree. main and Writer draw from one
// object, so a draw added in either shifts everything that follows.
class Random
{
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next()
    {
        // splitmix64: tiny, fast and the same on every machine
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint32_t below(std::uint32_t n) { return std::uint32_t(next() % n); }
    // 53 random bits over 2^53: at least 0 and always below 1, which address() needs to stay
    // inside its pool.
    double unit() { return double(next() >> 11) / double(1ULL << 53); }

private:
    std::uint64_t m_state;
};

// The values used when an option is not given. The root has no default, and main refuses to run
// without one.
struct Settings
{
    std::string root;
    int files = 20000;
    double totalMb = 500;
    std::uint64_t seed = 20240601;
    bool poolOnly = false;
};

// Each line method appends one complete line to the caller's string and keeps nothing between
// calls except the generator's state, so main can simply repeat a call until the text is long
// enough.
class Writer
{
public:
    Writer(Random& rng, bool poolOnly)
        : m_rng(rng)
        , m_poolOnly(poolOnly)
    {
        // Takes 20,000 draws, four per address, from the shared generator. This happens with and
        // without --pool-only.
        for (int i = 0; i < 5000; ++i)
            m_pool.push_back(randomAddress());
    }

    // With --pool-only the test stops before its draw, so the generator runs differently and the
    // two modes give different trees, not just different addresses.
    std::string address()
    {
        // Most addresses repeat, as in real logs; some are seen once.
        if (m_poolOnly || m_rng.below(100) < 85) {
            // Skewed: a few addresses are very common.
            const double u = m_rng.unit();
            // The cube pulls draws towards the front: u = 0.5 gives index 625, so half of the pool
            // draws land on the first 625 of 5,000 addresses.
            return m_pool[std::size_t(double(m_pool.size()) * u * u * u)];
        }
        return randomAddress();
    }

    void logLine(std::string& out)
    {
        static const char* const methods[] = {"GET", "POST", "HEAD", "PUT"};
        // Some paths hold dotted numbers of two or three parts, which a scan must not take for
        // addresses.
        static const char* const paths[] = {"/",      "/index.html",      "/api/v2.1/items", "/static/app.3.2.1.js",
                                            "/login", "/search?q=10.0.0", "/img/logo.png"};
        out += address();
        out += " - - [";
        // The day runs from 10 to 27 and so needs no padding, unlike the time fields.
        out += std::to_string(10 + m_rng.below(18)) + "/Mar/2024:" + two(m_rng.below(24)) + ':' + two(m_rng.below(60))
               + ':' + two(m_rng.below(60)) + " +0000] \"";
        out += methods[m_rng.below(4)];
        out += ' ';
        out += paths[m_rng.below(7)];
        // The status is 200, 300, 400 or 500, equally often.
        out += " HTTP/1.1\" " + std::to_string(200 + 100 * m_rng.below(4)) + ' ' + std::to_string(m_rng.below(90000));
        if (m_rng.below(4) == 0)
            out += " \"forwarded for " + address() + "\"";
        // One line in ten ends in CR LF, so a single file mixes both line ends.
        out += m_rng.below(10) == 0 ? "\r\n" : "\n";
    }

    void csvLine(std::string& out)
    {
        out += std::to_string(m_rng.below(1000000)) + ',' + address() + ',' + address() + ','
               + std::to_string(m_rng.below(65536)) + ",tcp," + std::to_string(m_rng.below(100)) + '.'
               + std::to_string(m_rng.below(100)) + '\n';
    }

    void proseLine(std::string& out)
    {
        // The escapes spell UTF-8 bytes, so the output does not depend on how this source is
        // encoded. The draw below uses the literal 20, which must match the number of words here.
        static const char* const words[] = {"the",           "server",       "answered", "from",    "a",     "network",
                                            "r\xC3\xA9seau", "version",      "and",      "then",    "moved", "to",
                                            "gateway",       "\xE2\x82\xAC", "quickly",  "address", "of",    "host",
                                            "build",         "release"};
        const int count = 8 + int(m_rng.below(14));
        for (int i = 0; i < count; ++i) {
            if (i)
                out += ' ';
            // One draw per word: an address, a near-miss and a version number each come once in
            // 60, an ordinary word 57 times.
            const std::uint32_t pick = m_rng.below(60);
            if (pick == 0)
                out += address();
            else if (pick == 1)
                out += nearMiss();
            else if (pick == 2)
                out += std::to_string(m_rng.below(10)) + '.' + std::to_string(m_rng.below(20)) + '.'
                       + std::to_string(m_rng.below(100)); // a version number
            else
                out += words[m_rng.below(20)];
        }
        out += ".\n";
    }

    void codeLine(std::string& out)
    {
        // The default takes both 3 and 4, so plain code makes up two lines in five.
        switch (m_rng.below(5)) {
        case 0:
            out += "    const char* host = \"" + address() + "\";\n";
            break;
        case 1:
            out += "    if (value > 3.14159 && ratio < 0.5) { return compute(value, "
                   + std::to_string(m_rng.below(1000)) + "); }\n";
            break;
        case 2:
            out += "    // see RFC 1918 and " + nearMiss() + "\n";
            break;
        default:
            out += "    items.push_back(" + std::to_string(m_rng.below(100000)) + ");\n";
            break;
        }
    }

    void configLine(std::string& out)
    {
        switch (m_rng.below(4)) {
        case 0:
            // The prefix length runs from 8 to 32. The address is not cut to it, so host bits may
            // be set.
            out += "allow " + address() + "/" + std::to_string(8 + m_rng.below(25)) + ";\n";
            break;
        case 1:
            out += "server_name host" + std::to_string(m_rng.below(500)) + ".example.org;\n";
            break;
        case 2:
            out += "listen " + address() + ":" + std::to_string(1024 + m_rng.below(60000)) + ";\n";
            break;
        default:
            out += "# updated 2024.03." + two(1 + m_rng.below(28)) + " by admin\n";
            break;
        }
    }

private:
    // Every part is 0 to 255 without leading zeros, so 0.x.x.x and 255.x.x.x occur as well.
    std::string randomAddress()
    {
        std::string a;
        for (int i = 0; i < 4; ++i) {
            if (i)
                a += '.';
            a += std::to_string(m_rng.below(256));
        }
        return a;
    }

    // Dotted numbers that only partly hold an address, or none at all.
    std::string nearMiss()
    {
        // Cases 0 and 1 build on address(), so they mostly vary the common pool addresses.
        switch (m_rng.below(6)) {
        case 0:
            return std::string("1") + address(); // a longer first run
        case 1:
            return address() + "." + std::to_string(m_rng.below(256)); // five parts
        case 2:
            // The first part is 256 to 955, always too large for an address; the next case does
            // the same to the last part.
            return std::to_string(256 + m_rng.below(700)) + ".1.2.3";
        case 3:
            return "192.168." + std::to_string(m_rng.below(256)) + "." + std::to_string(256 + m_rng.below(700));
        case 4:
            return "010.001.000." + std::to_string(m_rng.below(256)); // leading zeros kept as written
        default:
            return std::to_string(m_rng.below(256)) + ".." + std::to_string(m_rng.below(256)) + ".1.1";
        }
    }

    // Pads to two digits: 7 gives "07", 12 stays "12".
    static std::string two(std::uint32_t n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); }

    // Refers to main's generator, which must outlive the writer.
    Random& m_rng;
    bool m_poolOnly;
    // The position sets how common an address is: low indexes are drawn far more often.
    std::vector<std::string> m_pool;
};

// A folder that already exists is fine, so the tool can run again over its own tree. mkdir makes
// only the last part of a path, so parents must come first.
bool makeDir(const std::string& path)
{
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Prints errno, so call it straight after the failed call, before anything else can change it.
// Returns 1 for main to pass on as the exit status.
int fail(const char* what, const std::string& path)
{
    std::fprintf(stderr, "quillon-make-folder-tree: %s: %s: %s\n", what, path.c_str(), std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option at the very end without its value matches no branch, as its dash also bars it
        // from being the folder, and ends in the usage text.
        if (arg == "--files" && i + 1 < argc)
            s.files = std::atoi(argv[++i]);
        else if (arg == "--total-mb" && i + 1 < argc)
            s.totalMb = std::atof(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            s.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--pool-only")
            s.poolOnly = true;
        else if (s.root.empty() && arg[0] != '-')
            s.root = arg;
        else {
            std::fprintf(stderr,
                         "usage: quillon-make-folder-tree DIR [--files N] [--total-mb M] [--seed S] [--pool-only]\n");
            return 2;
        }
    }
    // atoi and atof give 0 for text that is not a number, so such values are caught here too.
    if (s.root.empty() || s.files <= 0 || s.totalMb <= 0) {
        std::fprintf(stderr,
                     "usage: quillon-make-folder-tree DIR [--files N] [--total-mb M] [--seed S] [--pool-only]\n");
        return 2;
    }

    Random rng(s.seed);
    // Sizes: many small files, fewer medium ones, a few of a megabyte or more;
    // scaled so that the whole tree has the asked size.
    std::vector<double> sizes(std::size_t(s.files));
    double sum = 0;
    for (double& size : sizes) {
        // Of 1,000 files about 600 get 1-8 KB, 300 get 8-40 KB, 90 get 40-200 KB and 10 get
        // 200-1,800 KB, before scaling.
        const std::uint32_t kind = rng.below(1000);
        if (kind < 600)
            size = 1024 + rng.unit() * 7 * 1024;
        else if (kind < 900)
            size = 8 * 1024 + rng.unit() * 32 * 1024;
        else if (kind < 990)
            size = 40 * 1024 + rng.unit() * 160 * 1024;
        else
            size = 200 * 1024 + rng.unit() * 1600 * 1024;
        sum += size;
    }
    // Needs the sum of all sizes, hence the separate pass. The sizes average about 30.7 KB, so the
    // default 20,000 files come to some 600 MB and are scaled by about 0.83 to reach 500.
    const double scale = s.totalMb * 1048576.0 / sum;

    if (!makeDir(s.root))
        return fail("cannot make", s.root);
    Writer writer(rng, s.poolOnly);
    // Folders: 40 at the top, each with up to three levels below it.
    std::vector<std::string> folders;
    // Gives 40 * (1 + 4 * (1 + 2)) = 520 folders. Each parent is listed before its children, the
    // order in which the loop below has to make them.
    for (int top = 0; top < 40; ++top) {
        const std::string a = s.root + "/project" + std::to_string(top);
        folders.push_back(a);
        for (int mid = 0; mid < 4; ++mid) {
            const std::string b = a + "/part" + std::to_string(mid);
            folders.push_back(b);
            for (int low = 0; low < 2; ++low)
                folders.push_back(b + "/logs" + std::to_string(low));
        }
    }
    for (const std::string& folder : folders)
        if (!makeDir(folder))
            return fail("cannot make", folder);

    static const char* const extensions[] = {".log", ".csv", ".txt", ".cpp", ".conf"};
    std::string text;
    std::uint64_t written = 0;
    for (int i = 0; i < s.files; ++i) {
        // At least 64 bytes, so no file is empty however small the scale; with very many files and
        // a small total the tree then outgrows the asked size.
        const std::size_t target = std::size_t(std::max(64.0, sizes[std::size_t(i)] * scale));
        const std::uint32_t kind = rng.below(100);
        // Shares in percent: 45 logs, 15 CSV, 20 prose, 12 code, 8 configuration. The number
        // indexes extensions and also selects the case below, so the three must keep the same
        // order.
        const int type = kind < 45 ? 0 : kind < 60 ? 1 : kind < 80 ? 2 : kind < 92 ? 3 : 4;
        text.clear();
        while (text.size() < target) {
            switch (type) {
            case 0:
                writer.logLine(text);
                break;
            case 1:
                writer.csvLine(text);
                break;
            case 2:
                writer.proseLine(text);
                break;
            case 3:
                writer.codeLine(text);
                break;
            default:
                writer.configLine(text);
                break;
            }
        }
        // The running number makes every name unique, even when two files land in the same folder.
        const std::string path =
            folders[rng.below(std::uint32_t(folders.size()))] + "/file" + std::to_string(i) + extensions[type];
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // Each step runs only if the one before succeeded, so fail() reports the errno of the step
        // that broke. Closing counts as well, since buffered bytes may be written only then.
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
            return fail("cannot write", path);
        written += text.size();
    }
    // Reports the bytes really written, usually a little over the request because each file ends
    // with a whole line.
    std::printf("%d files, %.1f MB in %s\n", s.files, double(written) / 1048576.0, s.root.c_str());
    return 0;
}
