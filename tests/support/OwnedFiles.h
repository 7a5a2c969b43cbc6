#pragma once
// Files, folders and links made with a given owner, group and mode, for tests
// of what the program may write as whom. Giving a file to another user takes
// root; the makers answer false where that is not possible.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A user and group that is neither root nor the unprivileged test user.
inline constexpr uid_t kOtherId = 65533;

inline QByteArray NativeName(const QString& path)
{
    return QFile::encodeName(path);
}

inline bool MakeOwnedFile(const QString& path, const QByteArray& bytes, mode_t mode, uid_t uid, gid_t gid)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return ::chown(NativeName(path).constData(), uid, gid) == 0 && ::chmod(NativeName(path).constData(), mode) == 0;
}

inline bool MakeOwnedFolder(const QString& path, mode_t mode, uid_t uid, gid_t gid)
{
    const QByteArray name = NativeName(path);
    return ::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), uid, gid) == 0
           && ::chmod(name.constData(), mode) == 0;
}

inline bool MakeOwnedLink(const QString& path, const QString& to, uid_t uid, gid_t gid)
{
    const QByteArray name = NativeName(path);
    return ::symlink(NativeName(to).constData(), name.constData()) == 0 && ::lchown(name.constData(), uid, gid) == 0;
}

// The file's status as the name itself shows it (a link is not followed).
inline struct stat LinkStatus(const QString& path)
{
    struct stat found = {};
    if (::lstat(NativeName(path).constData(), &found) != 0)
        found.st_mode = 0;
    return found;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Sets the file's modification time seconds before now (a link itself, not its target).
inline bool AgeFile(const QString& path, int seconds)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, NativeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}
