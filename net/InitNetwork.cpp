#include "net/InitNetwork.h"

#include <csignal>
#include <mutex>

void initNetwork()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Every handle runs with CURLOPT_NOSIGNAL, so a peer that closes a
        // connection must not end the process with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
    });
}
