// The vector scanner against PCRE2 with the program's pattern and options,
// leftmost first: every address of a text, each scanner implementation the
// processor has, one at a time and in batches, and the same text streamed in
// pieces of random sizes (with random waits for more text) against the whole.
// PCRE2 in UTF mode refuses malformed UTF-8, so it reads a copy in which each
// byte from 0x80 on is an ASCII letter: such bytes only separate addresses.
// The stream's strict and refang rules, alone and together, streamed the
// same way, against references of their own: PCRE2's matches kept by the
// boundary rule (no ASCII letter, digit or '_' beside a match, no '.' between
// it and a digit), looked at in the text as written; for refang PCRE2
// searches a copy in which each defanged separator, found by comparing every
// position with each of them, is one '.'.
// Input: one byte that seeds the piece sizes, then the text.

#include "core/results/AddressIndex.h"
#include "core/scan/Ipv4Scanner.h"
#include "core/scan/Ipv4Stream.h"
#include "core/scan/MatchSink.h"
#include "core/scan/Pcre2Ipv4Matcher.h"
#include "core/util/MatchRules.h"
#include "fuzz/FuzzSupport.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Found
{
    std::string address;
    bool plain = false;
    uint32_t value = 0;
    bool operator==(const Found&) const = default;
};

class Recorder : public MatchSink
{
public:
    bool offer(std::string_view address, std::optional<uint32_t> plainValue) override
    {
        found.push_back(Found{std::string(address), plainValue.has_value(), plainValue.value_or(0)});
        return true;
    }
    std::vector<Found> found;
};

bool wordByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether written[start, end) stands alone by the boundary rule.
bool standsAlone(std::string_view written, std::size_t start, std::size_t end)
{
    const auto at = [written](std::size_t i, bool inside) { return inside ? written[i] : ' '; };
    const char before = at(start - 1, start >= 1);
    const char beforeThat = at(start - 2, start >= 2);
    const char after = at(end, end < written.size());
    const char afterThat = at(end + 1, end + 1 < written.size());
    if (wordByte(before) || (before == '.' && digit(beforeThat)))
        return false;
    return !(wordByte(after) || (after == '.' && digit(afterThat)));
}

// The text with each defanged separator replaced by one '.', and for each of
// its bytes the offset in the text as written of the byte it came from.
struct Refanged
{
    std::string text;
    std::vector<std::size_t> from;
};

Refanged refang(std::string_view written)
{
    static const std::string_view separators[] = {"[.]", "(.)", "{.}", "[dot]", "(dot)", "{dot}", "\\."};
    Refanged out;
    std::size_t i = 0;
    while (i < written.size()) {
        std::size_t length = 0;
        for (std::string_view separator : separators) {
            if (written.size() - i < separator.size())
                continue;
            bool same = true;
            for (std::size_t k = 0; k < separator.size() && same; ++k)
                same = std::tolower(static_cast<unsigned char>(written[i + k])) == separator[k];
            if (same)
                length = separator.size();
        }
        out.text += length > 0 ? '.' : written[i];
        out.from.push_back(i);
        i += length > 0 ? length : 1;
    }
    return out;
}

// What a stream with these rules offers (canonical aside).
std::vector<Found> reference(std::string_view written, MatchRules rules = {})
{
    static const Pcre2Ipv4Matcher pcre;
    const Refanged refanged = rules.refang ? refang(written) : Refanged{std::string(written), {}};
    std::string ascii = refanged.text;
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = 'x';
    std::vector<Found> out;
    for (const Ipv4Match& m : pcre.findAll(ascii)) {
        if (rules.strict) {
            // A match begins and ends with a digit, which is itself in both texts.
            const std::size_t start = rules.refang ? refanged.from[m.start] : m.start;
            const std::size_t end = rules.refang ? refanged.from[m.start + m.length - 1] + 1 : m.start + m.length;
            if (!standsAlone(written, start, end))
                continue;
        }
        const std::string address = ascii.substr(m.start, m.length);
        const std::optional<uint32_t> value = AddressIndex::plainAddressValue(address);
        out.push_back(Found{address, value.has_value(), value.value_or(0)});
    }
    return out;
}

std::vector<Found> whole(std::string_view text, std::size_t batch)
{
    std::vector<Found> out;
    std::vector<Ipv4Match> matches(batch);
    std::size_t pos = 0;
    for (;;) {
        ScanStep step;
        const std::size_t n = nextIpv4s(text.data(), text.size(), pos, true, matches.data(), batch, step);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(Found{std::string(text.substr(matches[i].start, matches[i].length)), matches[i].plain,
                                matches[i].plain ? matches[i].value : 0});
        FUZZ_CHECK(step != ScanStep::NeedMore, QByteArrayView(text.data(), qsizetype(text.size())));
        if (step == ScanStep::End)
            return out;
    }
}

std::vector<Found> streamedLines(std::string_view text, uint32_t seed, MatchRules rules = {})
{
    Recorder recorder;
    const std::size_t pieceSize = 1 + seed % 40;
    Ipv4Stream stream(recorder, pieceSize, rules);
    std::size_t at = 0;
    while (at < text.size()) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t n = std::min<std::size_t>(1 + (seed >> 16) % pieceSize, text.size() - at);
        std::memcpy(stream.space(), text.data() + at, n);
        stream.commit(n);
        if ((seed >> 8) % 4 == 0)
            stream.settle();
        at += n;
    }
    stream.finish();
    return recorder.found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t seed = input.byte();
    const QByteArray bytes = input.rest();
    // A buffer of exactly the text's size, so that a read past its end is
    // caught by AddressSanitizer.
    const std::vector<char> exact(bytes.begin(), bytes.end());
    const std::string_view text(exact.data(), exact.size());
    const std::vector<Found> expected = reference(text);
    for (Ipv4ScanImpl impl : {Ipv4ScanImpl::Scalar, Ipv4ScanImpl::Sse2, Ipv4ScanImpl::Avx2}) {
        useIpv4ScanImpl(impl);
        for (std::size_t batch : {std::size_t(1), std::size_t(16)})
            FUZZ_CHECK(whole(text, batch) == expected, bytes);
    }
    FUZZ_CHECK(streamedLines(text, seed) == expected, bytes);
    for (const MatchRules rules :
         {MatchRules{true, false, false}, MatchRules{false, false, true}, MatchRules{true, false, true}}) {
        // Another piece size for each, from the same seed.
        const uint32_t ruleSeed = seed + (rules.strict ? 41u : 0u) + (rules.refang ? 83u : 0u);
        FUZZ_CHECK(streamedLines(text, ruleSeed, rules) == reference(text, rules), bytes);
    }
    return 0;
}
