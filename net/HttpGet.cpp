#include "net/HttpGet.h"

#include "net/CurlHandles.h"
#include "net/InitNetwork.h"
#include "net/RequestTarget.h"
#include "net/ResponseBody.h"

#include <QByteArrayList>
#include <QStringBuilder>

#include <chrono>
#include <cstring>

// The easy handle is driven through a private multi handle rather than
// curl_easy_perform: the easy loop waits up to a second between progress
// calls when nothing arrives, which is too slow for a Stop to take effect.
// Waiting at most kPollMs keeps the callback, and with it the cancel test,
// the stall limit and the total limit, running about every 50 ms.

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPollMs = 50;

struct Transfer
{
    Transfer(std::chrono::milliseconds stall, std::chrono::milliseconds total, const HttpCancelTest& cancel)
        : stallLimit(stall)
        , totalLimit(total)
        , cancelled(cancel)
    {
    }

    ResponseBody body{kHttpBodyCap};
    std::chrono::milliseconds stallLimit; // zero: none
    std::chrono::milliseconds totalLimit; // zero: none
    Clock::time_point started = Clock::now();
    const HttpCancelTest& cancelled;
    bool connected = false; // a connection stands and the request goes out
    Clock::time_point waitingSince;
    bool abandoned = false;

    void received() { waitingSince = Clock::now(); }

    // True when the transfer must end now: the caller gave up, nothing
    // arrived on an established connection for the stall limit, or the
    // request has taken its total time.
    bool mustEnd()
    {
        if (cancelled && cancelled()) {
            abandoned = true;
            return true;
        }
        const Clock::time_point now = Clock::now();
        if (totalLimit.count() > 0 && now - started >= totalLimit)
            return true;
        return connected && stallLimit.count() > 0 && now - waitingSince >= stallLimit;
    }
};

// No exception may pass through libcurl's frames: the callbacks catch their
// own and end the transfer instead.

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer->received();
    // A short count ends the transfer with CURLE_WRITE_ERROR; what came stays.
    try {
        return transfer->body.append(data, qint64(bytes)) ? bytes : 0;
    } catch (...) {
        return 0;
    }
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer->received();
    transfer->body.header(data, qint64(bytes));
    return bytes;
}

int onConnected(void* user, char*, char*, int, int)
{
    auto* transfer = static_cast<Transfer*>(user);
    transfer->connected = true;
    transfer->received();
    return CURL_PREREQFUNC_OK;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(user);
    try {
        return transfer->mustEnd() ? 1 : 0;
    } catch (...) {
        transfer->abandoned = true;
        return 1;
    }
}

bool isHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == ':';
}

// The host as it goes into the URL: a name or an address, IPv6 in brackets.
// Anything that could change the URL's meaning (/, @, ?, #, blanks) is refused.
QByteArray hostForUrl(QByteArray host)
{
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty() || host.size() > 255)
        return {};
    for (char c : host) {
        if (!isHostCharacter(c))
            return {};
    }
    if (host.contains(':'))
        return QByteArray('[' + host + ']');
    return host;
}

bool isToken(const QByteArray& verb)
{
    if (verb.isEmpty())
        return false;
    for (char c : verb) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                        || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
        if (!ok)
            return false;
    }
    return true;
}

// Each line of the caller's headers on its own, so no line can carry another.
bool addHeaderLines(CurlList& list, const QByteArray& headers)
{
    const QByteArray normalised = QByteArray(headers).replace('\r', '\n');
    for (const QByteArray& line : normalised.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        curl_slist* grown = curlLibrary()->slistAppend(list.get(), trimmed.constData());
        if (!grown)
            return false;
        (void)list.release();
        list.reset(grown);
    }
    return true;
}

bool configure(CURL* easy, const QByteArray& url, const QByteArray& body, const QByteArray& verb, curl_slist* headers,
               int timeoutSeconds, const QByteArray& trusted, Transfer& transfer)
{
    bool ok = true;
    const auto set = [&](CURLoption option, auto value) {
        ok = ok && curlLibrary()->easySetopt(easy, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, url.constData());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kHttpMaxRedirects);
    set(CURLOPT_NOSIGNAL, 1L);
    // An abandoned or timed-out name look-up is left to finish on its own
    // thread instead of holding this one until the resolver gives up.
    set(CURLOPT_QUICK_EXIT, 1L);
    set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_FRESH_CONNECT, 1L);
    set(CURLOPT_FORBID_REUSE, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trusted.isEmpty()) {
        curl_blob blob{const_cast<char*>(trusted.constData()), size_t(trusted.size()), CURL_BLOB_COPY};
        set(CURLOPT_CAINFO_BLOB, &blob);
    }
    if (timeoutSeconds > 0)
        set(CURLOPT_CONNECTTIMEOUT, long(timeoutSeconds));
    set(CURLOPT_HTTPHEADER, headers);
    if (verb == "GET" && body.isEmpty()) {
        set(CURLOPT_HTTPGET, 1L);
    } else {
        if (!body.isEmpty()) {
            set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            set(CURLOPT_COPYPOSTFIELDS, body.constData());
        }
        set(CURLOPT_CUSTOMREQUEST, verb.constData());
    }
    set(CURLOPT_WRITEFUNCTION, &onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    set(CURLOPT_HEADERFUNCTION, &onHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
    set(CURLOPT_PREREQFUNCTION, &onConnected);
    set(CURLOPT_PREREQDATA, static_cast<void*>(&transfer));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &onProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&transfer));
    return ok;
}

// Runs the transfer to its end; the result code of the easy handle.
CURLcode run(CURLM* multi, CURL* easy, Transfer& transfer)
{
    int running = 1;
    while (running > 0) {
        if (curlLibrary()->multiPerform(multi, &running) != CURLM_OK)
            return CURLE_FAILED_INIT;
        if (running == 0)
            break;
        // Also checked here: during a name look-up libcurl calls no callback.
        if (transfer.mustEnd())
            return CURLE_ABORTED_BY_CALLBACK;
        if (curlLibrary()->multiPoll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK)
            return CURLE_FAILED_INIT;
    }
    int left = 0;
    while (CURLMsg* message = curlLibrary()->multiInfoRead(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            return message->data.result;
    }
    return CURLE_FAILED_INIT;
}

} // namespace

QByteArray httpGet(const QByteArray& host, const QByteArray& path, const QByteArray& body, const QByteArray& headers,
                   const QByteArray& verb, bool useTls, int timeoutSeconds, int port, const HttpCancelTest& cancelled,
                   std::chrono::milliseconds totalLimit, const NetworkSettings& network)
{
    try {
        initNetwork();
        const QByteArray urlHost = hostForUrl(host);
        if (urlHost.isEmpty() || !isToken(verb) || port < 0 || port > 65535)
            return {};
        const int usedPort = port > 0 ? port : network.defaultPort(useTls);
        const QByteArray url = QByteArray(useTls ? "https://" : "http://") + urlHost + ':'
                               + QByteArray::number(usedPort) + encodeRequestTarget(path);

        CurlList headerList;
        if (!addHeaderLines(headerList, headers + QByteArray("\r\nCache-Control: no-cache\r\nPragma: no-cache")))
            return {};
        Transfer transfer(std::chrono::seconds(qMax(timeoutSeconds, 0)), qMax(totalLimit, std::chrono::milliseconds(0)),
                          cancelled);
        const CurlLibrary* curl = curlLibrary();
        if (!curl)
            return {}; // no libcurl to fetch with: like any request that fails
        const CurlEasy easy(curl->easyInit());
        const CurlMulti multi(curl->multiInit());
        if (!easy || !multi)
            return {};
        if (!configure(easy.get(), url, body, verb, headerList.get(), timeoutSeconds, network.trustedCertificates,
                       transfer))
            return {};
        const CurlAttachment attachment(multi.get(), easy.get());
        if (!attachment.attached())
            return {};
        const CURLcode result = run(multi.get(), easy.get(), transfer);
        // No final response was reached: a refused or endless redirect.
        if (transfer.abandoned || result == CURLE_TOO_MANY_REDIRECTS || result == CURLE_UNSUPPORTED_PROTOCOL)
            return {};
        return transfer.body.takeText();
    } catch (...) {
        // Out of memory while the body grew, or a cancel test that threw.
        return {};
    }
}
