#pragma once
// Owned libcurl handles, released on every path. Handles exist only once
// curlLibrary() has loaded the library.

#include "net/CurlLibrary.h"

#include <memory>

struct CurlEasyDeleter
{
    void operator()(CURL* handle) const { curlLibrary()->easyCleanup(handle); }
};
struct CurlMultiDeleter
{
    void operator()(CURLM* handle) const { curlLibrary()->multiCleanup(handle); }
};
struct CurlListDeleter
{
    void operator()(curl_slist* list) const { curlLibrary()->slistFreeAll(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// An easy handle attached to a multi handle; detached again before either is
// released, as libcurl requires.
class CurlAttachment
{
public:
    CurlAttachment(CURLM* multi, CURL* easy);
    ~CurlAttachment();
    CurlAttachment(const CurlAttachment&) = delete;
    CurlAttachment& operator=(const CurlAttachment&) = delete;

    bool attached() const { return m_attached; }

private:
    CURLM* m_multi;
    CURL* m_easy;
    bool m_attached;
};
