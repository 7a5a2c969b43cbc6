// The decompressing reader. Two kinds of input, chosen by the first byte:
// - a stream as it is (seeded with small valid gzip, bzip2, xz and zstd
//   files), read to its end or its first error: no crash, no read past a
//   buffer, and (under libFuzzer's -malloc_limit_mb and -rss_limit_mb) no
//   more memory than the bounds;
// - a text that the target packs itself with the format's own library
//   (zstd with its content checksum), then damages: cut at a place, or one
//   byte changed. The intact stream must give the text exactly; a cut one a
//   prefix of it and an error; a changed one either an error (after any
//   bytes) or, where the change hit no checked byte, the text itself.
// Reading stops after 16 MiB of output, so a small bomb costs bounded time.

#include "core/input/DecompressedReader.h"
#include "fuzz/FuzzSupport.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kOutputLimit = std::size_t(16) << 20;

QByteArray Pack(Compression compression, const QByteArray& text)
{
    const auto* in = reinterpret_cast<const unsigned char*>(text.constData());
    const std::size_t inLen = std::size_t(text.size());
    QByteArray out;
    switch (compression) {
    case Compression::Gzip: {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        out.resize(qsizetype(deflateBound(&z, uLong(inLen))) + 64);
        z.next_in = const_cast<unsigned char*>(in);
        z.avail_in = uInt(inLen);
        z.next_out = reinterpret_cast<unsigned char*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
        out.resize(qsizetype(z.total_out));
        deflateEnd(&z);
        break;
    }
    case Compression::Bzip2: {
        unsigned outLen = unsigned(inLen + inLen / 100 + 600);
        out.resize(qsizetype(outLen));
        BZ2_bzBuffToBuffCompress(out.data(), &outLen, const_cast<char*>(text.constData()), unsigned(inLen), 1, 0, 0);
        out.resize(qsizetype(outLen));
        break;
    }
    case Compression::Xz: {
        out.resize(qsizetype(lzma_stream_buffer_bound(inLen)));
        std::size_t pos = 0;
        lzma_easy_buffer_encode(1, LZMA_CHECK_CRC64, nullptr, in, inLen, reinterpret_cast<uint8_t*>(out.data()), &pos,
                                std::size_t(out.size()));
        out.resize(qsizetype(pos));
        break;
    }
    case Compression::Zstd: {
        ZSTD_CCtx* cctx = ZSTD_createCCtx();
        ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
        out.resize(qsizetype(ZSTD_compressBound(inLen)));
        out.resize(qsizetype(ZSTD_compress2(cctx, out.data(), std::size_t(out.size()), in, inLen)));
        ZSTD_freeCCtx(cctx);
        break;
    }
    case Compression::None:
        out = text;
        break;
    }
    return out;
}

struct Outcome
{
    QByteArray text;
    bool failed = false;
};

// Reads the stream through the reader in pieces of the given size.
Outcome Read(Compression compression, const QByteArray& stream, std::size_t rawPiece, std::size_t outPiece)
{
    std::size_t at = 0;
    DecompressedReader reader(compression, [&](void* buffer, std::size_t len) -> ssize_t {
        const std::size_t n = std::min({len, rawPiece, std::size_t(stream.size()) - at});
        std::memcpy(buffer, stream.constData() + at, n);
        at += n;
        return ssize_t(n);
    });
    Outcome outcome;
    std::vector<char> buffer(outPiece);
    for (;;) {
        const ssize_t n = reader.ReadFull(buffer.data(), buffer.size());
        if (n < 0) {
            outcome.failed = true;
            FUZZ_CHECK(!reader.Error().isEmpty(), stream.left(64));
            break;
        }
        outcome.text.append(buffer.data(), qsizetype(n));
        if (n == 0 || std::size_t(outcome.text.size()) >= kOutputLimit)
            break;
    }
    if (!outcome.failed)
        outcome.failed = !reader.Error().isEmpty();
    return outcome;
}

const Compression kFormats[] = {Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t mode = input.Byte();
    const std::size_t rawPiece = 1 + input.Word() % 4096;
    const std::size_t outPiece = 1 + input.Word() % 8192;
    if (mode % 2 == 0) {
        const QByteArray stream = input.Rest();
        const Compression compression = CompressionOf(stream);
        Read(compression == Compression::None ? kFormats[(mode / 2) % 4] : compression, stream, rawPiece, outPiece);
        return 0;
    }
    const Compression compression = kFormats[(mode / 2) % 4];
    const bool cut = (mode / 8) % 2 == 0;
    const uint16_t place = input.Word();
    const uint8_t change = input.Byte();
    const QByteArray text = input.Rest();
    const QByteArray intact = Pack(compression, text);
    FUZZ_CHECK(!intact.isEmpty(), text);
    const Outcome whole = Read(compression, intact, rawPiece, outPiece);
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
    const Outcome outcome = Read(compression, damaged, rawPiece, outPiece);
    if (cut) {
        FUZZ_CHECK(outcome.failed, damaged);
        FUZZ_CHECK(text.startsWith(outcome.text), damaged);
    } else {
        FUZZ_CHECK(outcome.failed || outcome.text == text, damaged);
    }
    return 0;
}
