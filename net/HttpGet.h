#pragma once
// One HTTP or HTTPS request on libcurl, blocking the calling thread (a worker,
// never the window's thread). Each call has its own handles and releases them
// on every path; nothing is shared or reused between calls.
//
// The request: only http and https are ever spoken, also through redirects;
// the extra header lines of the caller plus no-cache headers; the system's
// proxy environment; certificates verified with the system's store unless
// the caller's network settings name others. Time
// limits: connecting (name look-up and TLS handshake included) and every wait
// for the next received byte are each limited to the time-out, and the whole
// request to a total limit (kHttpTotalLimit unless the caller gives another),
// so a server that trickles a byte now and then cannot keep it going for
// ever. The body is capped at kHttpBodyCap bytes.
//
// The result is the body of the final response, whatever its status, taken
// as ResponseBody describes (4096-byte pieces, each up to its first zero
// byte). A failure gives an empty result; a transfer cut off while the body
// was arriving (stall, total limit, broken connection, the cap) keeps what
// had come.

#include "core/util/NetworkSettings.h"

#include <QByteArray>

#include <chrono>
#include <functional>

inline constexpr qint64 kHttpBodyCap = qint64(64) << 20;
inline constexpr std::chrono::milliseconds kHttpTotalLimit = std::chrono::seconds(60);
inline constexpr long kHttpMaxRedirects = 10;

// True when the caller no longer wants the result; asked about every 50 ms.
// A cancelled request ends soon after with an empty result.
using HttpCancelTest = std::function<bool()>;

// host: a host name or IP address; path: the object name, optionally with a
// query ("/a/b?x=1"), escaped for the wire as RequestTarget.h says; body:
// data sent with the request, empty for none; headers: extra header lines
// separated by CR LF; verb: the method; useTls: HTTPS rather than HTTP;
// timeoutSeconds: the limit of each step (0: none); port: 0 for the
// default port of the protocol in network; totalLimit: the longest the whole
// request may take (0: no limit); network: default ports and trusted
// certificates.
QByteArray httpGet(const QByteArray& host, const QByteArray& path, const QByteArray& body, const QByteArray& headers,
                   const QByteArray& verb, bool useTls, int timeoutSeconds, int port = 0,
                   const HttpCancelTest& cancelled = {}, std::chrono::milliseconds totalLimit = kHttpTotalLimit,
                   const NetworkSettings& network = NetworkSettings());
