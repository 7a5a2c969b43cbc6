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

inline QByteArray nativeName(const QString& path)
{
    return QFile::encodeName(path);
}

inline bool makeOwnedFile(const QString& path, const QByteArray& bytes, mode_t mode, uid_t uid, gid_t gid)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return ::chown(nativeName(path).constData(), uid, gid) == 0 && ::chmod(nativeName(path).constData(), mode) == 0;
}

inline bool makeOwnedFolder(const QString& path, mode_t mode, uid_t uid, gid_t gid)
{
    const QByteArray name = nativeName(path);
    return ::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), uid, gid) == 0
           && ::chmod(name.constData(), mode) == 0;
}

inline bool makeOwnedLink(const QString& path, const QString& to, uid_t uid, gid_t gid)
{
    const QByteArray name = nativeName(path);
    return ::symlink(nativeName(to).constData(), name.constData()) == 0 && ::lchown(name.constData(), uid, gid) == 0;
}

// The file's status as the name itself shows it (a link is not followed).
inline struct stat linkStatus(const QString& path)
{
    struct stat found = {};
    if (::lstat(nativeName(path).constData(), &found) != 0)
        found.st_mode = 0;
    return found;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Sets the file's modification time seconds before now (a link itself, not its target).
inline bool ageFile(const QString& path, int seconds)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, nativeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}
