// The decompressing reader. Two kinds of input, chosen by the first byte:
// - a stream as it is (seeded with small valid gzip, bzip2, xz and zstd
//   files), read to its end or its first error: no crash, no read past a
//   buffer, and (under libFuzzer's -malloc_limit_mb and -rss_limit_mb) no
//   more memory than the bounds; with one bit of the first byte it is read
//   both on the caller's thread and with a thread reading ahead, as the
//   program reads larger files, and the two must give the same text and the
//   same error;
// - a text that the target packs itself with the format's own library
//   (zstd with its content checksum), then damages: cut at a place, or one
//   byte changed. The intact stream must give the text exactly; a cut one a
//   prefix of it and an error; a changed one either an error (after any
//   bytes) or, where the change hit no checked byte, the text itself. The
//   same bit reads both streams ahead.
// Reading stops after 16 MiB of output, so a small bomb costs bounded time.

#include "core/input/DecompressedReader.h"
#include "fuzz/FuzzSupport.h"

#include "tests/support/Compress.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kOutputLimit = std::size_t(16) << 20;

// Small texts are packed by the thousand: xz's cheapest preset, and zstd with
// its content checksum so that a changed byte is always found.
QByteArray pack(Compression compression, const QByteArray& text)
{
    return compressed(compression, text, {.xzPreset = 1, .zstdChecksum = true});
}

struct Outcome
{
    QByteArray text;
    QString error;
    bool failed = false;
    bool ended = false; // read to the end or the error, not stopped at the limit
};

// Reads the stream through the reader in pieces of the given size, on this
// thread or with a thread reading ahead.
Outcome readThrough(Compression compression, const QByteArray& stream, std::size_t rawPiece, std::size_t outPiece, bool ahead)
{
    std::size_t at = 0;
    DecompressedReader reader(compression, [&](void* buffer, std::size_t len) -> ssize_t {
        const std::size_t n = std::min({len, rawPiece, std::size_t(stream.size()) - at});
        std::memcpy(buffer, stream.constData() + at, n);
        at += n;
        return ssize_t(n);
    });
    if (ahead)
        FUZZ_CHECK(reader.readAhead(), stream.left(64));
    Outcome outcome;
    std::vector<char> buffer(outPiece);
    for (;;) {
        const ssize_t n = reader.readFull(buffer.data(), buffer.size());
        if (n < 0) {
            outcome.failed = true;
            outcome.ended = true;
            FUZZ_CHECK(!reader.error().isEmpty(), stream.left(64));
            break;
        }
        outcome.text.append(buffer.data(), qsizetype(n));
        if (n == 0) {
            outcome.ended = true;
            break;
        }
        if (std::size_t(outcome.text.size()) >= kOutputLimit)
            break;
    }
    outcome.error = reader.error();
    if (!outcome.failed)
        outcome.failed = !outcome.error.isEmpty();
    return outcome;
}

const Compression kFormats[] = {Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t mode = input.byte();
    const std::size_t rawPiece = 1 + input.word() % 4096;
    const std::size_t outPiece = 1 + input.word() % 8192;
    const bool ahead = (mode / 16) % 2 == 1;
    if (mode % 2 == 0) {
        const QByteArray stream = input.rest();
        Compression compression = compressionOf(stream);
        if (compression == Compression::None)
            compression = kFormats[(mode / 2) % 4];
        const Outcome direct = readThrough(compression, stream, rawPiece, outPiece, false);
        if (ahead) {
            const Outcome read = readThrough(compression, stream, rawPiece, outPiece, true);
            FUZZ_CHECK(read.text == direct.text, stream.left(64));
            if (read.ended && direct.ended)
                FUZZ_CHECK(read.failed == direct.failed && read.error == direct.error, stream.left(64));
        }
        return 0;
    }
    const Compression compression = kFormats[(mode / 2) % 4];
    const bool cut = (mode / 8) % 2 == 0;
    const uint16_t place = input.word();
    const uint8_t change = input.byte();
    const QByteArray text = input.rest();
    const QByteArray intact = pack(compression, text);
    FUZZ_CHECK(!intact.isEmpty(), text);
    const Outcome whole = readThrough(compression, intact, rawPiece, outPiece, ahead);
    FUZZ_CHECK(!whole.failed && whole.text == text, text);

    QByteArray damaged = intact;
    // A cut keeps the signature: without it the content is no compressed file.
    const qsizetype signature = qsizetype(kCompressionSignatureLength);
    const qsizetype at =
        cut ? signature + place % qMax<qsizetype>(1, intact.size() - signature) : place % intact.size();
    if (cut && at >= intact.size())
        return 0;
    if (cut)
        damaged.truncate(at);
    else
        damaged[at] = char(damaged[at] ^ (change | 1));
    const Outcome outcome = readThrough(compression, damaged, rawPiece, outPiece, ahead);
    if (cut) {
        FUZZ_CHECK(outcome.failed, damaged);
        FUZZ_CHECK(text.startsWith(outcome.text), damaged);
    } else {
        FUZZ_CHECK(outcome.failed || outcome.text == text, damaged);
    }
    return 0;
}
