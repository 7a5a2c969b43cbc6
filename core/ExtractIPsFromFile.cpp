#include "ExtractIPsFromFile.h"

#include "ExtractionRun.h"
#include "Ipv4Stream.h"
#include "PathTests.h"
#include "TextFileReader.h"
#include "UniqueFd.h"
#include "Utf8Validator.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kPiece = std::size_t(1) << 20;

// Bytes in the system code page (or after a valid UTF-8 mark) go to the
// scanner as they are: ASCII bytes stay themselves in either decoding, and any
// other byte can only separate. The text ends at the first zero byte.
void StreamBytes(const UniqueFd& fd, Ipv4Stream& stream)
{
    for (;;) {
        char* space = stream.Space();
        const ssize_t n = fd.ReadFull(space, stream.PieceSize());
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
void StreamUtf16(const UniqueFd& fd, Ipv4Stream& stream, bool littleEndian)
{
    std::vector<unsigned char> raw(stream.PieceSize() * 2);
    for (;;) {
        const ssize_t n = fd.ReadFull(raw.data(), raw.size());
        if (n <= 0)
            break;
        const std::size_t units = std::size_t(n) / 2; // raw.size() is even: only the very end can be odd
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
        if (std::size_t(n) < raw.size())
            break;
    }
    stream.Finish();
}

bool IsWellFormedUtf8From(const UniqueFd& fd, off_t offset)
{
    if (::lseek(fd.Get(), offset, SEEK_SET) != offset)
        return false;
    std::vector<unsigned char> raw(kPiece);
    Utf8Validator validator;
    for (;;) {
        const ssize_t n = fd.ReadFull(raw.data(), raw.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!validator.Feed(raw.data(), std::size_t(n)))
            return false;
    }
    return validator.Finish();
}

} // namespace

void ExtractIPsFromNativeFile(const QByteArray& nativePath, ResultList& results)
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

        char head[3];
        const ssize_t headLength = fd.ReadFull(head, sizeof head);
        if (headLength < 0)
            return;
        const TextEncodingMark mark = DetectEncoding(QByteArrayView(head, headLength));
        if (mark.encoding == TextEncoding::Utf8 && !IsWellFormedUtf8From(fd, mark.markLength))
            return; // one malformed sequence anywhere empties the text
        if (::lseek(fd.Get(), mark.markLength, SEEK_SET) != mark.markLength)
            return;

        ExtractionRun run(results);
        Ipv4Stream stream(run, kPiece);
        switch (mark.encoding) {
        case TextEncoding::Utf16LE:
            StreamUtf16(fd, stream, true);
            break;
        case TextEncoding::Utf16BE:
            StreamUtf16(fd, stream, false);
            break;
        case TextEncoding::Utf8:
        case TextEncoding::SystemCodePage:
            StreamBytes(fd, stream);
            break;
        }
    } catch (...) {
        // Reader and extraction failures alike end the run quietly.
    }
}

void ExtractIPsFromFile(const QString& path, ResultList& results)
{
    ExtractIPsFromNativeFile(NativePath(path), results);
}
