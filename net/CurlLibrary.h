#pragma once
// libcurl, loaded when the first request is made instead of at start-up:
// the library and the two dozen libraries it needs take longer to load than
// a scan of a small file takes, and most runs fetch nothing.

#include <curl/curl.h>

struct CurlLibrary
{
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

// The library, loaded and initialised (curl_global_init) on the first call;
// nullptr when it cannot be loaded, which fails every request.
const CurlLibrary* curlLibrary();
