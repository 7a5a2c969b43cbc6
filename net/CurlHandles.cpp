/*
 * Adds an easy handle to a multi handle for one scope, removing it only if adding succeeded.
 */
#include "net/CurlHandles.h"

CurlAttachment::CurlAttachment(CURLM* multi, CURL* easy)
    : m_multi(multi)
    , m_easy(easy)
    , m_attached(curlLibrary()->multiAddHandle(multi, easy) == CURLM_OK)
{
}

CurlAttachment::~CurlAttachment()
{
    if (m_attached)
        curlLibrary()->multiRemoveHandle(m_multi, m_easy);
}
