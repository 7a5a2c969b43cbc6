/*
 * Splits a URL, fetches it with a bodiless GET through httpGet and returns the decoded, trimmed
 * text; a URL that does not split or has no host gives an empty string before any request.
 */
#include "net/GetUrlText.h"

#include "core/util/Trim.h"
#include "net/SplitUrl.h"

QString getUrlText(const QString& url, const NetworkSettings& network, const HttpCancelTest& cancelled,
                   std::chrono::milliseconds totalLimit)
{
    UrlRequestParts parts;
    if (!splitUrlForRequest(url, parts) || parts.host.isEmpty())
        return {};
    // The split keeps the scheme's letter case as written, so "HttpS" must be folded before
    // comparing.
    const bool useTls = parts.split.scheme.toUpper() == QStringLiteral("HTTPS");
    const QByteArray body =
        httpGet(parts.host, parts.objectName, QByteArray(), QByteArrayLiteral("Connection: close"),
                QByteArrayLiteral("GET"), useTls, kUrlTimeoutSeconds, parts.port, cancelled, totalLimit, network);
    if (cancelled && cancelled())
        return {}; // abandoned: a page of many megabytes is not decoded for nothing
    return trimControl(QString::fromUtf8(body));
}
