/*
 * Converts paths between Qt text and the file system's bytes, and tests on those bytes whether a
 * file or folder exists. The QString tests first go through nativePath, so a name that is not
 * UTF-8 survives the trip. Both directions share one offset, kEscapeBase: byte 0xE9 becomes U+DCE9
 * and comes back as 0xE9.
 */
#include "core/input/PathTests.h"

#include "core/input/Utf8Text.h"
#include "core/input/Utf8Validator.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// A low surrogate right after a high one belongs to an ordinary character, so it is not taken for
// a byte.
bool isEscapedByte(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

// The length of the well-formed UTF-8 character at the start of bytes, or 0.
qsizetype wellFormedCharacter(QByteArrayView bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    // The lead byte only picks a length; the validator decides. A stray 0x85 gets length 2 here
    // and is rejected there. bytes must not be empty.
    const qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length > bytes.size())
        return 0;
    Utf8Validator validator;
    validator.feed(reinterpret_cast<const unsigned char*>(bytes.data()), std::size_t(length));
    return validator.finish() ? length : 0;
}

} // namespace

QByteArray nativePath(const QString& path)
{
    bool escaped = false;
    for (qsizetype i = 0; i < path.size() && !escaped; ++i)
        escaped = isEscapedByte(path, i);
    if (!escaped)
        return QFile::encodeName(path);
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscapedByte(path, i))
            continue;
        // Text between escapes is encoded as one run, which keeps surrogate pairs whole.
        bytes += QFile::encodeName(path.sliced(start, i - start));
        bytes += char(path[i].unicode() - kEscapeBase);
        start = i + 1;
    }
    return bytes + QFile::encodeName(path.sliced(start));
}

QString pathFromNative(QByteArrayView bytes)
{
    QString path;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = wellFormedCharacter(bytes.sliced(i));
        if (length > 0) {
            path += utf8Text(bytes.sliced(i, length));
            i += length;
        } else {
            path += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            // Only one byte is passed over, so the next is tried afresh: E2 41 gives U+DCE2, then
            // "A".
            ++i;
        }
    }
    return path;
}

bool isExistingFile(const QByteArray& nativePath)
{
    // The system calls stop at a NUL and would test a shorter path.
    if (nativePath.isEmpty() || nativePath.contains('\0'))
        return false;
    struct stat link;
    if (::lstat(nativePath.constData(), &link) != 0)
        return false;
    // Anything but a link is judged by type alone, without being opened.
    if (!S_ISLNK(link.st_mode))
        return !S_ISDIR(link.st_mode);
    struct stat target;
    if (::stat(nativePath.constData(), &target) != 0 || S_ISDIR(target.st_mode))
        return false;
    // O_NONBLOCK so that a link to a pipe cannot hold the test.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool isExistingFile(const QString& path)
{
    return isExistingFile(nativePath(path));
}

bool isExistingDirectory(const QByteArray& nativePath)
{
    if (nativePath.isEmpty() || nativePath.contains('\0'))
        return false;
    struct stat st;
    return ::stat(nativePath.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isExistingDirectory(const QString& path)
{
    return isExistingDirectory(nativePath(path));
}
