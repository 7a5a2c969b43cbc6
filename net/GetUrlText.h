#pragma once
// The text of the page a URL names: HTTPS when the scheme spells it (in any
// letter case), plain HTTP to the URL's host for every other scheme, so a
// line such as file:///etc/passwd or ftp://host/x never reads a local file
// or speaks another protocol. The URL's own port and query are requested as
// written. The body is decoded as UTF-8 (the system code page here; malformed
// bytes replaced, any charset of the response ignored) and trimmed. Empty
// when nothing was fetched. Blocks its thread, at most for totalLimit (what
// arrived until then is kept); for worker threads only. network gives the
// port of a URL that names none and the trusted certificates.

#include "net/HttpGet.h"

#include <QString>

inline constexpr int kUrlTimeoutSeconds = 3;

QString getUrlText(const QString& url, const NetworkSettings& network = NetworkSettings(),
                   const HttpCancelTest& cancelled = {},
                   std::chrono::milliseconds totalLimit = kHttpTotalLimit);
