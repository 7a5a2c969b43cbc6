/*
 * Retries and forwards the system's read and close for one owned descriptor.
 */
#include "core/util/UniqueFd.h"

#include <cerrno>
#include <unistd.h>

UniqueFd::~UniqueFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ssize_t UniqueFd::read(void* buffer, std::size_t len) const
{
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, len);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

ssize_t UniqueFd::readFull(void* buffer, std::size_t len) const
{
    return readFullThrough([this](char* at, std::size_t n) { return read(at, n); }, buffer, len);
}

bool UniqueFd::close()
{
    // The field is emptied first, so the destructor never closes the same number again, even after
    // a failed close.
    const int fd = m_fd;
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
}
