#include "settings/SettingsFileCache.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const
    {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == other.device && inode == other.inode && size == other.size && same(modified, other.modified)
               && same(changed, other.changed);
    }
};

FileStamp stampOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::chrono::nanoseconds since(const timespec& earlier, const timespec& now)
{
    return std::chrono::seconds(now.tv_sec - earlier.tv_sec) + std::chrono::nanoseconds(now.tv_nsec - earlier.tv_nsec);
}

// True when a later write must show in the times: the file's last change (or
// a modification time set ahead) lay kSettleTime before now.
bool settled(const FileStamp& stamp, const timespec& now)
{
    return since(stamp.changed, now) >= kSettleTime && since(stamp.modified, now) >= kSettleTime;
}

timespec clockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads up to size bytes at offset; fewer only at the end of the file, -1 on an error.
qsizetype readAt(int fd, char* into, qsizetype size, qsizetype offset)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, std::size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// The whole file; it may have grown since it was looked at.
std::optional<QByteArray> readWhole(int fd, qsizetype expected)
{
    QByteArray bytes;
    bytes.resize(expected + 1); // the byte past the end tells that the end was reached
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(qMax<qsizetype>(4096, bytes.size() * 2));
        const qsizetype n = readAt(fd, bytes.data() + size, bytes.size() - size, size);
        if (n < 0)
            return std::nullopt;
        size += n;
        if (size < bytes.size())
            break;
    }
    bytes.truncate(size);
    return bytes;
}

// True when the file holds exactly these bytes; read in pieces, so the check
// needs no second copy of a large file.
bool holdsExactly(int fd, const QByteArray& expected)
{
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    static thread_local QByteArray piece(kPiece, Qt::Uninitialized);
    for (qsizetype at = 0;; at += kPiece) {
        const qsizetype n = readAt(fd, piece.data(), kPiece, at);
        if (n < 0 || n > expected.size() - at)
            return false;
        if (std::memcmp(piece.constData(), expected.constData() + at, std::size_t(n)) != 0)
            return false;
        if (n < kPiece)
            return at + n == expected.size();
    }
}

struct Kept
{
    QString path;
    FileStamp stamp;
    RegDocument document;
    bool settled = false; // the times alone tell whether the file changed
};

QMutex g_mutex;
std::optional<Kept> g_kept; // guarded by g_mutex

} // namespace

std::optional<RegDocument> readSettingsDocument(const QString& path)
{
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
        return std::nullopt;
    const FileStamp stamp = stampOf(info);
    // Taken before the bytes are looked at: a write after this moment shows
    // in the times of a file whose last change was already settled now.
    const timespec now = clockNow();

    const QMutexLocker lock(&g_mutex);
    if (g_kept && g_kept->path == path && g_kept->stamp == stamp) {
        if (g_kept->settled)
            return g_kept->document;
        if (holdsExactly(file.get(), g_kept->document.toBytes())) {
            g_kept->settled = settled(stamp, now);
            return g_kept->document;
        }
    }
    g_kept.reset();
    const std::optional<QByteArray> bytes = readWhole(file.get(), qsizetype(info.st_size));
    if (!bytes)
        return std::nullopt;
    g_kept = Kept{path, stamp, RegDocument::fromBytes(*bytes), settled(stamp, now)};
    return g_kept->document;
}

void noteSettingsWritten(const QString& path, const RegDocument& document)
{
    struct stat info;
    const bool found = ::stat(QFile::encodeName(path).constData(), &info) == 0;
    const QMutexLocker lock(&g_mutex);
    g_kept.reset();
    // Never settled: another write may follow within the same tick of the
    // clock, so the next call compares the bytes once.
    if (found)
        g_kept = Kept{path, stampOf(info), document, false};
}

void forgetSettingsDocument()
{
    const QMutexLocker lock(&g_mutex);
    g_kept.reset();
}
