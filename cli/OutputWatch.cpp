#include "cli/OutputWatch.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// A pipe whose reader has gone reports an error, a socket whose peer has gone
// a hang-up; an empty set of asked-for events still reports both.
bool readerGone(short revents)
{
    return (revents & (POLLERR | POLLHUP)) != 0;
}

} // namespace

OutputWatch::OutputWatch(int out, const StopToken& stop)
    : m_out(out)
    , m_stop(stop)
{
    struct stat st;
    m_watched = ::fstat(out, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
    if (!m_watched || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    try {
        m_thread = std::thread([this] { watch(); });
    } catch (const std::system_error&) {
        // No watch then: a write that fails still ends the run.
    }
}

OutputWatch::~OutputWatch()
{
    if (m_thread.joinable()) {
        const char byte = 0;
        while (::write(m_wake[1], &byte, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    for (int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

void OutputWatch::watch()
{
    pollfd fds[2] = {{m_out, 0, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (readerGone(fds[0].revents))
            markGone();
        return; // gone, or the watch ends
    }
}

void OutputWatch::markGone()
{
    m_gone.store(true);
    // A close, not a Stop: a run starting later clears a Stop, and nothing
    // that any run finds could be shown any more.
    m_stop.requestClose();
}

ssize_t OutputWatch::readInput(int in, char* buffer, std::size_t len)
{
    if (m_watched) {
        // Waiting for input also waits for the output's reader to go.
        pollfd fds[2] = {{in, POLLIN, 0}, {m_out, 0, 0}};
        for (;;) {
            const int ready = ::poll(fds, 2, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready > 0 && readerGone(fds[1].revents)) {
                markGone();
                return -1;
            }
            break; // input, its end or an error: the read tells which
        }
    }
    for (;;) {
        const ssize_t n = ::read(in, buffer, len);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}
