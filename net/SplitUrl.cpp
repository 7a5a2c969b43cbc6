#include "net/SplitUrl.h"

#include <QUrl>

namespace {

bool Fits(const QString& part, qsizetype capacity)
{
    return part.size() < capacity;
}

QString ExtraInfo(const QUrl& url)
{
    QString extra;
    if (url.hasQuery())
        extra += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
    if (url.hasFragment())
        extra += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
    return extra;
}

} // namespace

bool SplitUrlForRequest(const QString& text, UrlRequestParts& parts)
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
    if (!Fits(scheme, kSchemeCapacity) || !Fits(host, kHostCapacity)
        || !Fits(url.userName(QUrl::FullyDecoded), kUserNameCapacity)
        || !Fits(url.password(QUrl::FullyDecoded), kPasswordCapacity) || !Fits(path, kPathCapacity)
        || !Fits(ExtraInfo(url), kExtraInfoCapacity))
        return false;

    parts.split = UrlSplit{scheme, host, path};
    parts.host = url.host(QUrl::EncodeUnicode).toLatin1();
    parts.port = qMax(url.port(), 0);
    parts.objectName = url.path(QUrl::FullyEncoded).toLatin1();
    if (url.hasQuery())
        parts.objectName += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return true;
}

UrlSplit SplitUrl(const QString& url)
{
    UrlRequestParts parts;
    SplitUrlForRequest(url, parts);
    return parts.split;
}
