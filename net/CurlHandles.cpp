#include "net/CurlHandles.h"

CurlAttachment::CurlAttachment(CURLM* multi, CURL* easy)
    : m_multi(multi)
    , m_easy(easy)
    , m_attached(curl_multi_add_handle(multi, easy) == CURLM_OK)
{
}

CurlAttachment::~CurlAttachment()
{
    if (m_attached)
        curl_multi_remove_handle(m_multi, m_easy);
}
