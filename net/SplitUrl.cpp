/*
 * Parses the text once with QUrl, checks the decoded lengths against the capacities and only then
 * fills the result. The split gets decoded text, while host and object name get the encoded form
 * for the wire. splitUrl takes the same path and keeps only the split.
 */
#include "net/SplitUrl.h"

#include <QUrl>

namespace {

bool fits(const QString& part, qsizetype capacity)
{
    // Strictly less, because the capacity counts a terminating zero: 255 characters of host fit,
    // 256 do not.
    return part.size() < capacity;
}

QString extraInfo(const QUrl& url)
{
    QString extra;
    if (url.hasQuery())
        extra += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
    if (url.hasFragment())
        extra += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
    return extra;
}

} // namespace

bool splitUrlForRequest(const QString& text, UrlRequestParts& parts)
{
    parts = UrlRequestParts();
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;

    // QUrl gives the scheme in lower case; the split keeps it as written.
    QString scheme = url.scheme();
    if (text.startsWith(scheme, Qt::CaseInsensitive))
        scheme = text.left(scheme.size());
    const QString host = url.host(QUrl::FullyDecoded);
    const QString path = url.path(QUrl::FullyDecoded);
    // User name, password and fragment are only measured here; none of them is handed on in parts.
    if (!fits(scheme, kSchemeCapacity) || !fits(host, kHostCapacity)
        || !fits(url.userName(QUrl::FullyDecoded), kUserNameCapacity)
        || !fits(url.password(QUrl::FullyDecoded), kPasswordCapacity) || !fits(path, kPathCapacity)
        || !fits(extraInfo(url), kExtraInfoCapacity))
        return false;

    parts.split = UrlSplit{scheme, host, path};
    parts.host = url.host(QUrl::EncodeUnicode).toLatin1();
    // QUrl reports a missing port as -1, which becomes 0.
    parts.port = qMax(url.port(), 0);
    parts.objectName = url.path(QUrl::FullyEncoded).toLatin1();
    if (url.hasQuery())
        parts.objectName += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return true;
}

UrlSplit splitUrl(const QString& url)
{
    UrlRequestParts parts;
    // The return value is not needed, as a failure leaves the split empty.
    splitUrlForRequest(url, parts);
    return parts.split;
}
