/*
 * Opens libcurl at run time and fills a table of its functions, through which callers reach the
 * library. The first curlLibrary() call runs load(), which opens the library, looks up each symbol
 * and then runs the global initialisation. Any failing step gives nullptr instead of the table,
 * and later calls return that same first outcome.
 */
#include "net/CurlLibrary.h"

#include <dlfcn.h>
#include <mutex>

namespace {

// The run-time name of libcurl's ABI since 2006; the build links against the
// same one through its headers.
constexpr const char* kLibraryName = "libcurl.so.4";

template <typename Function>
bool resolve(void* library, const char* name, Function& function)
{
    // The pointer takes its type from the table field, so the name passed must be that of the
    // function the field was declared from.
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

const CurlLibrary* load()
{
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static CurlLibrary curl;
    decltype(&curl_global_init) globalInit = nullptr;
    // The chain stops at the first missing symbol, leaving later fields null; such a table is not
    // handed out.
    const bool resolved = resolve(library, "curl_global_init", globalInit)
                          && resolve(library, "curl_easy_init", curl.easyInit)
                          && resolve(library, "curl_easy_setopt", curl.easySetopt)
                          && resolve(library, "curl_easy_cleanup", curl.easyCleanup)
                          && resolve(library, "curl_multi_init", curl.multiInit)
                          && resolve(library, "curl_multi_add_handle", curl.multiAddHandle)
                          && resolve(library, "curl_multi_remove_handle", curl.multiRemoveHandle)
                          && resolve(library, "curl_multi_perform", curl.multiPerform)
                          && resolve(library, "curl_multi_poll", curl.multiPoll)
                          && resolve(library, "curl_multi_info_read", curl.multiInfoRead)
                          && resolve(library, "curl_multi_cleanup", curl.multiCleanup)
                          && resolve(library, "curl_slist_append", curl.slistAppend)
                          && resolve(library, "curl_slist_free_all", curl.slistFreeAll);
    // The library stays loaded for the rest of the process: handles and
    // resolver threads may outlive any one request.
    if (!resolved || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &curl;
}

} // namespace

const CurlLibrary* curlLibrary()
{
    static std::once_flag once;
    static const CurlLibrary* loaded = nullptr;
    // Threads arriving during the first load wait here until it ends. A failed load is not tried
    // again.
    std::call_once(once, [] { loaded = load(); });
    return loaded;
}
