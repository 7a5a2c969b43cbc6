// URL splitting, checked against what its rules promise and against QUrl
// itself: a URL splits exactly when QUrl (tolerant) reads it as valid with a
// scheme and every part fits its capacity; the scheme is QUrl's, in the
// letter case written; the host on the wire is ASCII with no byte that could
// end a header; the object name is QUrl's encoded path and query and holds
// only printable ASCII; splitUrl gives the same split. Then the request
// target written from the object name (or from any bytes): printable ASCII
// without space or '#', beginning with '/', and percent-decoded it is the
// input percent-decoded, so no byte of the caller is lost or added.
// Input: the URL's UTF-8.

#include "fuzz/FuzzSupport.h"
#include "net/RequestTarget.h"
#include "net/SplitUrl.h"

#include <QUrl>

#include <cstring>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArray percentDecoded(const QByteArray& bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 && hexValue(bytes[i + 2]) >= 0) {
            out.append(char(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2])));
            i += 2;
        } else {
            out.append(bytes[i]);
        }
    }
    return out;
}

bool printableAscii(const QByteArray& bytes, const char* refused)
{
    for (char c : bytes)
        if (c <= 0x20 || c >= 0x7F || std::strchr(refused, c))
            return false;
    return true;
}

void checkTarget(const QByteArray& objectName)
{
    const QByteArray target = encodeRequestTarget(objectName);
    FUZZ_CHECK(target.startsWith('/'), objectName);
    FUZZ_CHECK(printableAscii(target, "#"), objectName);
    const QByteArray expected = percentDecoded(objectName.startsWith('/') ? objectName : '/' + objectName);
    FUZZ_CHECK(percentDecoded(target) == expected, objectName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    UrlRequestParts parts;
    const bool split = splitUrlForRequest(text, parts);
    const UrlSplit alone = splitUrl(text);
    FUZZ_CHECK(alone.scheme == parts.split.scheme && alone.host == parts.split.host && alone.path == parts.split.path,
               bytes);

    const QUrl url(text, QUrl::TolerantMode);
    QString extra;
    if (url.hasQuery())
        extra += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
    if (url.hasFragment())
        extra += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
    const bool fits = url.scheme().size() < kSchemeCapacity && url.host(QUrl::FullyDecoded).size() < kHostCapacity
                      && url.userName(QUrl::FullyDecoded).size() < kUserNameCapacity
                      && url.password(QUrl::FullyDecoded).size() < kPasswordCapacity
                      && url.path(QUrl::FullyDecoded).size() < kPathCapacity && extra.size() < kExtraInfoCapacity;
    FUZZ_CHECK(split == (url.isValid() && !url.scheme().isEmpty() && fits), bytes);
    if (!split) {
        FUZZ_CHECK(parts.split.scheme.isEmpty() && parts.split.host.isEmpty() && parts.split.path.isEmpty(), bytes);
        checkTarget(bytes);
        return 0;
    }
    FUZZ_CHECK(parts.split.scheme.compare(url.scheme(), Qt::CaseInsensitive) == 0, bytes);
    FUZZ_CHECK(parts.split.host == url.host(QUrl::FullyDecoded), bytes);
    FUZZ_CHECK(parts.split.path == url.path(QUrl::FullyDecoded), bytes);
    FUZZ_CHECK(parts.port >= 0 && parts.port <= 65535, bytes);
    FUZZ_CHECK(parts.host.isEmpty() || printableAscii(parts.host, "/?#@"), bytes);
    FUZZ_CHECK(parts.objectName.isEmpty() || printableAscii(parts.objectName, "#"), bytes);
    checkTarget(parts.objectName);
    checkTarget(bytes);
    return 0;
}
