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

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

    // Reads up to len bytes, retrying when interrupted; 0 at the end, -1 on error.
    ssize_t Read(void* buffer, std::size_t len) const;
    // Fills buffer as far as the file allows; returns the bytes read, or -1.
    ssize_t ReadFull(void* buffer, std::size_t len) const;
    // Closes now; false when the system reports an error (a late write error).
    bool Close();

private:
    int m_fd;
};
