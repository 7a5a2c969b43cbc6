// The text of one URL: which protocol each scheme gets, what the request
// carries on the wire, and how the body becomes text.

#include "net/GetUrlText.h"
#include "net/InitNetwork.h"
#include "tests/support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QTest>

class TestGetUrlText : public QObject
{
    Q_OBJECT

private:
    TestHttpServer m_plain;
    TestHttpServer m_tls{TestHttpServer::Mode::Tls};
    NetworkSettings m_network;

    // %P stands for the plain server's port, %T for the TLS server's.
    QString expand(const char* url) const
    {
        return QString::fromUtf8(url)
            .replace(QStringLiteral("%P"), QString::number(m_plain.port()))
            .replace(QStringLiteral("%T"), QString::number(m_tls.port()));
    }

private slots:
    void initTestCase()
    {
        clearProxyEnvironment();
        initNetwork();
        m_network.trustedCertificates = testCaCertificate();
        // "No port" means these servers here, instead of 80 and 443.
        m_network.plainPort = m_plain.port();
        m_network.tlsPort = m_tls.port();
        m_plain.route("/page", TestHttpServer::page("  plain page 10.7.7.7\r\n"));
        m_plain.route("/etc/passwd", TestHttpServer::page("served by the test server"));
        m_tls.route("/page", TestHttpServer::page("\ttls page 10.8.8.8 "));
    }

    void schemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        const QString plain = QStringLiteral("plain page 10.7.7.7");
        const QString tls = QStringLiteral("tls page 10.8.8.8");
        QTest::newRow("http") << expand("http://127.0.0.1:%P/page") << plain;
        QTest::newRow("http in capitals") << expand("HTTP://127.0.0.1:%P/page") << plain;
        QTest::newRow("https") << expand("https://127.0.0.1:%T/page") << tls;
        QTest::newRow("https in mixed case") << expand("HtTpS://127.0.0.1:%T/page") << tls;
        QTest::newRow("https on its standard port") << expand("HTTPS://127.0.0.1/page") << tls;
        QTest::newRow("ftp is plain http") << expand("ftp://127.0.0.1:%P/page") << plain;
        QTest::newRow("ftp on the http port") << expand("ftp://127.0.0.1/page") << plain;
        QTest::newRow("gopher is plain http") << expand("gopher://127.0.0.1:%P/page") << plain;
        QTest::newRow("file with a host is plain http, never the local file")
            << expand("file://127.0.0.1/etc/passwd") << QStringLiteral("served by the test server");
        QTest::newRow("file without a host") << expand("file:///etc/passwd") << QString();
        QTest::newRow("no scheme") << expand("127.0.0.1/page") << QString();
        QTest::newRow("no scheme, with a port") << expand("127.0.0.1:%P/page") << QString();
        QTest::newRow("host name taken for a scheme") << expand("localhost:%P/page") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void schemes()
    {
        QFETCH(QString, url);
        QTEST(getUrlText(url, m_network), "expected");
    }

    void noRequestWithoutAHost()
    {
        const qsizetype plain = m_plain.connections();
        const qsizetype tls = m_tls.connections();
        QVERIFY(getUrlText(QStringLiteral("file:///etc/passwd"), m_network).isEmpty());
        QVERIFY(getUrlText(QStringLiteral("mailto:someone@127.0.0.1"), m_network).isEmpty());
        QCOMPARE(m_plain.connections(), plain);
        QCOMPARE(m_tls.connections(), tls);
    }

    void requestOnTheWire_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("requestLine");
        QTest::newRow("path and query as written")
            << expand("http://127.0.0.1:%P/a/b.html?x=1&y=two#part") << QByteArray("GET /a/b.html?x=1&y=two HTTP/1.1");
        QTest::newRow("escaped blank stays escaped")
            << expand("http://127.0.0.1:%P/my%20page") << QByteArray("GET /my%20page HTTP/1.1");
        QTest::newRow("raw blanks are escaped")
            << expand("http://127.0.0.1:%P/my page?q=a b") << QByteArray("GET /my%20page?q=a%20b HTTP/1.1");
        QTest::newRow("escaped slash keeps its meaning")
            << expand("http://127.0.0.1:%P/a%2Fb") << QByteArray("GET /a%2Fb HTTP/1.1");
        QTest::newRow("non-ASCII path as UTF-8 escapes")
            << expand("http://127.0.0.1:%P/caf\xC3\xA9") << QByteArray("GET /caf%C3%A9 HTTP/1.1");
        QTest::newRow("no path is the root") << expand("http://127.0.0.1:%P") << QByteArray("GET / HTTP/1.1");
        QTest::newRow("user and password are not sent")
            << expand("http://user:secret@127.0.0.1:%P/private") << QByteArray("GET /private HTTP/1.1");
    }

    void requestOnTheWire()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, requestLine);
        getUrlText(url, m_network);
        const QByteArray head = m_plain.requests().last();
        QCOMPARE(head.left(head.indexOf("\r\n")), requestLine);
        QVERIFY(!head.contains("secret"));
        QVERIFY(!head.toLower().contains("authorization"));
    }

    void lineBreaksCannotAddHeaders()
    {
        getUrlText(expand("http://127.0.0.1:%P/x\r\nX-Injected: yes\r\n\r\nGET /second HTTP/1.1"), m_network);
        const QByteArray head = m_plain.requests().last();
        QCOMPARE(head.left(head.indexOf("\r\n")),
                 QByteArray("GET /x%0D%0AX-Injected:%20yes%0D%0A%0D%0AGET%20/second%20HTTP/1.1 HTTP/1.1"));
        QVERIFY(!head.contains("\nX-Injected"));
        QVERIFY(!m_plain.targets().contains("/second"));
    }

    void bodyBecomesTrimmedText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks and breaks around")
            << QByteArray(" \t\r\n 10.9.9.9 inside \r\n\t\x01 ") << QStringLiteral("10.9.9.9 inside");
        QTest::newRow("white space only") << QByteArray(" \r\n\t \x1F ") << QString();
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9 10.9.9.9") << QStringLiteral("caf\u00E9 10.9.9.9");
        QTest::newRow("malformed bytes replaced") << QByteArray("a\xE9z \xFF") << QStringLiteral("a\uFFFDz \uFFFD");
        QTest::newRow("zero byte ends its piece")
            << QByteArray("10.9.9.9 \0hidden 10.1.2.3", 25) << QStringLiteral("10.9.9.9");
    }

    void bodyBecomesTrimmedText()
    {
        QFETCH(QByteArray, body);
        TestHttpServer::Reply reply = TestHttpServer::page(body);
        // A charset in the response changes nothing: the body is read as UTF-8.
        reply.headers = "Content-Type: text/html; charset=iso-8859-1\r\n";
        const QByteArray path = "/text/" + QByteArray(QTest::currentDataTag()).toPercentEncoding();
        m_plain.route(path, reply);
        QTEST(getUrlText(expand("http://127.0.0.1:%P") + QString::fromLatin1(path), m_network), "expected");
    }

    void errorPageTextIsUsed()
    {
        m_plain.route("/gone", TestHttpServer::page("<html><p>Moved to 10.11.12.13</p></html>\n", "410 Gone"));
        QCOMPARE(getUrlText(expand("http://127.0.0.1:%P/gone"), m_network),
                 QStringLiteral("<html><p>Moved to 10.11.12.13</p></html>"));
    }

    void untrustedCertificateGivesNothing()
    {
        NetworkSettings systemStore = m_network;
        systemStore.trustedCertificates.clear();
        QVERIFY(getUrlText(expand("https://127.0.0.1:%T/page"), systemStore).isEmpty());
    }

    // The one slow test: a server that never answers is given up after the
    // three seconds of a fetch, not earlier.
    void silentServerGivesNothingAfterThreeSeconds()
    {
        m_plain.route("/silent", TestHttpServer::silent());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(getUrlText(expand("http://127.0.0.1:%P/silent"), m_network, [&] { return timer.elapsed() > 10000; })
                    .isEmpty());
        QVERIFY(timer.elapsed() >= 2900);
        QVERIFY(timer.elapsed() < 10000);
    }
};

QTEST_GUILESS_MAIN(TestGetUrlText)
#include "tst_GetUrlText.moc"
