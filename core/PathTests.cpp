/*
 * Asks the system afresh on each call what a path names; the QString forms convert through
 * NativePath and leave the test to the byte forms.
 */
#include "PathTests.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray NativePath(const QString& path)
{
    return QFile::encodeName(path);
}

bool IsExistingFile(const QByteArray& nativePath)
{
    // The system calls stop at the first NUL, so "a\0b" would be tested as "a".
    if (nativePath.isEmpty() || nativePath.contains('\0'))
        return false;
    struct stat link;
    if (::lstat(nativePath.constData(), &link) != 0)
        return false;
    // Anything but a link is judged by type alone: a pipe or an unreadable file passes.
    if (!S_ISLNK(link.st_mode))
        return !S_ISDIR(link.st_mode);
    struct stat target;
    // A dangling link fails here.
    if (::stat(nativePath.constData(), &target) != 0 || S_ISDIR(target.st_mode))
        return false;
    // O_NONBLOCK so that a link to a pipe cannot hold the test.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool IsExistingFile(const QString& path)
{
    return IsExistingFile(NativePath(path));
}

bool IsExistingDirectory(const QByteArray& nativePath)
{
    if (nativePath.isEmpty() || nativePath.contains('\0'))
        return false;
    struct stat st;
    return ::stat(nativePath.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsExistingDirectory(const QString& path)
{
    return IsExistingDirectory(NativePath(path));
}
