#include "app/WebPages.h"

#include "res/BuildSettings.h"

QUrl HomepageUrl()
{
    return QUrl(QStringLiteral(QUILLON_HOMEPAGE_URL));
}

QUrl TwitterUrl()
{
    return QUrl(QStringLiteral(QUILLON_TWITTER_URL));
}

QUrl FacebookUrl()
{
    return QUrl(QStringLiteral(QUILLON_FACEBOOK_URL));
}

QString MakerWebAddress()
{
    return HomepageUrl().host();
}

QUrl AboutHomepageUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(MakerWebAddress());
    url.setPath(QStringLiteral("/"));
    return url;
}

QUrl AboutFacebookUrl()
{
    QUrl url = FacebookUrl();
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url;
}
