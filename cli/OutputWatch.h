#pragma once
// Notices that nobody reads standard output any more (a pipe whose reader has
// gone), also while a run has nothing new to write and so would never see a
// write fail: the run is then ended for good through its stop token. Only a
// pipe or a socket is watched; a file or a terminal never ends that way.

#include "core/util/StopToken.h"

#include <atomic>
#include <cstddef>
#include <sys/types.h>
#include <thread>

class OutputWatch
{
public:
    // Starts watching out (a thread that sleeps in poll until out's reader
    // has gone or the watch ends).
    OutputWatch(int out, const StopToken& stop);
    // Ends the watch and joins its thread.
    ~OutputWatch();
    OutputWatch(const OutputWatch&) = delete;
    OutputWatch& operator=(const OutputWatch&) = delete;

    // True once the output's reader was seen gone.
    bool gone() const { return m_gone.load(); }

    // Reads up to len bytes of in as soon as some have arrived: the count, 0
    // at its end, -1 on an error. Also -1 once the output's reader has gone
    // while waiting, since whatever comes could not be shown.
    ssize_t readInput(int in, char* buffer, std::size_t len);

private:
    void watch();
    void markGone();

    int m_out;
    StopToken m_stop;
    bool m_watched = false;   // out is a pipe or a socket
    int m_wake[2] = {-1, -1}; // written to end the watch
    std::atomic<bool> m_gone{false};
    std::thread m_thread;
};
