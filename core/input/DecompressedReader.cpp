#include "core/input/DecompressedReader.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#define ZSTD_STATIC_LINKING_ONLY // the frame header and the decoder memory estimate
#include <zstd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr std::size_t kRawPiece = std::size_t(1) << 16;

// Takes what a stream's header says its decoder needs (xz -9: 65 MiB; zstd
// -19: 8 MiB; zstd --long=27: 128 MiB) from the run's decoder memory; false
// with error set when the stream cannot have it.
bool reserveDecoderMemory(DecoderMemory& memory, std::uint64_t bytes, QString& error)
{
    switch (memory.reserve(bytes)) {
    case DecoderMemory::Outcome::Granted:
        return true;
    case DecoderMemory::Outcome::TooMuch:
        error = QStringLiteral("needs %1 MiB of memory to decompress, more than the %2 MiB limit")
                    .arg((bytes + (1 << 20) - 1) >> 20)
                    .arg(DecoderMemory::kBudget >> 20);
        return false;
    case DecoderMemory::Outcome::GaveUp:
        break;
    }
    error = QStringLiteral("stopped");
    return false;
}

bool startsWith(QByteArrayView head, std::initializer_list<unsigned char> signature)
{
    if (std::size_t(head.size()) < signature.size())
        return false;
    std::size_t i = 0;
    for (unsigned char c : signature)
        if (static_cast<unsigned char>(head[qsizetype(i++)]) != c)
            return false;
    return true;
}

} // namespace

Compression compressionOf(QByteArrayView head)
{
    if (startsWith(head, {0x1f, 0x8b}))
        return Compression::Gzip;
    // "BZh", the block size, then the magic of a first block or of the end of
    // an empty stream: a text that merely begins with "BZh" is no bzip2.
    if (head.size() >= 10 && startsWith(head, {'B', 'Z', 'h'}) && head[3] >= '1' && head[3] <= '9'
        && (startsWith(head.sliced(4), {0x31, 0x41, 0x59, 0x26, 0x53, 0x59})
            || startsWith(head.sliced(4), {0x17, 0x72, 0x45, 0x38, 0x50, 0x90})))
        return Compression::Bzip2;
    if (startsWith(head, {0xfd, '7', 'z', 'X', 'Z', 0x00}))
        return Compression::Xz;
    if (startsWith(head, {0x28, 0xb5, 0x2f, 0xfd}))
        return Compression::Zstd;
    return Compression::None;
}

const char* compressionName(Compression compression)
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
// done() is true between two complete streams or frames: where the input may
// end without being cut off.
class DecompressedReader::Decoder
{
public:
    virtual ~Decoder() = default;
    virtual bool step(const unsigned char*& in, std::size_t& inLen, unsigned char*& out, std::size_t& outLen,
                      QString& error) = 0;
    virtual bool done() const = 0;
};

namespace {

// Zero bytes after a complete gzip member or bzip2 stream are padding (left by
// tape and block devices; gzip itself accepts them) and end the content; any
// other byte after them is damage. False then.
bool skipZeroPadding(const unsigned char*& in, std::size_t& inLen, QString& error)
{
    const unsigned char* end = in + inLen;
    const unsigned char* other = std::find_if(in, end, [](unsigned char c) { return c != 0; });
    in = other;
    inLen = std::size_t(end - other);
    if (other == end)
        return true;
    error = QStringLiteral("data after the zero padding");
    return false;
}

class GzipDecoder : public DecompressedReader::Decoder
{
public:
    GzipDecoder()
    {
        if (inflateInit2(&m_z, 15 + 16) != Z_OK) // gzip wrapper only; its CRC and length are checked
            throw std::bad_alloc();
    }
    ~GzipDecoder() override { inflateEnd(&m_z); }
    bool step(const unsigned char*& in, std::size_t& inLen, unsigned char*& out, std::size_t& outLen,
              QString& error) override
    {
        if (m_done && inLen > 0) {
            if (m_padding || *in == 0) {
                m_padding = true;
                return skipZeroPadding(in, inLen, error);
            }
            inflateReset(&m_z); // a further member (gzip -c a b > ab.gz)
            m_done = false;
        }
        m_z.next_in = const_cast<unsigned char*>(in);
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
        if (status == Z_OK || status == Z_BUF_ERROR)
            return true;
        error = QString::fromLatin1(m_z.msg ? m_z.msg : status == Z_MEM_ERROR ? "out of memory" : "damaged data");
        return false;
    }
    bool done() const override { return m_done; }

private:
    z_stream m_z{};
    bool m_done = false;
    bool m_padding = false; // zero bytes after the last member
};

class Bzip2Decoder : public DecompressedReader::Decoder
{
public:
    Bzip2Decoder() { start(); }
    ~Bzip2Decoder() override { BZ2_bzDecompressEnd(&m_bz); }
    bool step(const unsigned char*& in, std::size_t& inLen, unsigned char*& out, std::size_t& outLen,
              QString& error) override
    {
        if (m_done && inLen > 0) {
            if (m_padding || *in == 0) {
                m_padding = true;
                return skipZeroPadding(in, inLen, error);
            }
            BZ2_bzDecompressEnd(&m_bz); // a further stream (bzip2 -c a b > ab.bz2)
            start();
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
        if (status == BZ_OK)
            return true;
        error = QString::fromLatin1(status == BZ_MEM_ERROR          ? "out of memory"
                                    : status == BZ_DATA_ERROR_MAGIC ? "not a bzip2 stream"
                                                                    : "damaged data (checksum or structure)");
        return false;
    }
    bool done() const override { return m_done; }

private:
    void start()
    {
        m_bz = bz_stream{};
        if (BZ2_bzDecompressInit(&m_bz, 0, 0) != BZ_OK)
            throw std::bad_alloc();
    }
    bz_stream m_bz{};
    bool m_done = false;
    bool m_padding = false; // zero bytes after the last stream
};

class XzDecoder : public DecompressedReader::Decoder
{
public:
    // The limit starts at nothing: each block whose dictionary needs more
    // stops the decoder, which goes on once the memory is reserved.
    explicit XzDecoder(DecoderMemory& memory)
        : m_memory(memory)
    {
        if (lzma_stream_decoder(&m_s, 1, LZMA_CONCATENATED) != LZMA_OK)
            throw std::bad_alloc();
    }
    ~XzDecoder() override { lzma_end(&m_s); }
    bool step(const unsigned char*& in, std::size_t& inLen, unsigned char*& out, std::size_t& outLen,
              QString& error) override
    {
        m_s.next_in = in;
        m_s.avail_in = inLen;
        m_s.next_out = out;
        m_s.avail_out = outLen;
        // With concatenated streams the decoder learns of the end from
        // LZMA_FINISH, given once the input is used up.
        lzma_ret status = lzma_code(&m_s, m_finishing ? LZMA_FINISH : LZMA_RUN);
        while (status == LZMA_MEMLIMIT_ERROR) {
            const std::uint64_t need = lzma_memusage(&m_s);
            if (!reserveDecoderMemory(m_memory, need, error))
                return false;
            if (lzma_memlimit_set(&m_s, need) != LZMA_OK)
                break;
            status = lzma_code(&m_s, m_finishing ? LZMA_FINISH : LZMA_RUN);
        }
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
        if (status == LZMA_OK || (status == LZMA_BUF_ERROR && !m_finishing))
            return true;
        switch (status) {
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
    bool done() const override { return m_done; }
    void finishing() { m_finishing = true; }

private:
    DecoderMemory& m_memory;
    lzma_stream m_s = LZMA_STREAM_INIT;
    bool m_finishing = false;
    bool m_done = false;
};

// libzstd drops what it wrote in a call that ends in an error, and given a
// whole frame at once it decodes it in one go: what a damaged frame yields
// would depend on how it is read. So the input is gathered here and handed
// over one step at a time (a frame header, a block header, a block, the
// checksum), each call with room for a whole block's output: a call either
// fails or hands out everything it decoded. The header also gives the
// content size, which the frame must deliver.
class ZstdDecoder : public DecompressedReader::Decoder
{
public:
    explicit ZstdDecoder(DecoderMemory& memory)
        : m_memory(memory)
        , m_d(ZSTD_createDStream())
        , m_step(std::make_unique_for_overwrite<unsigned char[]>(kMostStep))
        , m_staged(std::make_unique_for_overwrite<unsigned char[]>(ZSTD_BLOCKSIZE_MAX))
    {
        if (!m_d)
            throw std::bad_alloc();
        // The budget is the limit; libzstd's own (128 MiB) would refuse less.
        ZSTD_DCtx_setMaxWindowSize(m_d, std::size_t(DecoderMemory::kBudget));
    }
    ~ZstdDecoder() override { ZSTD_freeDStream(m_d); }
    bool step(const unsigned char*& in, std::size_t& inLen, unsigned char*& out, std::size_t& outLen,
              QString& error) override
    {
        if (m_stagedPos < m_stagedLen) {
            const std::size_t n = std::min(outLen, m_stagedLen - m_stagedPos);
            std::memcpy(out, m_staged.get() + m_stagedPos, n);
            m_stagedPos += n;
            out += n;
            outLen -= n;
            return true;
        }
        if (!m_inFrame)
            return startFrame(in, inLen, error);
        if (m_skipping) { // a skippable frame's content: nothing comes of it
            ZSTD_inBuffer input{in, inLen, 0};
            unsigned char unused;
            ZSTD_outBuffer none{&unused, 0, 0};
            const std::size_t status = ZSTD_decompressStream(m_d, &none, &input);
            in += input.pos;
            inLen -= input.pos;
            if (ZSTD_isError(status)) {
                error = QString::fromLatin1(ZSTD_getErrorName(status));
                return false;
            }
            m_inFrame = m_skipping = status != 0;
            return true;
        }
        const std::size_t expected = ZSTD_nextSrcSizeToDecompress(m_d);
        if (expected > kMostStep) {
            error = QStringLiteral("damaged data (block size)");
            return false;
        }
        const std::size_t take = std::min(expected - std::min(expected, m_stepLen), inLen);
        std::memcpy(m_step.get() + m_stepLen, in, take);
        m_stepLen += take;
        in += take;
        inLen -= take;
        if (m_stepLen < expected)
            return true;
        const bool direct = outLen >= ZSTD_BLOCKSIZE_MAX;
        ZSTD_inBuffer input{m_step.get(), m_stepLen, 0};
        ZSTD_outBuffer output{direct ? out : m_staged.get(), direct ? outLen : ZSTD_BLOCKSIZE_MAX, 0};
        const std::size_t status = ZSTD_decompressStream(m_d, &output, &input);
        m_stepLen = 0;
        if (ZSTD_isError(status)) {
            error = QString::fromLatin1(ZSTD_getErrorName(status));
            return false;
        }
        if (input.pos != input.size) {
            error = QStringLiteral("damaged data (structure)");
            return false;
        }
        // A frame that goes past its declared size, or ends short of it, is
        // damaged in its last step, whose output is then not handed out.
        const std::size_t made = output.pos;
        m_decoded += made;
        if (m_declared != ZSTD_CONTENTSIZE_UNKNOWN && (m_decoded > m_declared || (status == 0 && m_decoded != m_declared))) {
            error = QStringLiteral("the frame's content is not the size its header declares");
            return false;
        }
        if (direct) {
            out += made;
            outLen -= made;
        } else {
            m_stagedPos = 0;
            m_stagedLen = made;
        }
        if (status == 0)
            m_inFrame = false; // the frame is complete and flushed
        return true;
    }
    // Between frames, with nothing of the next one come.
    bool done() const override { return !m_inFrame && m_headLen == 0 && m_stagedPos == m_stagedLen; }

private:
    // The largest step: a block as stored, or a frame header.
    static constexpr std::size_t kMostStep = ZSTD_BLOCKSIZE_MAX + ZSTD_FRAMEHEADERSIZE_MAX;

    // Gathers a frame's header and hands it over on its own.
    bool startFrame(const unsigned char*& in, std::size_t& inLen, QString& error)
    {
        ZSTD_frameHeader header;
        for (;;) {
            const std::size_t need = ZSTD_getFrameHeader(&header, m_head, m_headLen);
            if (ZSTD_isError(need)) {
                error = QString::fromLatin1(ZSTD_getErrorName(need));
                return false;
            }
            if (need == 0)
                break;
            if (inLen == 0)
                return true;
            const std::size_t take = std::min(need - m_headLen, inLen);
            std::memcpy(m_head + m_headLen, in, take);
            m_headLen += take;
            in += take;
            inLen -= take;
        }
        m_skipping = header.frameType == ZSTD_skippableFrame;
        if (!m_skipping) {
            const std::uint64_t need = header.windowSize > DecoderMemory::kBudget
                                           ? header.windowSize
                                           : ZSTD_estimateDStreamSize(std::size_t(header.windowSize));
            if (!reserveDecoderMemory(m_memory, need, error))
                return false;
        }
        m_declared = m_skipping ? ZSTD_CONTENTSIZE_UNKNOWN : header.frameContentSize;
        m_decoded = 0;
        ZSTD_inBuffer head{m_head, m_headLen, 0};
        unsigned char unused;
        ZSTD_outBuffer none{&unused, 0, 0};
        const std::size_t status = ZSTD_decompressStream(m_d, &none, &head);
        if (ZSTD_isError(status)) {
            error = QString::fromLatin1(ZSTD_getErrorName(status));
            return false;
        }
        m_headLen = 0;
        m_inFrame = true;
        return true;
    }

    DecoderMemory& m_memory;
    ZSTD_DStream* m_d;
    unsigned char m_head[ZSTD_FRAMEHEADERSIZE_MAX];
    std::size_t m_headLen = 0;
    bool m_inFrame = false;
    bool m_skipping = false;
    std::unique_ptr<unsigned char[]> m_step; // the input of the next step
    std::size_t m_stepLen = 0;
    std::unique_ptr<unsigned char[]> m_staged; // a step's output, when the caller has less room
    std::size_t m_stagedPos = 0;
    std::size_t m_stagedLen = 0;
    unsigned long long m_declared = ZSTD_CONTENTSIZE_UNKNOWN;
    unsigned long long m_decoded = 0;
};

} // namespace

namespace {

// The thread's policy, and a reader that goes ends the wait of the thread
// reading ahead for it.
DecoderMemory::WaitPolicy policyFor(const std::atomic<bool>* abandoned)
{
    return [policy = DecoderMemory::threadPolicy(), abandoned] {
        if (abandoned->load(std::memory_order_relaxed))
            return DecoderMemory::Wait::GiveUp;
        return policy ? policy() : DecoderMemory::Wait::Wait;
    };
}

} // namespace

DecompressedReader::DecompressedReader(Compression compression, RawReader raw)
    : m_compression(compression)
    , m_raw(std::move(raw))
    , m_memory(policyFor(&m_abandoned))
    , m_in(std::make_unique_for_overwrite<unsigned char[]>(kRawPiece))
{
    try {
        switch (compression) {
        case Compression::Gzip:
            m_decoder = std::make_unique<GzipDecoder>();
            break;
        case Compression::Bzip2:
            m_decoder = std::make_unique<Bzip2Decoder>();
            break;
        case Compression::Xz:
            m_decoder = std::make_unique<XzDecoder>(m_memory);
            break;
        case Compression::Zstd:
            m_decoder = std::make_unique<ZstdDecoder>(m_memory);
            break;
        case Compression::None:
            fail(QStringLiteral("not compressed"));
            break;
        }
    } catch (const std::bad_alloc&) {
        fail(QStringLiteral("out of memory"));
    }
}

// Buffers filled by the thread reading ahead and taken in turn by the reader.
// The thread fills a buffer while fewer than kSlots are filled and not taken;
// the reader copies out of the oldest filled one outside the lock, and the
// thread never writes that one.
struct DecompressedReader::Ahead
{
    static constexpr std::size_t kSlots = 4;
    static constexpr std::size_t kSlotSize = std::size_t(1) << 20;
    // A side that waits is woken once this many slots are there for it, not
    // at each one: on a busy machine each wake-up can cost milliseconds.
    static constexpr std::uint64_t kWakeAfter = kSlots / 2;

    struct Slot
    {
        std::unique_ptr<unsigned char[]> bytes = std::make_unique_for_overwrite<unsigned char[]>(kSlotSize);
        std::size_t length = 0;
    };

    std::array<Slot, kSlots> ring;
    std::mutex mutex;
    std::condition_variable filled; // a slot was filled, or the end
    std::condition_variable taken;  // a slot was taken, or the reader goes
    std::uint64_t produced = 0;     // slots filled; guarded by mutex
    std::uint64_t consumed = 0;     // slots wholly taken; guarded by mutex
    bool finished = false;          // nothing more is filled; guarded by mutex
    QString error;                  // set before finished; guarded by mutex
    std::size_t at = 0;             // the reader's place in the oldest slot
    QString takenError;             // the error, once the reader has met the end
    std::thread thread;
};

DecompressedReader::~DecompressedReader()
{
    if (!m_ahead)
        return;
    {
        std::lock_guard lock(m_ahead->mutex);
        m_abandoned.store(true, std::memory_order_relaxed);
    }
    m_ahead->taken.notify_all();
    m_ahead->thread.join();
}

bool DecompressedReader::readAhead()
{
    if (m_ended)
        return false;
    try {
        auto ahead = std::make_unique<Ahead>();
        Ahead& shared = *ahead;
        ahead->thread = std::thread([this, &shared] {
            QString error;
            try {
                for (;;) {
                    std::unique_lock lock(shared.mutex);
                    if (shared.produced - shared.consumed == Ahead::kSlots) {
                        shared.taken.wait(lock, [&] {
                            return m_abandoned.load(std::memory_order_relaxed)
                                   || shared.produced - shared.consumed <= Ahead::kSlots - Ahead::kWakeAfter;
                        });
                    }
                    if (m_abandoned.load(std::memory_order_relaxed))
                        return;
                    Ahead::Slot& slot = shared.ring[shared.produced % Ahead::kSlots];
                    lock.unlock();
                    const ssize_t n = decode(slot.bytes.get(), Ahead::kSlotSize);
                    slot.length = n > 0 ? std::size_t(n) : 0;
                    lock.lock();
                    if (slot.length > 0)
                        ++shared.produced;
                    if (slot.length < Ahead::kSlotSize) {
                        shared.finished = true;
                        shared.error = m_error;
                    }
                    const bool finished = shared.finished;
                    const bool wake = finished || shared.produced - shared.consumed >= Ahead::kWakeAfter;
                    lock.unlock();
                    if (wake)
                        shared.filled.notify_one();
                    if (finished)
                        return;
                }
            } catch (const std::bad_alloc&) {
                error = QStringLiteral("%1 data: out of memory").arg(QLatin1String(compressionName(m_compression)));
            }
            {
                std::lock_guard lock(shared.mutex);
                shared.finished = true;
                shared.error = error;
            }
            shared.filled.notify_one();
        });
        m_ahead = std::move(ahead);
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

const QString& DecompressedReader::error() const
{
    return m_ahead ? m_ahead->takenError : m_error;
}

ssize_t DecompressedReader::readFull(void* buffer, std::size_t len)
{
    return m_ahead ? takeAhead(buffer, len) : decode(buffer, len);
}

ssize_t DecompressedReader::takeAhead(void* buffer, std::size_t len)
{
    Ahead& ahead = *m_ahead;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    while (got < len) {
        const Ahead::Slot* slot = nullptr;
        {
            std::unique_lock lock(ahead.mutex);
            if (ahead.consumed == ahead.produced) {
                ahead.filled.wait(lock, [&] {
                    return ahead.produced - ahead.consumed >= Ahead::kWakeAfter || ahead.finished;
                });
            }
            if (ahead.consumed == ahead.produced) {
                ahead.takenError = ahead.error; // the end, or the damage right after what was taken
                break;
            }
            slot = &ahead.ring[ahead.consumed % Ahead::kSlots];
        }
        const std::size_t n = std::min(len - got, slot->length - ahead.at);
        std::memcpy(out + got, slot->bytes.get() + ahead.at, n);
        got += n;
        ahead.at += n;
        if (ahead.at == slot->length) {
            ahead.at = 0;
            bool wake = false;
            {
                std::lock_guard lock(ahead.mutex);
                ++ahead.consumed;
                wake = ahead.produced - ahead.consumed == Ahead::kSlots - Ahead::kWakeAfter;
            }
            if (wake)
                ahead.taken.notify_one();
        }
    }
    if (got == 0 && !ahead.takenError.isEmpty())
        return -1;
    return ssize_t(got);
}

void DecompressedReader::fail(const QString& error)
{
    m_error = QStringLiteral("%1 data: %2").arg(QLatin1String(compressionName(m_compression)), error);
    m_ended = true;
}

ssize_t DecompressedReader::decode(void* buffer, std::size_t len)
{
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t outLen = len;
    while (outLen > 0 && !m_ended) {
        if (m_inPos == m_inLen && !m_inputEnded) {
            const ssize_t n = m_raw(m_in.get(), kRawPiece);
            if (n < 0) {
                fail(QStringLiteral("the stored data cannot be read: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(errno))));
                break;
            }
            m_inPos = 0;
            m_inLen = std::size_t(n);
            if (n == 0) {
                m_inputEnded = true;
                if (m_compression == Compression::Xz)
                    static_cast<XzDecoder*>(m_decoder.get())->finishing();
            }
        }
        if (m_inPos == m_inLen && m_inputEnded && m_decoder->done()) {
            m_ended = true; // a clean end after a whole stream
            break;
        }
        const unsigned char* in = m_in.get() + m_inPos;
        std::size_t inLen = m_inLen - m_inPos;
        const std::size_t before = outLen;
        QString error;
        if (!m_decoder->step(in, inLen, out, outLen, error)) {
            fail(error);
            break;
        }
        const bool progressed = inLen != m_inLen - m_inPos || outLen != before;
        m_inPos = m_inLen - inLen;
        if (m_inputEnded && m_inPos == m_inLen && !progressed) {
            // Nothing more will come, and the stream is not complete: it was cut.
            if (m_decoder->done())
                m_ended = true;
            else
                fail(QStringLiteral("the stream ends too early"));
        }
        if (m_compression == Compression::Xz && m_decoder->done())
            m_ended = true;
    }
    const std::size_t got = len - outLen;
    if (got == 0 && !m_error.isEmpty())
        return -1;
    return ssize_t(got);
}
