#include "core/util/AtomicFile.h"

#include "core/util/UniqueFd.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The system's own limit on links met in one path.
constexpr int kMaxLinks = 40;

// Written in pieces so that the temporary file's time moves on while it grows.
constexpr qsizetype kPiece = qsizetype(1) << 20;

const QByteArray kTemporaryMark = QByteArrayLiteral(".tmp-");
constexpr int kTemporaryDigits = 8;

struct Plan
{
    FileWriteWay way = FileWriteWay::Refused;
    QByteArray target;
    struct stat found = {}; // the file as found, when it exists
    bool folderWritable = false;
};

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Whether the running user may do this, as the system will judge it when we do.
bool allowed(const QByteArray& path, int mode)
{
    return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0;
}

bool inOurGroups(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(std::size_t(count), 0);
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// Whether a new file of ours can be given this owner and group.
bool canGive(const struct stat& found)
{
    if (::geteuid() == 0)
        return true;
    return found.st_uid == ::geteuid() && inOurGroups(found.st_gid);
}

QByteArray readLink(const QByteArray& path)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(path.constData(), buffer.data(), std::size_t(buffer.size()));
    if (n <= 0 || n >= buffer.size())
        return {};
    buffer.truncate(n);
    return buffer;
}

Plan makePlan(const QByteArray& path)
{
    Plan plan;
    QByteArray current = path;
    for (int links = 0;; ++links) {
        plan.target = current;
        // A name is needed: a path ending in a separator names a folder.
        if (current.isEmpty() || current.endsWith('/'))
            return plan;
        struct stat found;
        if (::lstat(current.constData(), &found) != 0) {
            if (errno != ENOENT)
                return plan;
            plan.folderWritable = allowed(folderOf(current), W_OK | X_OK);
            if (plan.folderWritable)
                plan.way = FileWriteWay::Create;
            return plan;
        }
        if (!S_ISLNK(found.st_mode)) {
            plan.found = found;
            break;
        }
        if (found.st_uid != ::geteuid() || links == kMaxLinks)
            return plan;
        const QByteArray to = readLink(current);
        if (to.isEmpty())
            return plan;
        current = to.startsWith('/') ? to : folderOf(current) + '/' + to;
    }
    // Never a device, FIFO, socket or folder; never a file we could not write
    // with an ordinary open, whoever may write the folder.
    if (!S_ISREG(plan.found.st_mode) || !allowed(plan.target, W_OK))
        return plan;
    plan.folderWritable = allowed(folderOf(plan.target), W_OK | X_OK);
    // A new inode would split a hard link, or take our owner or group.
    const bool renameKeepsTheFile = plan.found.st_nlink == 1 && canGive(plan.found);
    plan.way = plan.folderWritable && renameKeepsTheFile ? FileWriteWay::Replace : FileWriteWay::InPlace;
    return plan;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(std::min(left, kPiece)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

bool isOurTemporaryName(const QByteArray& name, const QByteArray& prefix)
{
    if (name.size() != prefix.size() + kTemporaryDigits || !name.startsWith(prefix))
        return false;
    return std::all_of(name.cbegin() + prefix.size(), name.cend(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Only regular files of our exact naming that the running user owns.
void removeStaleTemporaries(const QByteArray& folder, const QByteArray& name)
{
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr)
        return;
    const QByteArray prefix = '.' + name + kTemporaryMark;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isOurTemporaryName(QByteArray(entry->d_name), prefix))
            continue;
        struct stat found;
        if (::fstatat(::dirfd(dir), entry->d_name, &found, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(found.st_mode) && found.st_uid == ::geteuid() && now - found.st_mtime >= kStaleTemporarySeconds)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// An access list can let further users and groups write the file; the new
// file must carry it too.
bool copyAccessList(const QByteArray& from, int to)
{
    static const char kAccessList[] = "system.posix_acl_access";
    const ssize_t size = ::lgetxattr(from.constData(), kAccessList, nullptr, 0);
    if (size < 0)
        return errno == ENODATA || errno == ENOTSUP;
    QByteArray list(size, Qt::Uninitialized);
    const ssize_t got = ::lgetxattr(from.constData(), kAccessList, list.data(), std::size_t(list.size()));
    return got == size && ::fsetxattr(to, kAccessList, list.constData(), std::size_t(got), 0) == 0;
}

bool writeInPlace(const Plan& plan, const QByteArray& bytes)
{
    // Not blocking: should a FIFO have taken the file's place, the open returns.
    UniqueFd fd(::open(plan.target.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isOpen())
        return false;
    struct stat opened;
    if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != plan.found.st_dev
        || opened.st_ino != plan.found.st_ino)
        return false;
    bool ok = ::ftruncate(fd.get(), 0) == 0;
    ok = ok && writeAll(fd.get(), bytes);
    ok = ok && ::fsync(fd.get()) == 0;
    return fd.close() && ok;
}

enum class RenameResult { Written, Failed, WriteInPlace };

RenameResult writeByRename(const Plan& plan, const QByteArray& bytes)
{
    const bool replacing = plan.way == FileWriteWay::Replace;
    const QByteArray folder = folderOf(plan.target);
    QByteArray tempName;
    int opened = -1;
    for (int attempt = 0; attempt < 16 && opened < 0; ++attempt) {
        tempName =
            folder + "/." + nameOf(plan.target) + kTemporaryMark
            + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(kTemporaryDigits, '0');
        // A new file lets the user's umask decide, as for any new file; the
        // copy of an existing one is private until it has the old one's rights.
        opened = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (opened < 0 && errno != EEXIST) {
            const bool folderRefused = errno == EACCES || errno == EPERM;
            return replacing && folderRefused ? RenameResult::WriteInPlace : RenameResult::Failed;
        }
    }
    if (opened < 0)
        return RenameResult::Failed;
    UniqueFd fd(opened);

    const auto giveUp = [&](RenameResult result) {
        fd.close();
        ::unlink(tempName.constData());
        return result;
    };
    if (!writeAll(fd.get(), bytes))
        return giveUp(RenameResult::Failed);
    // The owner first: a change of owner clears the set-user and set-group bits.
    if (replacing
        && (::fchown(fd.get(), plan.found.st_uid, plan.found.st_gid) != 0
            || ::fchmod(fd.get(), plan.found.st_mode & 07777) != 0 || !copyAccessList(plan.target, fd.get())))
        return giveUp(RenameResult::WriteInPlace);
    if (::fsync(fd.get()) != 0 || !fd.close() || ::rename(tempName.constData(), plan.target.constData()) != 0)
        return giveUp(RenameResult::Failed);
    return RenameResult::Written;
}

} // namespace

FileWritePlan planFileWrite(const QString& path)
{
    const Plan plan = makePlan(QFile::encodeName(path));
    return {plan.way, QFile::decodeName(plan.target)};
}

bool replaceFileAtomically(const QString& path, const QByteArray& bytes)
{
    const Plan plan = makePlan(QFile::encodeName(path));
    if (plan.way == FileWriteWay::Refused)
        return false;
    if (plan.folderWritable)
        removeStaleTemporaries(folderOf(plan.target), nameOf(plan.target));
    if (plan.way == FileWriteWay::InPlace)
        return writeInPlace(plan, bytes);
    switch (writeByRename(plan, bytes)) {
    case RenameResult::Written:
        return true;
    case RenameResult::WriteInPlace:
        return writeInPlace(plan, bytes);
    case RenameResult::Failed:
        break;
    }
    return false;
}
