/*
 * Turns compressed input into plain bytes piece by piece, for the format the caller names, which
 * CompressionOf() tells from the first bytes. ReadFull() pulls stored bytes through the RawReader
 * into m_in, offers the unused part to the decoder's Step(), and repeats until the caller's buffer
 * is full or the stream ends. The decoders put zlib, libbz2, liblzma and libzstd behind one
 * interface and keep the library's state between calls. A failure goes through Fail(), which
 * records the message and sets m_ended, so decoding does not resume. Bytes decoded before a
 * failure are returned first; the following call returns -1.
 */
#include "core/DecompressedReader.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Both the size of m_in and the length asked of the raw reader; the request must not grow beyond
// the buffer.
constexpr std::size_t kRawPiece = std::size_t(1) << 16;
// An xz stream names the dictionary its decoder needs; a crafted one could ask
// for gigabytes. xz -9 needs 65 MB.
constexpr uint64_t kXzMemoryLimit = uint64_t(256) << 20;

bool StartsWith(QByteArrayView head, std::initializer_list<unsigned char> signature)
{
    if (std::size_t(head.size()) < signature.size())
        return false;
    std::size_t i = 0;
    // The cast matters where char is signed: 0x8b would read back as -117 and never equal 139.
    for (unsigned char c : signature)
        if (static_cast<unsigned char>(head[qsizetype(i++)]) != c)
            return false;
    return true;
}

} // namespace

// A signature matches only when head holds all of it, so xz needs at least six bytes; a shorter
// head gives None.
Compression CompressionOf(QByteArrayView head)
{
    if (StartsWith(head, {0x1f, 0x8b}))
        return Compression::Gzip;
    if (StartsWith(head, {'B', 'Z', 'h'}))
        return Compression::Bzip2;
    if (StartsWith(head, {0xfd, '7', 'z', 'X', 'Z', 0x00}))
        return Compression::Xz;
    if (StartsWith(head, {0x28, 0xb5, 0x2f, 0xfd}))
        return Compression::Zstd;
    return Compression::None;
}

const char* CompressionName(Compression compression)
{
    switch (compression) {
    case Compression::Gzip:
        return "gzip";
    case Compression::Bzip2:
        return "bzip2";
    case Compression::Xz:
        return "xz";
    case Compression::Zstd:
        return "zstd";
    case Compression::None:
        break;
    }
    return "uncompressed";
}

// Decodes from in to out, moving both on. Returns false on damage (error set).
// Done() is true between two complete streams or frames: where the input may
// end without being cut off.
class DecompressedReader::Decoder
{
public:
    virtual ~Decoder() = default;
    // One call may use part of the input and fill part of the output; the caller repeats it with
    // the rest. Pointers and lengths are moved on before the status is judged, so output reported
    // by a failing step still counts.
    virtual bool Step(const unsigned char*& in, std::size_t& inLen, unsigned char*& out, std::size_t& outLen,
                      QString& error) = 0;
    virtual bool Done() const = 0;
};

namespace {

class GzipDecoder : public DecompressedReader::Decoder
{
public:
    GzipDecoder()
    {
        // 15 is the largest deflate window, 32 KB, so members made with a smaller one decode as
        // well.
        if (inflateInit2(&m_z, 15 + 16) != Z_OK) // gzip wrapper only; its CRC and length are checked
            throw std::bad_alloc();
    }
    ~GzipDecoder() override { inflateEnd(&m_z); }
    bool Step(const unsigned char*& in, std::size_t& inLen, unsigned char*& out, std::size_t& outLen,
              QString& error) override
    {
        // The restart waits for more input: clearing m_done at the very end would make a complete
        // file look cut off.
        if (m_done && inLen > 0) {
            inflateReset(&m_z); // a further member (gzip -c a b > ab.gz)
            m_done = false;
        }
        m_z.next_in = const_cast<unsigned char*>(in);
        // zlib counts in 32 bits, so longer lengths are capped. For 5,000,000,000 bytes of output
        // the first call offers 4,294,967,295 and ReadFull() comes back for the rest.
        m_z.avail_in = uInt(std::min<std::size_t>(inLen, UINT_MAX));
        m_z.next_out = out;
        m_z.avail_out = uInt(std::min<std::size_t>(outLen, UINT_MAX));
        const int status = inflate(&m_z, Z_NO_FLUSH);
        const std::size_t used = std::size_t(m_z.next_in - in);
        const std::size_t made = std::size_t(m_z.next_out - out);
        in += used;
        inLen -= used;
        out += made;
        outLen -= made;
        if (status == Z_STREAM_END) {
            m_done = true;
            return true;
        }
        // Z_BUF_ERROR only says that this call could move nothing. Whether the input was cut off
        // is decided in ReadFull(), which knows if more can come.
        if (status == Z_OK || status == Z_BUF_ERROR)
            return true;
        error = QString::fromLatin1(m_z.msg ? m_z.msg : status == Z_MEM_ERROR ? "out of memory" : "damaged data");
        return false;
    }
    bool Done() const override { return m_done; }

private:
    z_stream m_z{};
    bool m_done = false;
};

class Bzip2Decoder : public DecompressedReader::Decoder
{
public:
    Bzip2Decoder() { Start(); }
    ~Bzip2Decoder() override { BZ2_bzDecompressEnd(&m_bz); }
    bool Step(const unsigned char*& in, std::size_t& inLen, unsigned char*& out, std::size_t& outLen,
              QString& error) override
    {
        if (m_done && inLen > 0) {
            // The old state is released before Start() zeroes m_bz, which would lose the pointer
            // to it. The buffer pointers are set after that, since zeroing clears them too.
            BZ2_bzDecompressEnd(&m_bz); // a further stream (bzip2 -c a b > ab.bz2)
            Start();
            m_done = false;
        }
        m_bz.next_in = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
        m_bz.avail_in = unsigned(std::min<std::size_t>(inLen, UINT_MAX));
        m_bz.next_out = reinterpret_cast<char*>(out);
        m_bz.avail_out = unsigned(std::min<std::size_t>(outLen, UINT_MAX));
        const int status = BZ2_bzDecompress(&m_bz);
        const std::size_t used = std::size_t(reinterpret_cast<unsigned char*>(m_bz.next_in) - in);
        const std::size_t made = std::size_t(reinterpret_cast<unsigned char*>(m_bz.next_out) - out);
        in += used;
        inLen -= used;
        out += made;
        outLen -= made;
        if (status == BZ_STREAM_END) {
            m_done = true;
            return true;
        }
        // libbz2 answers BZ_OK even when it runs out of input, so a cut stream shows up in
        // ReadFull() as a step without progress.
        if (status == BZ_OK)
            return true;
        error = QString::fromLatin1(status == BZ_MEM_ERROR          ? "out of memory"
                                    : status == BZ_DATA_ERROR_MAGIC ? "not a bzip2 stream"
                                                                    : "damaged data (checksum or structure)");
        return false;
    }
    bool Done() const override { return m_done; }

private:
    void Start()
    {
        // Null allocator fields make libbz2 use malloc and free.
        m_bz = bz_stream{};
        if (BZ2_bzDecompressInit(&m_bz, 0, 0) != BZ_OK)
            throw std::bad_alloc();
    }
    bz_stream m_bz{};
    bool m_done = false;
};

class XzDecoder : public DecompressedReader::Decoder
{
public:
    XzDecoder()
    {
        // LZMA_CONCATENATED lets liblzma go from one stream to the next by itself, so Step() needs
        // no restart like that of the gzip and bzip2 decoders.
        if (lzma_stream_decoder(&m_s, kXzMemoryLimit, LZMA_CONCATENATED) != LZMA_OK)
            throw std::bad_alloc();
    }
    ~XzDecoder() override { lzma_end(&m_s); }
    bool Step(const unsigned char*& in, std::size_t& inLen, unsigned char*& out, std::size_t& outLen,
              QString& error) override
    {
        m_s.next_in = in;
        m_s.avail_in = inLen;
        m_s.next_out = out;
        m_s.avail_out = outLen;
        // With concatenated streams the decoder learns of the end from
        // LZMA_FINISH, given once the input is used up.
        const lzma_ret status = lzma_code(&m_s, m_finishing ? LZMA_FINISH : LZMA_RUN);
        const std::size_t used = std::size_t(m_s.next_in - in);
        const std::size_t made = std::size_t(m_s.next_out - out);
        in += used;
        inLen -= used;
        out += made;
        outLen -= made;
        if (status == LZMA_STREAM_END) {
            m_done = true;
            return true;
        }
        // While input may still come, LZMA_BUF_ERROR means no progress and a later call can go on.
        // Once m_finishing is set, the same code means a cut stream.
        if (status == LZMA_OK || (status == LZMA_BUF_ERROR && !m_finishing))
            return true;
        switch (status) {
        case LZMA_MEMLIMIT_ERROR:
            // The shift gives the limit back in megabytes: 268435456 >> 20 is 256.
            error = QStringLiteral("needs more than %1 MB of memory to decompress").arg(kXzMemoryLimit >> 20);
            break;
        case LZMA_MEM_ERROR:
            error = QStringLiteral("out of memory");
            break;
        case LZMA_FORMAT_ERROR:
            error = QStringLiteral("not an xz stream");
            break;
        case LZMA_BUF_ERROR:
            error = QStringLiteral("the stream ends too early");
            break;
        default:
            error = QStringLiteral("damaged data (checksum or structure)");
            break;
        }
        return false;
    }
    bool Done() const override { return m_done; }
    // Called by ReadFull() when the raw reader has returned 0. There is no way back: after
    // LZMA_FINISH liblzma accepts no new input.
    void Finishing() { m_finishing = true; }

private:
    lzma_stream m_s = LZMA_STREAM_INIT;
    bool m_finishing = false;
    bool m_done = false;
};

class ZstdDecoder : public DecompressedReader::Decoder
{
public:
    // The default window limit (128 MB) bounds a crafted frame's memory.
    ZstdDecoder()
        : m_d(ZSTD_createDStream())
    {
        if (!m_d)
            throw std::bad_alloc();
    }
    ~ZstdDecoder() override { ZSTD_freeDStream(m_d); }
    bool Step(const unsigned char*& in, std::size_t& inLen, unsigned char*& out, std::size_t& outLen,
              QString& error) override
    {
        ZSTD_inBuffer input{in, inLen, 0};
        ZSTD_outBuffer output{out, outLen, 0};
        const std::size_t status = ZSTD_decompressStream(m_d, &output, &input);
        in += input.pos;
        inLen -= input.pos;
        out += output.pos;
        outLen -= output.pos;
        if (ZSTD_isError(status)) {
            error = QString::fromLatin1(ZSTD_getErrorName(status));
            return false;
        }
        // libzstd begins the next frame by itself at the next call, so no reset is needed here.
        m_done = status == 0; // a frame is complete and nothing of the next has come
        return true;
    }
    bool Done() const override { return m_done; }

private:
    ZSTD_DStream* m_d;
    // Starts true, unlike in the other decoders, so input of zero bytes is a clean end.
    bool m_done = true;
};

} // namespace

DecompressedReader::DecompressedReader(Compression compression, RawReader raw)
    : m_compression(compression)
    , m_raw(std::move(raw))
    , m_in(std::make_unique_for_overwrite<unsigned char[]>(kRawPiece))
{
    // When no decoder can be built, m_decoder stays null. Fail() sets m_ended, so ReadFull() skips
    // its loop, never touches the null pointer and returns -1.
    try {
        switch (compression) {
        case Compression::Gzip:
            m_decoder = std::make_unique<GzipDecoder>();
            break;
        case Compression::Bzip2:
            m_decoder = std::make_unique<Bzip2Decoder>();
            break;
        case Compression::Xz:
            m_decoder = std::make_unique<XzDecoder>();
            break;
        case Compression::Zstd:
            m_decoder = std::make_unique<ZstdDecoder>();
            break;
        case Compression::None:
            Fail(QStringLiteral("not compressed"));
            break;
        }
    } catch (const std::bad_alloc&) {
        Fail(QStringLiteral("out of memory"));
    }
}

// Defaulted here because deleting the Decoder needs its complete class, which the header only
// declares.
DecompressedReader::~DecompressedReader() = default;

void DecompressedReader::Fail(const QString& error)
{
    // For a cut xz stream this gives "xz data: the stream ends too early".
    m_error = QStringLiteral("%1 data: %2").arg(QLatin1String(CompressionName(m_compression)), error);
    m_ended = true;
}

ssize_t DecompressedReader::ReadFull(void* buffer, std::size_t len)
{
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t outLen = len;
    while (outLen > 0 && !m_ended) {
        // Bytes the decoder left over are offered again before new ones are fetched. After the raw
        // reader has returned 0 it is not called again.
        if (m_inPos == m_inLen && !m_inputEnded) {
            const ssize_t n = m_raw(m_in.get(), kRawPiece);
            if (n < 0) {
                // The message is built from errno, so the raw reader must leave it set when it
                // returns a negative count.
                Fail(QStringLiteral("the stored data cannot be read: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(errno))));
                break;
            }
            m_inPos = 0;
            m_inLen = std::size_t(n);
            if (n == 0) {
                m_inputEnded = true;
                if (m_compression == Compression::Xz)
                    static_cast<XzDecoder*>(m_decoder.get())->Finishing();
            }
        }
        // Checked before Step(), because libbz2 answers a call after the end of its stream with an
        // error, which would turn a good file into a damaged one.
        if (m_inPos == m_inLen && m_inputEnded && m_decoder->Done()) {
            m_ended = true; // a clean end after a whole stream
            break;
        }
        const unsigned char* in = m_in.get() + m_inPos;
        std::size_t inLen = m_inLen - m_inPos;
        const std::size_t before = outLen;
        QString error;
        if (!m_decoder->Step(in, inLen, out, outLen, error)) {
            Fail(error);
            break;
        }
        // Must come before m_inPos moves, as it compares with the old position: with 100 bytes
        // offered and inLen back at 60, 40 were used. Output alone is progress too, since a
        // decoder can still hold decoded data when the input is gone.
        const bool progressed = inLen != m_inLen - m_inPos || outLen != before;
        m_inPos = m_inLen - inLen;
        if (m_inputEnded && m_inPos == m_inLen && !progressed) {
            // Nothing more will come, and the stream is not complete: it was cut.
            if (m_decoder->Done())
                m_ended = true;
            else
                Fail(QStringLiteral("the stream ends too early"));
        }
        // liblzma reports the end only under LZMA_FINISH, so the raw input is already used up
        // here.
        if (m_compression == Compression::Xz && m_decoder->Done())
            m_ended = true;
    }
    const std::size_t got = len - outLen;
    // If 100 bytes are wanted and damage follows the first 40, this call returns 40; the next one
    // gets nothing and returns -1.
    if (got == 0 && !m_error.isEmpty())
        return -1;
    return ssize_t(got);
}
