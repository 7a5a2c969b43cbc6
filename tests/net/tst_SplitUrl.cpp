// Splitting a URL: the three parts handed on, the capacities, and the
// request parts that go on the wire.

#include "net/RequestTarget.h"
#include "net/SplitUrl.h"

#include <QTest>

class TestSplitUrl : public QObject
{
    Q_OBJECT

private slots:
    void splits_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        const auto row = [](const char* name, const char* url, const char* scheme, const char* host, const char* path) {
            QTest::newRow(name) << QString::fromUtf8(url) << QString::fromUtf8(scheme) << QString::fromUtf8(host)
                                << QString::fromUtf8(path);
        };
        row("plain", "http://example.com/a/b.html", "http", "example.com", "/a/b.html");
        row("scheme case kept", "HtTpS://example.com/x", "HtTpS", "example.com", "/x");
        row("no path", "http://example.com", "http", "example.com", "");
        row("port, query and fragment dropped", "http://example.com:8080/p?q=1#f", "http", "example.com", "/p");
        row("user and password dropped", "http://user:secret@example.com/p", "http", "example.com", "/p");
        row("escapes decoded", "http://example.com/a%20b/%7Euser", "http", "example.com", "/a b/~user");
        row("utf-8 escapes decoded", "http://example.com/caf%C3%A9", "http", "example.com", "/caf\xC3\xA9");
        row("malformed escape replaced", "http://example.com/%E9", "http", "example.com", "/\xEF\xBF\xBD");
        row("raw space kept", "http://example.com/a b", "http", "example.com", "/a b");
        row("ftp", "ftp://files.example.com/pub/x", "ftp", "files.example.com", "/pub/x");
        row("file without host", "file:///etc/passwd", "file", "", "/etc/passwd");
        row("ip address host", "http://127.0.0.1:81/", "http", "127.0.0.1", "/");
        row("no scheme", "example.com/path", "", "", "");
        row("bare host", "example.com", "", "", "");
        row("empty", "", "", "", "");
        row("blank host", "http://exa mple.com/", "", "", "");
        row("port out of range", "http://example.com:99999/", "", "", "");
        row("scheme starting with a digit", "1http://example.com/", "", "", "");
    }

    void splits()
    {
        QFETCH(QString, url);
        const UrlSplit split = splitUrl(url);
        QTEST(split.scheme, "scheme");
        QTEST(split.host, "host");
        QTEST(split.path, "path");
    }

    // Each part at its capacity less the terminating zero splits; one more
    // character and nothing is handed on, rather than a part cut short.
    void capacities_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("splits");
        const auto label = [](qsizetype n) { return QString(int(n), QLatin1Char('a')); };
        // A host name of that length made of valid labels (at most 63 each).
        const auto hostName = [](qsizetype n) {
            QString name;
            while (name.size() < n)
                name += name.size() % 51 == 50 ? QLatin1Char('.') : QLatin1Char('h');
            return name;
        };
        for (const auto& [name, capacity] :
             {std::pair{"scheme", kSchemeCapacity}, std::pair{"host", kHostCapacity},
              std::pair{"user", kUserNameCapacity}, std::pair{"password", kPasswordCapacity},
              std::pair{"path", kPathCapacity}, std::pair{"extra", kExtraInfoCapacity}}) {
            for (qsizetype length : {capacity - 2, capacity - 1, capacity}) {
                QString url;
                const QString part = label(length);
                if (qstrcmp(name, "scheme") == 0)
                    url = part + QStringLiteral("://example.com/");
                else if (qstrcmp(name, "host") == 0)
                    url = QStringLiteral("http://") + hostName(length) + QStringLiteral("/");
                else if (qstrcmp(name, "user") == 0)
                    url = QStringLiteral("http://") + part + QStringLiteral("@example.com/");
                else if (qstrcmp(name, "password") == 0)
                    url = QStringLiteral("http://u:") + part + QStringLiteral("@example.com/");
                else if (qstrcmp(name, "path") == 0)
                    url = QStringLiteral("http://example.com/") + label(length - 1); // the '/' counts
                else
                    url = QStringLiteral("http://example.com/?") + label(length - 1); // the '?' counts
                QTest::addRow("%s %d", name, int(length)) << url << (length < capacity);
            }
        }
        // Escapes count as the characters they stand for.
        QTest::newRow("escaped path at capacity")
            << QStringLiteral("http://example.com/") + QString(int(kPathCapacity - 2), QLatin1Char('a'))
                   + QStringLiteral("%20")
            << false;
        QTest::newRow("escaped path within capacity")
            << QStringLiteral("http://example.com/") + QString(int(kPathCapacity - 3), QLatin1Char('a'))
                   + QStringLiteral("%20")
            << true;
    }

    void capacities()
    {
        QFETCH(QString, url);
        QFETCH(bool, splits);
        const UrlSplit split = splitUrl(url);
        QCOMPARE(!split.scheme.isEmpty(), splits);
        if (!splits) {
            QVERIFY(split.host.isEmpty());
            QVERIFY(split.path.isEmpty());
        }
    }

    void requestParts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("objectName");
        QTest::newRow("explicit port and query") << QStringLiteral("http://127.0.0.1:8080/p/q.html?a=1&b=2#top")
                                                 << QByteArray("127.0.0.1") << 8080 << QByteArray("/p/q.html?a=1&b=2");
        QTest::newRow("no port") << QStringLiteral("https://example.com/") << QByteArray("example.com") << 0
                                 << QByteArray("/");
        QTest::newRow("escapes kept as written")
            << QStringLiteral("http://h/a%20b/c%2Fd") << QByteArray("h") << 0 << QByteArray("/a%20b/c%2Fd");
        QTest::newRow("raw blanks escaped")
            << QStringLiteral("http://h/a b?x=1 2") << QByteArray("h") << 0 << QByteArray("/a%20b?x=1%202");
        QTest::newRow("line breaks escaped") << QStringLiteral("http://h/a\r\nX-Injected: 1") << QByteArray("h") << 0
                                             << QByteArray("/a%0D%0AX-Injected:%201");
        QTest::newRow("international host") << QStringLiteral("http://m\u00FCnchen.de/\u00FC")
                                            << QByteArray("xn--mnchen-3ya.de") << 0 << QByteArray("/%C3%BC");
        QTest::newRow("empty query kept") << QStringLiteral("http://h/p?") << QByteArray("h") << 0 << QByteArray("/p?");
    }

    void requestParts()
    {
        QFETCH(QString, url);
        UrlRequestParts parts;
        QVERIFY(splitUrlForRequest(url, parts));
        QTEST(parts.host, "host");
        QTEST(parts.port, "port");
        QTEST(parts.objectName, "objectName");
    }

    void requestTarget_data()
    {
        QTest::addColumn<QByteArray>("objectName");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("empty is the root") << QByteArray() << QByteArray("/");
        QTest::newRow("relative gets a slash") << QByteArray("a/b") << QByteArray("/a/b");
        QTest::newRow("escapes stay") << QByteArray("/a%20b%2f") << QByteArray("/a%20b%2f");
        QTest::newRow("lone percent") << QByteArray("/100%") << QByteArray("/100%25");
        QTest::newRow("percent without hex") << QByteArray("/%zz%4") << QByteArray("/%25zz%254");
        QTest::newRow("space tab CR LF NUL")
            << QByteArray("/a b\tc\r\nd\0e", 11) << QByteArray("/a%20b%09c%0D%0Ad%00e");
        QTest::newRow("high bytes") << QByteArray("/\xC3\xA9") << QByteArray("/%C3%A9");
        QTest::newRow("unsafe ASCII") << QByteArray("/<\"{|}\\^`>#") << QByteArray("/%3C%22%7B%7C%7D%5C%5E%60%3E%23");
        QTest::newRow("query and reserved characters stay")
            << QByteArray("/p;x=1?a=b&c=d/e:f@g!$'()*+,") << QByteArray("/p;x=1?a=b&c=d/e:f@g!$'()*+,");
    }

    void requestTarget()
    {
        QFETCH(QByteArray, objectName);
        QTEST(encodeRequestTarget(objectName), "target");
    }
};

QTEST_GUILESS_MAIN(TestSplitUrl)
#include "tst_SplitUrl.moc"
