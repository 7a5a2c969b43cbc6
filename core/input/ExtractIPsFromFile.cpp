#include "core/input/ExtractIPsFromFile.h"

#include "core/input/BoundedFile.h"
#include "core/util/DecoderMemory.h"
#include "core/input/DecompressedReader.h"
#include "core/scan/ExtractionRun.h"
#include "core/scan/Ipv4Stream.h"
#include "core/scan/Refang.h"
#include "core/parallel/OrderedScans.h"
#include "core/input/PathTests.h"
#include "core/input/TextFileReader.h"
#include "core/util/UniqueFd.h"
#include "core/input/Utf8Validator.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// While a run's file is read on this thread, a decoder that waits for memory
// gives up on a stop, unless the thread has a policy of its own (a folder
// run's reader).
class StopsDecoderWaits
{
public:
    explicit StopsDecoderWaits(const StopToken& stop)
        : m_set(!DecoderMemory::threadPolicy())
    {
        if (m_set)
            DecoderMemory::setThreadPolicy([stop] {
                return stop.stopping() ? DecoderMemory::Wait::GiveUp : DecoderMemory::Wait::Wait;
            });
    }
    ~StopsDecoderWaits()
    {
        if (m_set)
            DecoderMemory::setThreadPolicy(nullptr);
    }
    StopsDecoderWaits(const StopsDecoderWaits&) = delete;
    StopsDecoderWaits& operator=(const StopsDecoderWaits&) = delete;

private:
    bool m_set;
};

// A stop or a close ends the text at the next piece (stop.stopping()): nothing
// after it could be listed anyway, and a big file is not read on for nothing.

// Bytes in the system code page (or after a valid UTF-8 mark) go to the
// scanner as they are: ASCII bytes stay themselves in either decoding, and any
// other byte can only separate. The text ends at the first zero byte; true
// when one ended it. held: bytes already read into the stream's space.
template <typename Source>
bool streamBytes(Source& file, Ipv4Stream& stream, const StopToken& stop,
                 std::optional<std::size_t> held = std::nullopt)
{
    while (!stop.stopping()) {
        char* space = stream.space();
        const ssize_t n = held ? ssize_t(*std::exchange(held, std::nullopt)) : file.readFull(space, stream.pieceSize());
        if (n <= 0)
            break; // the end, or a read error that cuts the text off here
        const void* nul = std::memchr(space, 0, std::size_t(n));
        if (nul) {
            stream.commit(std::size_t(static_cast<const char*>(nul) - space));
            stream.finish();
            return true;
        }
        if (!stream.commit(std::size_t(n)))
            return false;
    }
    stream.finish();
    return false;
}

// The same for a pipe's bytes as they arrive (source.Read gives what has
// come): before each read, which may wait, every address the text so far
// decides is offered, so whoever shows the results shows it at once.
template <typename Source>
void streamArrivingBytes(Source& source, Ipv4Stream& stream, const StopToken& stop)
{
    while (!stop.stopping()) {
        char* space = stream.space();
        const ssize_t n = source.read(space, stream.pieceSize());
        if (n <= 0)
            break;
        const void* nul = std::memchr(space, 0, std::size_t(n));
        if (nul) {
            stream.commit(std::size_t(static_cast<const char*>(nul) - space));
            stream.finish();
            return;
        }
        if (!stream.commit(std::size_t(n)) || !stream.settle())
            return;
    }
    stream.finish();
}

// UTF-16 code units become one byte each: themselves when ASCII, otherwise a
// byte that only separates: a UTF-8 lead byte, or a continuation byte for the
// second unit of a surrogate pair, so that a stream counting characters for
// places counts each pair once. The first zero unit ends the text; an odd last
// byte is dropped.
template <typename Source>
void streamUtf16(Source& file, Ipv4Stream& stream, bool littleEndian, const StopToken& stop)
{
    const std::size_t rawSize = stream.pieceSize() * 2;
    const auto raw = std::make_unique_for_overwrite<unsigned char[]>(rawSize);
    while (!stop.stopping()) {
        const ssize_t n = file.readFull(raw.get(), rawSize);
        if (n <= 0)
            break;
        const std::size_t units = std::size_t(n) / 2; // rawSize is even: only the very end can be odd
        char* out = stream.space();
        const int lo = littleEndian ? 0 : 1;
        for (std::size_t i = 0; i < units; ++i) {
            const unsigned unit = raw[2 * i + lo] | (raw[2 * i + 1 - lo] << 8);
            if (unit == 0) {
                stream.commit(i);
                stream.finish();
                return;
            }
            out[i] = unit < 0x80 ? char(unit) : (unit & 0xFC00) == 0xDC00 ? char(0x80) : char(0xC0);
        }
        if (!stream.commit(units))
            return;
        if (std::size_t(n) < rawSize)
            break;
    }
    stream.finish();
}

BoundedFile::Check checkUtf8From(BoundedFile& file, std::uint64_t offset, const StopToken& stop)
{
    file.seek(offset);
    const std::size_t piece = file.pieceSize();
    const auto raw = std::make_unique_for_overwrite<unsigned char[]>(piece);
    Utf8Validator validator;
    return file.checkRestAsUtf8(validator, raw.get(), piece, [&stop] { return stop.stopping(); });
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What a source holds, through the byte rules after its mark.
template <typename Source>
void streamText(Source& source, TextEncoding encoding, MatchSink& sink, std::size_t piece, const StopToken& stop,
                MatchRules rules)
{
    Ipv4Stream stream(sink, piece, rules);
    switch (encoding) {
    case TextEncoding::Utf16LE:
        streamUtf16(source, stream, true, stop);
        break;
    case TextEncoding::Utf16BE:
        streamUtf16(source, stream, false, stop);
        break;
    case TextEncoding::Utf8:
    case TextEncoding::SystemCodePage:
        streamBytes(source, stream, stop);
        break;
    }
}

// A text of plain bytes at least this long is scanned in parts on several
// threads, when the machine has more than one core.
constexpr std::uint64_t kPartsFrom = std::uint64_t(32) << 20;
constexpr std::uint64_t kPartSize = std::uint64_t(8) << 20;
constexpr std::uint64_t kMostParts = 1024;

bool holdsNoAddress(char c)
{
    return (c < '0' || c > '9') && c != '.';
}

// With refang no separator may cross the border either.
bool holdsNoDefangedAddress(char c)
{
    return holdsNoAddress(c) && !mayBeInSeparator(c);
}

// Where the part nominally starting at `at` really starts: just after the
// first byte at or after at - 1 that no address can hold, so that no match
// crosses the border between two parts and each part scans as a text of its
// own. The reader of the part before ends there by the same rule.
std::uint64_t partStart(BoundedFile file, std::uint64_t at, std::uint64_t textStart, bool refang)
{
    if (at <= textStart)
        return textStart;
    file.seek(at - 1);
    char bytes[4096];
    for (;;) {
        const std::uint64_t offset = file.offset();
        const ssize_t n = file.readFull(bytes, sizeof bytes);
        if (n <= 0)
            return offset; // digits and dots to the end: the part is empty
        const char* begin = bytes;
        const char* end = bytes + n;
        const char* found =
            refang ? std::find_if(begin, end, holdsNoDefangedAddress) : std::find_if(begin, end, holdsNoAddress);
        if (found != end)
            return offset + std::uint64_t(found - bytes) + 1;
    }
}

// A file read no further than an offset.
class FileUpTo
{
public:
    FileUpTo(BoundedFile& file, std::uint64_t end)
        : m_file(file)
        , m_end(end)
    {
    }
    ssize_t readFull(void* buffer, std::size_t len)
    {
        const std::uint64_t left = m_end > m_file.offset() ? m_end - m_file.offset() : 0;
        return m_file.readFull(buffer, std::size_t(std::min<std::uint64_t>(len, left)));
    }

private:
    BoundedFile& m_file;
    std::uint64_t m_end;
};

// Scans bytes [from, to) of the file as a text of its own; true when a zero
// byte ends the whole text within them.
bool scanPart(BoundedFile file, std::uint64_t from, std::uint64_t to, std::uint64_t textStart, MatchSink& sink,
              const StopToken& stop, MatchRules rules)
{
    if (from >= to)
        return false;
    Ipv4Stream stream(sink, file.pieceSize(), rules);
    if (rules.strict && from > textStart) {
        // The byte that ends the part before: strict looks at what precedes a match.
        char before = ' ';
        file.seek(from - 1);
        if (file.readFull(&before, 1) == 1)
            stream.setByteBefore(before);
    }
    file.seek(from);
    FileUpTo part(file, to);
    return streamBytes(part, stream, stop);
}

bool partsPay(const BoundedFile& file, std::uint64_t textStart)
{
    return file.end() != std::numeric_limits<std::uint64_t>::max() && file.end() > textStart
           && file.end() - textStart >= kPartsFrom && !OrderedScans::onReaderThread()
           && OrderedScans::defaultReaders() > 1;
}

// The plain bytes from textStart to the file's bound, scanned in parts on the
// readers and offered in order: the sink sees what one stream would give it.
// False when no reader could be started (nothing was offered then).
bool scanInParts(const BoundedFile& file, std::uint64_t textStart, MatchSink& sink, const StopToken& stop,
                 MatchRules rules)
{
    const std::uint64_t end = file.end();
    const std::uint64_t partSize = std::max(kPartSize, (end - textStart) / kMostParts + 1);
    std::optional<OrderedScans> scans;
    try {
        // Repeats are kept: a part of megabytes holds far more addresses than
        // the readers' memory of the addresses met, which then costs them more
        // than it spares the offering thread.
        scans.emplace(OrderedScans::Pieces::OneText, OrderedScans::defaultReaders(), std::size_t(kMostParts + 1),
                      OrderedScans::Repeats::Offer);
    } catch (const std::system_error&) {
        return false;
    }
    if (sink.wantsPlaces())
        scans->keepPlaces();
    for (std::uint64_t at = textStart; at < end; at += partSize) {
        const std::uint64_t next = std::min(end, at + partSize);
        scans->queue([file, at, next, end, textStart, stop, rules](MatchSink& partSink) {
            const std::uint64_t from = partStart(file, at, textStart, rules.refang);
            const std::uint64_t to = next == end ? end : partStart(file, next, textStart, rules.refang);
            ScanPieceOutcome outcome;
            outcome.textEnded = scanPart(file, from, to, textStart, partSink, stop, rules);
            return outcome;
        });
    }
    scans->close();
    scans->offerAll(sink);
    return true;
}

// Bytes already read from the front of a source, then the rest of it.
template <typename Source>
class HeadThenRest
{
public:
    HeadThenRest(const char* head, std::size_t length, Source& rest)
        : m_head(head)
        , m_length(length)
        , m_rest(rest)
    {
    }
    ssize_t readFull(void* buffer, std::size_t len)
    {
        const std::size_t fromHead = std::min(len, m_length - m_pos);
        std::memcpy(buffer, m_head + m_pos, fromHead);
        m_pos += fromHead;
        if (fromHead == len)
            return ssize_t(len);
        const ssize_t n = m_rest.readFull(static_cast<char*>(buffer) + fromHead, len - fromHead);
        if (n < 0)
            return fromHead > 0 ? ssize_t(fromHead) : -1;
        return ssize_t(fromHead) + n;
    }
    // What is left of the head, or else one read of the rest.
    ssize_t read(void* buffer, std::size_t len)
    {
        if (m_pos == m_length)
            return m_rest.read(buffer, len);
        const std::size_t fromHead = std::min(len, m_length - m_pos);
        std::memcpy(buffer, m_head + m_pos, fromHead);
        m_pos += fromHead;
        return ssize_t(fromHead);
    }

private:
    const char* m_head;
    std::size_t m_length;
    std::size_t m_pos = 0;
    Source& m_rest;
};

// Compressed files from this size are decompressed on a thread of their own
// while the text is scanned; for a smaller one starting the thread costs more
// than the overlap gains. A folder run's readers already keep the cores busy
// with several files at once, and do not start such threads.
constexpr std::uint64_t kDecompressAheadFrom = std::uint64_t(128) << 10;

bool decompressAhead(const BoundedFile& file)
{
    return file.end() >= kDecompressAheadFrom && !OrderedScans::onReaderThread();
}

// The decompressed content of a file through the byte rules. After a UTF-8
// mark the whole content must be checked before anything is listed, and a
// stream cannot go back: it is then decompressed twice.
QString scanDecompressed(BoundedFile& file, Compression compression, MatchSink& sink, const StopToken& stop,
                         MatchRules rules)
{
    const auto raw = [&file](void* buffer, std::size_t len) { return file.readFull(buffer, len); };
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    file.seek(0);
    // A stop ends a wait for decoder memory with an error that is no damage.
    const auto problem = [&stop](const DecompressedReader& reader) {
        return stop.stopping() ? QString() : reader.error();
    };
    {
        // Ends before the second reading starts: both would hold decoder memory.
        DecompressedReader reader(compression, raw);
        if (decompressAhead(file))
            reader.readAhead();
        char head[3];
        const ssize_t headLength = reader.readFull(head, sizeof head);
        if (headLength < 0)
            return problem(reader);
        const TextEncodingMark mark = detectEncoding(QByteArrayView(head, headLength));
        if (mark.encoding != TextEncoding::Utf8) {
            const std::size_t skip = std::size_t(mark.markLength);
            HeadThenRest<DecompressedReader> source(head + skip, std::size_t(headLength) - skip, reader);
            streamText(source, mark.encoding, sink, kPiece, stop, rules);
            return problem(reader);
        }
        Utf8Validator validator;
        const auto piece = std::make_unique_for_overwrite<unsigned char[]>(kPiece);
        for (;;) {
            if (stop.stopping())
                return {};
            const ssize_t n = reader.readFull(piece.get(), kPiece);
            if (n <= 0 || !validator.feed(piece.get(), std::size_t(n)))
                break;
        }
        // Damage ends the text where it is, so what came before it counts.
        const bool damaged = !reader.error().isEmpty();
        if (!(damaged ? validator.wellFormedSoFar() : validator.finish())) // one malformed sequence empties the text
            return damaged ? problem(reader) : QString::fromLatin1(kMalformedAfterMarkProblem);
    }
    file.seek(0);
    DecompressedReader again(compression, raw);
    if (decompressAhead(file))
        again.readAhead();
    char skipped[3];
    if (again.readFull(skipped, sizeof skipped) == sizeof skipped)
        streamText(again, TextEncoding::Utf8, sink, kPiece, stop, rules);
    return problem(again);
}


// What a text's first bytes (up to kCompressionSignatureLength) say about
// reading it: a compression signature (looked for only with decompress on)
// and an encoding mark.
struct TextHead
{
    Compression compression = Compression::None;
    TextEncodingMark mark;
};

TextHead inspectHead(QByteArrayView head, bool decompress)
{
    TextHead found;
    if (decompress)
        found.compression = compressionOf(head);
    found.mark = detectEncoding(head.first(std::min<qsizetype>(head.size(), 3)));
    return found;
}

} // namespace

// Files bigger than the kernel's usual read-ahead window are announced as
// read from start to end.
constexpr off_t kReadAheadFrom = off_t(256) << 10;

// The content of an open file by the reader's rules.
static QString scanBoundedFile(BoundedFile& file, bool decompress, MatchSink& sink, const StopToken& stop,
                               MatchRules rules)
{
    try {
        const std::size_t piece = file.pieceSize();
        if (file.end() < piece) {
            // A small file is read in one go: its head tells how to read it
            // while the text is already in hand, and plain text (by far the
            // most common) is scanned from there without a second read.
            Ipv4Stream stream(sink, piece, rules);
            char* space = stream.space();
            const ssize_t n = file.readFull(space, piece);
            if (n < 0)
                return {};
            const TextHead head =
                inspectHead(QByteArrayView(space, std::min<ssize_t>(n, kCompressionSignatureLength)), decompress);
            if (head.compression == Compression::None && head.mark.encoding == TextEncoding::SystemCodePage) {
                streamBytes(file, stream, stop, std::size_t(n));
                return {};
            }
            file.seek(0);
        }
        char headBytes[kCompressionSignatureLength];
        const ssize_t headLength = file.readFull(headBytes, sizeof headBytes);
        if (headLength < 0)
            return {};
        const TextHead head = inspectHead(QByteArrayView(headBytes, headLength), decompress);
        if (head.compression != Compression::None)
            return scanDecompressed(file, head.compression, sink, stop, rules);
        const TextEncodingMark mark = head.mark;
        if (mark.encoding == TextEncoding::Utf8) {
            // One malformed sequence anywhere empties the text.
            const BoundedFile::Check check = checkUtf8From(file, std::uint64_t(mark.markLength), stop);
            if (check == BoundedFile::Check::Malformed)
                return QString::fromLatin1(kMalformedAfterMarkProblem);
            if (check != BoundedFile::Check::WellFormed)
                return {};
        }
        const std::uint64_t textStart = std::uint64_t(mark.markLength);
        file.seek(textStart);
        const bool plainBytes = mark.encoding == TextEncoding::Utf8 || mark.encoding == TextEncoding::SystemCodePage;
        if (plainBytes && partsPay(file, textStart) && scanInParts(file, textStart, sink, stop, rules))
            return {};
        streamText(file, mark.encoding, sink, piece, stop, rules);
    } catch (...) {
        // Reader and extraction failures alike end the run quietly.
    }
    return {};
}

QString scanNativeFileInto(const QByteArray& nativePath, MatchSink& sink, std::optional<std::uint64_t> byteLimit,
                           bool decompress, const StopToken& stop, MatchRules rules)
{
    // A path cut short by a zero byte would name another file. The open and
    // its fstat tell the rest: whether the file exists, and is a file.
    if (nativePath.isEmpty() || nativePath.contains('\0'))
        return {};
    // Without O_NONBLOCK a pipe would hold the run until a writer appears.
    UniqueFd fd(::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        return systemError(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return systemError(errno);
    if (!S_ISREG(st.st_mode))
        return {}; // folders, pipes, sockets and devices are not text files
    // Read-ahead of its own already covers a small file.
    if (st.st_size > kReadAheadFrom)
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    // Read no further than the file's size now: a file that keeps growing
    // would otherwise never end.
    BoundedFile file(fd, st, byteLimit);
    return scanBoundedFile(file, decompress, sink, stop, rules);
}

QString scanNativeFile(const QByteArray& nativePath, ResultList& results, const RunContext& context,
                       std::optional<std::uint64_t> byteLimit)
{
    ExtractionRun run(results, context);
    const StopsDecoderWaits waits(context.stop);
    return scanNativeFileInto(nativePath, run, byteLimit, context.decompress, context.stop, context.rules);
}

void extractIPsFromNativeFile(const QByteArray& nativePath, ResultList& results, const RunContext& context,
                              std::optional<std::uint64_t> byteLimit)
{
    context.tellProblem(nativePath, scanNativeFile(nativePath, results, context, byteLimit));
}

namespace {

bool writeAll(int fd, const char* data, std::size_t len)
{
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        len -= std::size_t(n);
    }
    return true;
}

// Standard input when it is a pipe or a terminal: through the caller's
// reader when there is one.
class PipeSource
{
public:
    PipeSource(const UniqueFd& fd, const InputReader& read)
        : m_fd(fd)
        , m_read(read)
    {
    }
    // Up to len bytes, as soon as some have arrived.
    ssize_t read(void* buffer, std::size_t len) const
    {
        return m_read ? m_read(static_cast<char*>(buffer), len) : m_fd.read(buffer, len);
    }
    // Fills buffer as far as the input goes.
    ssize_t readFull(void* buffer, std::size_t len) const
    {
        return readFullThrough([this](char* at, std::size_t n) { return read(at, n); }, buffer, len);
    }

private:
    const UniqueFd& m_fd;
    const InputReader& m_read;
};

QString spoolProblem()
{
    return QStringLiteral("cannot be kept in a temporary file: %1").arg(systemError(errno));
}

} // namespace

QString scanInputStream(int fd, ResultList& results, const RunContext& context, const InputReader& read)
{
    const bool decompress = context.decompress;
    const StopToken& stop = context.stop;
    const StopsDecoderWaits waits(stop);
    try {
        ExtractionRun run(results, context);
        UniqueFd own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        if (!own.isOpen())
            return systemError(errno); // closed
        struct stat st;
        if (::fstat(own.get(), &st) != 0)
            return systemError(errno);
        if (S_ISDIR(st.st_mode))
            return systemError(EISDIR);
        if (S_ISREG(st.st_mode)) {
            BoundedFile file(own, st);
            return scanBoundedFile(file, decompress, run, stop, context.rules);
        }
        // A pipe or a terminal, read to its end.
        const PipeSource pipe(own, read);
        char head[kCompressionSignatureLength];
        const ssize_t headLength = pipe.readFull(head, sizeof head);
        if (headLength < 0)
            return stop.stopping() ? QString() : systemError(errno); // a run ended while waiting has nothing to tell
        if (headLength == 0)
            return {};
        const TextHead inspected = inspectHead(QByteArrayView(head, headLength), decompress);
        const TextEncodingMark mark = inspected.mark;
        const bool compressed = inspected.compression != Compression::None;
        if (!compressed && mark.encoding != TextEncoding::Utf8) {
            const std::size_t skip = std::size_t(mark.markLength);
            HeadThenRest<const PipeSource> source(head + skip, std::size_t(headLength) - skip, pipe);
            if (mark.encoding == TextEncoding::SystemCodePage) {
                Ipv4Stream stream(run, std::size_t(1) << 20, context.rules);
                streamArrivingBytes(source, stream, stop);
            } else {
                streamText(source, mark.encoding, run, std::size_t(1) << 20, stop, context.rules);
            }
            return {};
        }
        // Both need the content twice (the whole text checked before anything
        // is listed), and a pipe goes by once: it is kept on disk, not in memory.
        const char* dir = std::getenv("TMPDIR");
        UniqueFd spool(::open(dir && *dir ? dir : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (!spool.isOpen())
            return spoolProblem();
        if (!writeAll(spool.get(), head, std::size_t(headLength)))
            return spoolProblem();
        const auto piece = std::make_unique_for_overwrite<char[]>(std::size_t(1) << 20);
        for (;;) {
            if (stop.stopping())
                return {};
            const ssize_t n = pipe.readFull(piece.get(), std::size_t(1) << 20);
            if (n <= 0)
                break;
            if (!writeAll(spool.get(), piece.get(), std::size_t(n)))
                return spoolProblem();
        }
        struct stat spooled;
        if (::fstat(spool.get(), &spooled) != 0)
            return spoolProblem();
        BoundedFile file(spool, spooled);
        return scanBoundedFile(file, decompress, run, stop, context.rules);
    } catch (...) {
        return {};
    }
}

void extractIPsFromFile(const QString& path, ResultList& results, const RunContext& context,
                        std::optional<std::uint64_t> byteLimit)
{
    extractIPsFromNativeFile(nativePath(path), results, context, byteLimit);
}
