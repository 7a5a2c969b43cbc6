#pragma once
// Splitting a URL into the parts a request needs. The URL is read with QUrl in
// its tolerant mode; a line without a scheme ("example.com/page") cannot be
// split. Percent escapes in the path are decoded (UTF-8, malformed bytes
// replaced) for the path that splitUrl hands on.
//
// Each part has a fixed capacity, terminating zero counted: scheme 32, host
// 256, user name 128, password 128, path 2048, query and fragment together
// (with their '?' and '#') 1024 characters, decoded. A URL with a part longer
// than its capacity allows cannot be split at all, so a part is never cut
// short into a different address.

#include <QByteArray>
#include <QString>

struct UrlSplit
{
    QString scheme; // as written, letter case kept
    QString host;
    QString path; // escapes decoded
};

// Scheme, host and path; all three empty when the URL cannot be split.
UrlSplit splitUrl(const QString& url);

// What a request for the URL needs, in the form it goes on the wire.
struct UrlRequestParts
{
    UrlSplit split;
    QByteArray host;       // ASCII (an international name in its xn-- form)
    int port = 0;          // 0 when the URL names none
    QByteArray objectName; // path and query, escaped; no fragment
};

// False when the URL cannot be split; then parts.split is empty.
bool splitUrlForRequest(const QString& url, UrlRequestParts& parts);

// Capacities in characters, terminating zero included.
inline constexpr qsizetype kSchemeCapacity = 32;
inline constexpr qsizetype kHostCapacity = 256;
inline constexpr qsizetype kUserNameCapacity = 128;
inline constexpr qsizetype kPasswordCapacity = 128;
inline constexpr qsizetype kPathCapacity = 2048;
inline constexpr qsizetype kExtraInfoCapacity = 1024;
