#include "core/input/BoundedFile.h"

#include "core/input/Utf8Validator.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// A folder walk opens thousands of files on a few file systems: the answer for
// the last device asked about is kept, per thread, since a device number names
// one mounted file system.
bool isProcFile(int fd, dev_t device)
{
    thread_local struct
    {
        bool known = false;
        dev_t device = 0;
        bool proc = false;
    } last;
    if (last.known && last.device == device)
        return last.proc;
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    last = {true, device, fs.f_type == PROC_SUPER_MAGIC};
    return last.proc;
}

} // namespace

BoundedFile::BoundedFile(const UniqueFd& fd, const struct stat& st, std::optional<std::uint64_t> limit)
    : m_fd(fd)
    , m_end(std::numeric_limits<std::uint64_t>::max())
{
    if (!isProcFile(fd.get(), st.st_dev))
        m_end = std::uint64_t(st.st_size);
    if (limit)
        m_end = std::min(m_end, *limit);
}

ssize_t BoundedFile::readFull(void* buffer, std::size_t len)
{
    len = std::size_t(std::min<std::uint64_t>(len, left()));
    std::size_t got = 0;
    while (got < len) {
        const ssize_t n = ::pread(m_fd.get(), static_cast<char*>(buffer) + got, len - got, off_t(m_offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (got == 0)
                return -1;
            break;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
        m_offset += std::uint64_t(n);
    }
    return ssize_t(got);
}

std::size_t BoundedFile::pieceSize() const
{
    // A big file goes in pieces that stay in the processor's second-level
    // cache, so the scan reads what the copy from the page cache has just
    // written; a megabyte left it to the slower cache levels.
    constexpr std::uint64_t kSmallest = 1 << 12;
    constexpr std::uint64_t kLargest = 1 << 17;
    return std::size_t(std::clamp(std::min(m_end, kLargest) + 1, kSmallest, kLargest));
}

bool BoundedFile::cutByBound() const
{
    char next;
    return m_offset >= m_end && ::pread(m_fd.get(), &next, 1, off_t(m_end)) == 1;
}

BoundedFile::Check BoundedFile::checkRestAsUtf8(Utf8Validator& validator, unsigned char* buffer, std::size_t len,
                                                const std::function<bool()>& stopped)
{
    static const unsigned char zero = 0;
    while (left() > 0) {
        if (stopped && stopped())
            return Check::Stopped;
        // The next stretch of stored data; before it, a hole.
        std::uint64_t dataEnd = m_end;
        const off_t data = ::lseek(m_fd.get(), off_t(m_offset), SEEK_DATA);
        if (data < 0 && errno == ENXIO) {
            // Holes up to the end (or the file has shrunk, which checks the same).
            validator.feed(&zero, 1);
            m_offset = m_end;
            break;
        }
        if (data >= 0 && std::uint64_t(data) > m_offset) {
            if (!validator.feed(&zero, 1))
                return Check::Malformed;
            m_offset = std::min(std::uint64_t(data), m_end);
            continue;
        }
        if (data >= 0) {
            const off_t hole = ::lseek(m_fd.get(), off_t(m_offset), SEEK_HOLE);
            if (hole > data)
                dataEnd = std::min(std::uint64_t(hole), m_end);
        } // else the file system cannot tell: read everything
        while (m_offset < dataEnd) {
            if (stopped && stopped())
                return Check::Stopped;
            const std::uint64_t before = m_offset;
            const ssize_t n = readFull(buffer, std::size_t(std::min<std::uint64_t>(len, dataEnd - m_offset)));
            if (n < 0)
                return Check::ReadFailed;
            if (n == 0) {
                m_end = before; // the file has shrunk: it ends here
                break;
            }
            if (!validator.feed(buffer, std::size_t(n)))
                return Check::Malformed;
        }
    }
    const bool wellFormed = validator.finish() || (validator.wellFormedSoFar() && cutByBound());
    return wellFormed ? Check::WellFormed : Check::Malformed;
}
