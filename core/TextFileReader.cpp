/*
 * Turns a file into a list of lines or an error text. LoadFromFile reads all bytes into memory,
 * DecodeText chooses a decoder by the mark that DetectEncoding finds, and SplitTextLines cuts the
 * decoded text. Only opening, reading and running out of memory set an error; text that fails the
 * strict UTF-8 check comes back as no lines with no error.
 */
#include "TextFileReader.h"

#include "PathTests.h"
#include "UniqueFd.h"
#include "Utf8Validator.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>

TextEncodingMark DetectEncoding(QByteArrayView head)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(head[i]); };
    if (head.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        return {TextEncoding::Utf8, 3};
    if (head.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE)
        return {TextEncoding::Utf16LE, 2};
    if (head.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF)
        return {TextEncoding::Utf16BE, 2};
    return {};
}

namespace {

QString DecodeUtf16(QByteArrayView body, bool littleEndian)
{
    const qsizetype units = body.size() / 2; // an odd last byte is dropped
    // Left uninitialized because the loop below writes every unit.
    QString text(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < units; ++i) {
        const auto lo = static_cast<unsigned char>(body[2 * i + (littleEndian ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(body[2 * i + (littleEndian ? 1 : 0)]);
        // Big-endian bytes 20 AC give lo = 0xAC and hi = 0x20, so the unit is 0x20AC. Surrogate
        // pairs need no special care, as units are copied one by one.
        out[i] = char16_t(lo | (hi << 8));
    }
    return text;
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString DecodeText(QByteArrayView bytes)
{
    // first() must not be asked for more bytes than there are, hence the qMin for files shorter
    // than three.
    const TextEncodingMark mark = DetectEncoding(bytes.first(qMin<qsizetype>(3, bytes.size())));
    const QByteArrayView body = bytes.sliced(mark.markLength);
    switch (mark.encoding) {
    case TextEncoding::Utf8: {
        Utf8Validator validator;
        validator.Feed(reinterpret_cast<const unsigned char*>(body.data()), std::size_t(body.size()));
        // fromUtf8 would replace malformed bytes silently, so strictness has to come from the
        // validator.
        return validator.Finish() ? QString::fromUtf8(body) : QString();
    }
    case TextEncoding::Utf16LE:
        return DecodeUtf16(body, true);
    case TextEncoding::Utf16BE:
        return DecodeUtf16(body, false);
    case TextEncoding::SystemCodePage:
        break;
    }
    return QString::fromUtf8(body);
}

QStringList SplitTextLines(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text = text.first(nul);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        // The LF of a CR LF is skipped here, or it would add an empty line: "a\r\nb" gives "a" at
        // index 1, and the next line starts at 3.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.sliced(start).toString());
    return lines;
}

LoadResult LoadFromFile(const QString& path)
{
    LoadResult result;
    const auto fail = [&](const QString& reason) {
        result.error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
        return result;
    };
    const QByteArray native = NativePath(path);
    // open() would stop at an embedded NUL and so take a shorter path than the one given.
    if (native.isEmpty() || native.contains('\0'))
        return fail(SystemError(ENOENT));
    // Non-blocking open, so that a pipe or device named here cannot hold the caller.
    UniqueFd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.IsOpen())
        return fail(SystemError(errno));
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0)
        return fail(SystemError(errno));
    // Tested on the open descriptor, so the answer concerns the very file that is read below.
    if (!S_ISREG(st.st_mode))
        return fail(S_ISDIR(st.st_mode) ? SystemError(EISDIR) : QStringLiteral("Not a regular file"));
    try {
        QByteArray bytes;
        // The size is only a hint for the allocation; the loop reads until the end, whatever fstat
        // said.
        bytes.reserve(qsizetype(st.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t n = fd.Read(chunk, sizeof chunk);
            if (n < 0)
                return fail(SystemError(errno));
            if (n == 0)
                break;
            bytes.append(chunk, n);
        }
        result.lines = SplitTextLines(DecodeText(bytes));
    } catch (const std::bad_alloc&) {
        // A failed load carries no lines, only the error.
        result.lines.clear();
        return fail(QStringLiteral("Out of memory"));
    }
    return result;
}
