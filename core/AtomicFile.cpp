#include "AtomicFile.h"

#include "PathTests.h"
#include "UniqueFd.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // a short write is followed by the error: keep the old file
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

mode_t NewFileMode(const QByteArray& target)
{
    struct stat st;
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool WriteFileAtomically(const QString& path, QByteArrayView bytes)
{
    const QByteArray target = NativePath(path);
    if (target.isEmpty() || target.contains('\0'))
        return false;
    // Hidden and in the same folder, so the rename never crosses file systems.
    const QFileInfo info(path);
    QByteArray temporary = NativePath(info.path()) + "/." + NativePath(info.fileName()) + ".XXXXXX";
    UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.IsOpen())
        return false;
    const bool written = ::fchmod(fd.Get(), NewFileMode(target)) == 0
                         && WriteAll(fd.Get(), bytes.data(), std::size_t(bytes.size())) && ::fsync(fd.Get()) == 0
                         && fd.Close();
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    // Make the rename itself durable; a failure here no longer loses anything.
    UniqueFd folder(::open(NativePath(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen())
        ::fsync(folder.Get());
    return true;
}
