// The vector scanner against PCRE2 with the program's pattern and options,
// leftmost first: every address of a text, each scanner implementation the
// processor has, one at a time and in batches, and the same text streamed in
// pieces of random sizes (with random waits for more text) against the whole.
// PCRE2 in UTF mode refuses malformed UTF-8, so it reads a copy in which each
// byte from 0x80 on is an ASCII letter: such bytes only separate addresses.
// Input: one byte that seeds the piece sizes, then the text.

#include "core/results/AddressIndex.h"
#include "core/scan/Ipv4Scanner.h"
#include "core/scan/Ipv4Stream.h"
#include "core/scan/MatchSink.h"
#include "core/scan/Pcre2Ipv4Matcher.h"
#include "fuzz/FuzzSupport.h"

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
    bool Offer(std::string_view address, std::optional<uint32_t> plainValue) override
    {
        found.push_back(Found{std::string(address), plainValue.has_value(), plainValue.value_or(0)});
        return true;
    }
    std::vector<Found> found;
};

std::vector<Found> Reference(std::string_view text)
{
    static const Pcre2Ipv4Matcher pcre;
    std::string ascii(text);
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = 'x';
    std::vector<Found> out;
    for (const Ipv4Match& m : pcre.FindAll(ascii)) {
        const std::string address = ascii.substr(m.start, m.length);
        const std::optional<uint32_t> value = AddressIndex::PlainAddressValue(address);
        out.push_back(Found{address, value.has_value(), value.value_or(0)});
    }
    return out;
}

std::vector<Found> Whole(std::string_view text, std::size_t batch)
{
    std::vector<Found> out;
    std::vector<Ipv4Match> matches(batch);
    std::size_t pos = 0;
    for (;;) {
        ScanStep step;
        const std::size_t n = NextIpv4s(text.data(), text.size(), pos, true, matches.data(), batch, step);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(Found{std::string(text.substr(matches[i].start, matches[i].length)), matches[i].plain,
                                matches[i].plain ? matches[i].value : 0});
        FUZZ_CHECK(step != ScanStep::NeedMore, QByteArrayView(text.data(), qsizetype(text.size())));
        if (step == ScanStep::End)
            return out;
    }
}

std::vector<Found> Streamed(std::string_view text, uint32_t seed)
{
    Recorder recorder;
    const std::size_t pieceSize = 1 + seed % 40;
    Ipv4Stream stream(recorder, pieceSize);
    std::size_t at = 0;
    while (at < text.size()) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t n = std::min<std::size_t>(1 + (seed >> 16) % pieceSize, text.size() - at);
        std::memcpy(stream.Space(), text.data() + at, n);
        stream.Commit(n);
        if ((seed >> 8) % 4 == 0)
            stream.Settle();
        at += n;
    }
    stream.Finish();
    return recorder.found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t seed = input.Byte();
    const QByteArray bytes = input.Rest();
    // A buffer of exactly the text's size, so that a read past its end is
    // caught by AddressSanitizer.
    const std::vector<char> exact(bytes.begin(), bytes.end());
    const std::string_view text(exact.data(), exact.size());
    const std::vector<Found> expected = Reference(text);
    for (Ipv4ScanImpl impl : {Ipv4ScanImpl::Scalar, Ipv4ScanImpl::Sse2, Ipv4ScanImpl::Avx2}) {
        UseIpv4ScanImpl(impl);
        for (std::size_t batch : {std::size_t(1), std::size_t(16)})
            FUZZ_CHECK(Whole(text, batch) == expected, bytes);
    }
    FUZZ_CHECK(Streamed(text, seed) == expected, bytes);
    return 0;
}
