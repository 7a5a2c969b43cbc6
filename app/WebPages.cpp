/*
 * Builds each address anew from the build settings at every call and keeps no state.
 */
#include "app/WebPages.h"

#include "res/BuildSettings.h"

QUrl homepageUrl()
{
    return QUrl(QStringLiteral(QUILLON_HOMEPAGE_URL));
}

QUrl twitterUrl()
{
    return QUrl(QStringLiteral(QUILLON_TWITTER_URL));
}

QUrl facebookUrl()
{
    return QUrl(QStringLiteral(QUILLON_FACEBOOK_URL));
}

QString makerWebAddress()
{
    return homepageUrl().host();
}

// Takes only the host from the configured address; its scheme, port, path and query are left out.
QUrl aboutHomepageUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(makerWebAddress());
    url.setPath(QStringLiteral("/"));
    return url;
}

QUrl aboutFacebookUrl()
{
    QUrl url = facebookUrl();
    QString path = url.path();
    // Removes all trailing slashes: "/page//" becomes "/page".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url;
}
