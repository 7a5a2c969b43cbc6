#include "core/input/TextFileReader.h"

#include "core/input/BoundedFile.h"
#include "core/input/PathTests.h"
#include "core/util/UniqueFd.h"
#include "core/input/Utf8Text.h"
#include "core/input/Utf8Validator.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <utility>

TextEncodingMark detectEncoding(QByteArrayView head)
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

// Lines of a text that arrives in pieces, cut as splitTextLines cuts a whole
// text: at CR, LF or CR LF, with no empty line after a final break.
class LineCollector
{
public:
    void add(QStringView text)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (m_afterCr) {
                m_afterCr = false;
                if (c == u'\n') {
                    start = i + 1;
                    continue;
                }
            }
            if (c != u'\r' && c != u'\n')
                continue;
            end(text.sliced(start, i - start));
            start = i + 1;
            m_afterCr = c == u'\r';
        }
        m_partial += text.sliced(start);
    }

    QStringList finish()
    {
        if (!m_partial.isEmpty())
            m_lines.append(std::exchange(m_partial, QString()));
        return std::move(m_lines);
    }

private:
    void end(QStringView rest)
    {
        if (m_partial.isEmpty()) {
            m_lines.append(rest.toString());
        } else {
            m_partial += rest;
            m_lines.append(std::exchange(m_partial, QString()));
        }
    }

    QStringList m_lines;
    QString m_partial;      // the start of a line that began in an earlier piece
    bool m_afterCr = false; // an LF now ends no line: it completes a CR LF
};

// How many bytes at the end of a piece may begin a character that the next
// piece completes. A piece cut before a byte that is no continuation byte
// decodes, malformed bytes included, exactly as the whole text would.
std::size_t openTail(const char* data, std::size_t len)
{
    for (std::size_t k = 1; k <= 3 && k <= len; ++k) {
        const auto c = static_cast<unsigned char>(data[len - k]);
        if (c >= 0xC0)
            return k;
        if (c < 0x80)
            return 0;
    }
    return 0;
}

// UTF-8 text up to the first zero byte, read in pieces. After a mark the
// rest of the file is checked too: one malformed sequence anywhere empties
// the whole text (valid is then false). Returns 0 or the errno of a failed read.
int readUtf8Lines(BoundedFile& file, bool strict, LineCollector& lines, bool& valid)
{
    valid = true;
    const std::size_t piece = file.pieceSize();
    const auto buffer = std::make_unique_for_overwrite<char[]>(piece + 3);
    const auto bytes = [&] { return reinterpret_cast<unsigned char*>(buffer.get()); };
    Utf8Validator validator;
    std::size_t carried = 0;
    for (;;) {
        char* fresh = buffer.get() + carried;
        const ssize_t n = file.readFull(fresh, piece);
        if (n < 0)
            return errno;
        if (strict && !validator.feed(bytes() + carried, std::size_t(n))) {
            valid = false;
            return 0;
        }
        const void* nul = std::memchr(fresh, 0, std::size_t(n));
        if (nul || n == 0) {
            const std::size_t text = carried + (nul ? std::size_t(static_cast<const char*>(nul) - fresh) : 0);
            lines.add(utf8Text(QByteArrayView(buffer.get(), qsizetype(text))));
            if (!strict)
                return 0;
            // Nothing after the NUL is kept, but all of it is checked.
            switch (file.checkRestAsUtf8(validator, bytes(), piece)) {
            case BoundedFile::Check::WellFormed:
                return 0;
            case BoundedFile::Check::ReadFailed:
                return errno;
            case BoundedFile::Check::Malformed:
            case BoundedFile::Check::Stopped:
                break;
            }
            valid = false;
            return 0;
        }
        const std::size_t held = carried + std::size_t(n);
        const std::size_t open = openTail(buffer.get(), held);
        lines.add(utf8Text(QByteArrayView(buffer.get(), qsizetype(held - open))));
        std::memmove(buffer.get(), buffer.get() + held - open, open);
        carried = open;
    }
}

// UTF-16 text up to the first zero unit; an odd last byte is dropped.
int readUtf16Lines(BoundedFile& file, bool littleEndian, LineCollector& lines)
{
    const std::size_t rawSize = file.pieceSize() * 2;
    const auto raw = std::make_unique_for_overwrite<unsigned char[]>(rawSize + 1);
    const int lo = littleEndian ? 0 : 1;
    std::size_t carried = 0; // an odd byte left from the last piece
    QString text;
    for (;;) {
        const ssize_t n = file.readFull(raw.get() + carried, rawSize);
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        const std::size_t held = carried + std::size_t(n);
        const std::size_t units = held / 2;
        text.resize(qsizetype(units));
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (std::size_t i = 0; i < units; ++i) {
            out[i] = char16_t(raw[2 * i + lo] | (raw[2 * i + 1 - lo] << 8));
            if (out[i] == 0) {
                lines.add(QStringView(out, qsizetype(i)));
                return 0;
            }
        }
        lines.add(text);
        carried = held % 2;
        if (carried)
            raw[0] = raw[held - 1];
    }
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QStringList splitTextLines(QStringView text)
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
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.sliced(start).toString());
    return lines;
}

LoadResult loadFromFile(const QString& path)
{
    LoadResult result;
    const auto fail = [&](const QString& reason) {
        result.error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
        return result;
    };
    const QByteArray native = nativePath(path);
    if (native.isEmpty() || native.contains('\0'))
        return fail(systemError(ENOENT));
    // Non-blocking open, so that a pipe or device named here cannot hold the caller.
    UniqueFd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        return fail(systemError(errno));
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return fail(systemError(errno));
    if (!S_ISREG(st.st_mode))
        return fail(S_ISDIR(st.st_mode) ? systemError(EISDIR) : QStringLiteral("Not a regular file"));
    try {
        BoundedFile file(fd, st);
        char head[3];
        const ssize_t headLength = file.readFull(head, sizeof head);
        if (headLength < 0)
            return fail(systemError(errno));
        const TextEncodingMark mark = detectEncoding(QByteArrayView(head, headLength));
        file.seek(std::uint64_t(mark.markLength));
        LineCollector lines;
        bool valid = true;
        int error = 0;
        switch (mark.encoding) {
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            error = readUtf16Lines(file, mark.encoding == TextEncoding::Utf16LE, lines);
            break;
        case TextEncoding::Utf8:
        case TextEncoding::SystemCodePage:
            error = readUtf8Lines(file, mark.encoding == TextEncoding::Utf8, lines, valid);
            break;
        }
        if (error != 0)
            return fail(systemError(error));
        if (valid)
            result.lines = lines.finish();
        result.malformedUtf8 = !valid;
    } catch (const std::bad_alloc&) {
        result.lines.clear();
        return fail(QStringLiteral("Out of memory"));
    }
    return result;
}
