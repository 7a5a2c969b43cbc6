#include "core/ExtractIPsFromFile.h"

#include "core/BoundedFile.h"
#include "core/ExtractionRun.h"
#include "core/Ipv4Stream.h"
#include "core/PathTests.h"
#include "core/RunFlags.h"
#include "core/TextFileReader.h"
#include "core/UniqueFd.h"
#include "core/Utf8Validator.h"

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace {

// A stop or a close ends the text at the next piece: nothing after it could be
// listed anyway, and a big file is not read on for nothing.
bool RunEnded()
{
    return AppClosing.load(std::memory_order_relaxed) || StopScan.load(std::memory_order_relaxed);
}

// Bytes in the system code page (or after a valid UTF-8 mark) go to the
// scanner as they are: ASCII bytes stay themselves in either decoding, and any
// other byte can only separate. The text ends at the first zero byte.
void StreamBytes(BoundedFile& file, Ipv4Stream& stream)
{
    while (!RunEnded()) {
        char* space = stream.Space();
        const ssize_t n = file.ReadFull(space, stream.PieceSize());
        if (n <= 0)
            break; // the end, or a read error that cuts the text off here
        const void* nul = std::memchr(space, 0, std::size_t(n));
        if (nul) {
            stream.Commit(std::size_t(static_cast<const char*>(nul) - space));
            break;
        }
        if (!stream.Commit(std::size_t(n)))
            return;
    }
    stream.Finish();
}

// UTF-16 code units become one byte each: themselves when ASCII, otherwise a
// byte that only separates. The first zero unit ends the text; an odd last
// byte is dropped.
void StreamUtf16(BoundedFile& file, Ipv4Stream& stream, bool littleEndian)
{
    const std::size_t rawSize = stream.PieceSize() * 2;
    const auto raw = std::make_unique_for_overwrite<unsigned char[]>(rawSize);
    while (!RunEnded()) {
        const ssize_t n = file.ReadFull(raw.get(), rawSize);
        if (n <= 0)
            break;
        const std::size_t units = std::size_t(n) / 2; // rawSize is even: only the very end can be odd
        char* out = stream.Space();
        const int lo = littleEndian ? 0 : 1;
        for (std::size_t i = 0; i < units; ++i) {
            const unsigned unit = raw[2 * i + lo] | (raw[2 * i + 1 - lo] << 8);
            if (unit == 0) {
                stream.Commit(i);
                stream.Finish();
                return;
            }
            out[i] = unit < 0x80 ? char(unit) : char(0x80);
        }
        if (!stream.Commit(units))
            return;
        if (std::size_t(n) < rawSize)
            break;
    }
    stream.Finish();
}

bool IsWellFormedUtf8From(BoundedFile& file, std::uint64_t offset)
{
    file.Seek(offset);
    const std::size_t piece = file.PieceSize();
    const auto raw = std::make_unique_for_overwrite<unsigned char[]>(piece);
    Utf8Validator validator;
    return file.CheckRestAsUtf8(validator, raw.get(), piece, RunEnded) == BoundedFile::Check::WellFormed;
}

} // namespace

void ExtractIPsFromNativeFile(const QByteArray& nativePath, ResultList& results, std::optional<std::uint64_t> byteLimit)
{
    if (!IsExistingFile(nativePath))
        return;
    try {
        // Without O_NONBLOCK a pipe would hold the run until a writer appears.
        UniqueFd fd(::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!fd.IsOpen())
            return;
        struct stat st;
        if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
            return; // pipes, sockets and devices are not text files
        ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
        // Read no further than the file's size now: a file that keeps growing
        // would otherwise never end.
        BoundedFile file(fd, st, byteLimit);
        const std::size_t piece = file.PieceSize();

        char head[3];
        const ssize_t headLength = file.ReadFull(head, sizeof head);
        if (headLength < 0)
            return;
        const TextEncodingMark mark = DetectEncoding(QByteArrayView(head, headLength));
        if (mark.encoding == TextEncoding::Utf8 && !IsWellFormedUtf8From(file, std::uint64_t(mark.markLength)))
            return; // one malformed sequence anywhere empties the text
        file.Seek(std::uint64_t(mark.markLength));

        ExtractionRun run(results);
        Ipv4Stream stream(run, piece);
        switch (mark.encoding) {
        case TextEncoding::Utf16LE:
            StreamUtf16(file, stream, true);
            break;
        case TextEncoding::Utf16BE:
            StreamUtf16(file, stream, false);
            break;
        case TextEncoding::Utf8:
        case TextEncoding::SystemCodePage:
            StreamBytes(file, stream);
            break;
        }
    } catch (...) {
        // Reader and extraction failures alike end the run quietly.
    }
}

void ExtractIPsFromFile(const QString& path, ResultList& results, std::optional<std::uint64_t> byteLimit)
{
    ExtractIPsFromNativeFile(NativePath(path), results, byteLimit);
}
