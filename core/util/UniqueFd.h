#pragma once
// An owned file descriptor, closed on every path.

#include <cstddef>
#include <sys/types.h>

class UniqueFd
{
public:
    explicit UniqueFd(int fd = -1)
        : m_fd(fd)
    {
    }
    ~UniqueFd();
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

    // Reads up to len bytes, retrying when interrupted; 0 at the end, -1 on error.
    ssize_t read(void* buffer, std::size_t len) const;
    // Fills buffer as far as the file allows; returns the bytes read, or -1.
    ssize_t readFull(void* buffer, std::size_t len) const;
    // Closes now; false when the system reports an error (a late write error).
    bool close();

private:
    int m_fd;
};

// Fills buffer through read (a call that reads up to n bytes: the count, 0 at
// the end, -1 on error) as far as the input goes; the bytes read, or -1 when
// the first read fails.
template <typename Read>
ssize_t readFullThrough(const Read& read, void* buffer, std::size_t len)
{
    std::size_t got = 0;
    while (got < len) {
        const ssize_t n = read(static_cast<char*>(buffer) + got, len - got);
        if (n < 0)
            return got > 0 ? ssize_t(got) : -1;
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    return ssize_t(got);
}
