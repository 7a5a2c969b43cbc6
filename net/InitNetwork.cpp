#include "net/InitNetwork.h"

#include <curl/curl.h>

#include <csignal>
#include <mutex>

void InitNetwork()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Every handle runs with CURLOPT_NOSIGNAL, so a peer that closes a
        // connection must not end the process with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}
