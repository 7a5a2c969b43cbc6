// One request against servers the test starts on 127.0.0.1: what goes on the
// wire, which body comes back, and how every kind of failure ends.

#include "net/HttpGet.h"
#include "net/InitNetwork.h"
#include "tests/support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>

namespace {

using Reply = TestHttpServer::Reply;

// A GET as getUrlText sends it, with a short time-out where the test waits for it.
QByteArray get(quint16 port, const QByteArray& path, int timeoutSeconds = 3, const HttpCancelTest& cancel = {},
               bool useTls = false, const NetworkSettings& network = NetworkSettings())
{
    return httpGet("127.0.0.1", path, QByteArray(), "Connection: close", "GET", useTls, timeoutSeconds, port, cancel,
                   kHttpTotalLimit, network);
}

// The settings that trust the test CA's certificate.
NetworkSettings trustingTestCa()
{
    NetworkSettings network;
    network.trustedCertificates = testCaCertificate();
    return network;
}

// Gives up after ten seconds, so a limit that fails shows as a failed check
// rather than a hung test.
HttpCancelTest cancelAfterAWhile()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed() > 10000; };
}

} // namespace

class TestHttpGet : public QObject
{
    Q_OBJECT

private:
    TestHttpServer m_server;

private slots:
    void initTestCase()
    {
        clearProxyEnvironment();
        initNetwork();
    }

    void requestAsSent()
    {
        m_server.route("/sent", TestHttpServer::page("ok"));
        QCOMPARE(get(m_server.port(), "/sent?x=1&y=%20"), QByteArray("ok"));
        const QByteArray head = m_server.requests().last();
        QVERIFY2(head.startsWith("GET /sent?x=1&y=%20 HTTP/1.1\r\n"), head.constData());
        QCOMPARE(TestHttpServer::headerValue(head, "Host"), "127.0.0.1:" + QByteArray::number(m_server.port()));
        QCOMPARE(TestHttpServer::headerValue(head, "Connection"), QByteArray("close"));
        QCOMPARE(TestHttpServer::headerValue(head, "Cache-Control"), QByteArray("no-cache"));
        QCOMPARE(TestHttpServer::headerValue(head, "Pragma"), QByteArray("no-cache"));
        QCOMPARE(TestHttpServer::headerValue(head, "User-Agent"), QByteArray());
    }

    void headerLinesStaySeparate()
    {
        m_server.route("/headers", TestHttpServer::page("ok"));
        QCOMPARE(httpGet("127.0.0.1", "/headers", {}, "Connection: close\r\nX-One: 1\nX-Two: 2\r", "GET", false, 3,
                         m_server.port()),
                 QByteArray("ok"));
        const QByteArray head = m_server.requests().last();
        QCOMPARE(TestHttpServer::headerValue(head, "X-One"), QByteArray("1"));
        QCOMPARE(TestHttpServer::headerValue(head, "X-Two"), QByteArray("2"));
    }

    void verbAndBody()
    {
        m_server.route("/form", TestHttpServer::page("posted"));
        QCOMPARE(httpGet("127.0.0.1", "/form", "a=1&b", "", "POST", false, 3, m_server.port()), QByteArray("posted"));
        const QByteArray head = m_server.requests().last();
        QVERIFY(head.startsWith("POST /form HTTP/1.1"));
        QCOMPARE(TestHttpServer::headerValue(head, "Content-Length"), QByteArray("5"));
    }

    void bodies_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray page = "<html><body>Server 10.0.0.1, gateway 192.168.1.254</body></html>";
        QTest::newRow("page") << TestHttpServer::page(page) << page;
        const QByteArray error = "<html><h1>Not here</h1>Ask 172.16.0.9</html>";
        QTest::newRow("error status keeps its page") << TestHttpServer::page(error, "404 Not Found") << error;
        QTest::newRow("server error keeps its page")
            << TestHttpServer::page(error, "500 Internal Server Error") << error;
        QTest::newRow("empty body") << TestHttpServer::page(QByteArray()) << QByteArray();
        QByteArray large;
        for (int i = 0; large.size() < 20000; ++i)
            large += "line " + QByteArray::number(i) + " host 10.1." + QByteArray::number(i % 256) + ".7\n";
        QTest::newRow("several pieces in order") << TestHttpServer::page(large) << large;
        QTest::newRow("chunked in odd sizes") << TestHttpServer::chunked(large, 777) << large;
        const QByteArray withZero =
            QByteArray(100, 'a') + QByteArray(1, '\0') + QByteArray(3995, 'b') + QByteArray("10.2.2.2 tail");
        QTest::newRow("zero ends its piece")
            << TestHttpServer::chunked(withZero, 1000) << QByteArray(100, 'a') + QByteArray("10.2.2.2 tail");
        QTest::newRow("zero ends its piece, one block")
            << TestHttpServer::page(withZero) << QByteArray(100, 'a') + QByteArray("10.2.2.2 tail");
    }

    void bodies()
    {
        QFETCH(Reply, reply);
        const QByteArray path = "/body/" + QByteArray(QTest::currentDataTag()).toPercentEncoding();
        m_server.route(path, reply);
        QTEST(get(m_server.port(), path), "expected");
    }

    void endlessBodyStopsAtTheCap()
    {
        m_server.route("/endless", TestHttpServer::endless());
        const QByteArray body = get(m_server.port(), "/endless", 3, cancelAfterAWhile());
        QCOMPARE(body.size(), kHttpBodyCap);
        QCOMPARE(body.count('a'), kHttpBodyCap);
    }

    void stalledBodyKeepsWhatCame()
    {
        m_server.route("/stall", TestHttpServer::stall("first part 10.3.3.3"));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(get(m_server.port(), "/stall", 1, cancelAfterAWhile()), QByteArray("first part 10.3.3.3"));
        QVERIFY(timer.elapsed() >= 900);
    }

    // Bytes that come more often than the stall limit would keep the request
    // going for ever; the total limit ends it and keeps what had arrived.
    void tricklingBodyEndsAtTheTotalLimit_data()
    {
        QTest::addColumn<int>("intervalMs");
        QTest::newRow("endless 1-byte chunks") << 20;
        QTest::newRow("a byte every half stall limit") << 500;
    }

    void tricklingBodyEndsAtTheTotalLimit()
    {
        QFETCH(int, intervalMs);
        const QByteArray path = "/trickle/" + QByteArray::number(intervalMs);
        m_server.route(path, TestHttpServer::trickle("first part 10.7.7.7", intervalMs));
        QElapsedTimer timer;
        timer.start();
        std::atomic<bool> watchdogFired{false};
        const HttpCancelTest watchdog = cancelAfterAWhile();
        const QByteArray body = httpGet(
            "127.0.0.1", path, {}, "Connection: close", "GET", false, 1, m_server.port(),
            [&] { return watchdogFired = watchdog(); }, std::chrono::milliseconds(1500));
        const qint64 elapsed = timer.elapsed();
        QVERIFY(!watchdogFired);
        QVERIFY2(elapsed >= 1400, QByteArray::number(elapsed).constData());
        QVERIFY2(body.startsWith("first part 10.7.7.7"), body.constData());
        // Trickled bytes did arrive, so no stall ended the request.
        QVERIFY2(body.size() > 19, body.constData());
        QCOMPARE(body.mid(19).count(' '), body.size() - 19);
    }

    void silentServerEndsAtTheStallLimit()
    {
        m_server.route("/silent", TestHttpServer::silent());
        QElapsedTimer timer;
        timer.start();
        std::atomic<bool> watchdogFired{false};
        const HttpCancelTest watchdog = cancelAfterAWhile();
        const QByteArray body = get(m_server.port(), "/silent", 1, [&] { return watchdogFired = watchdog(); });
        QVERIFY(body.isEmpty());
        QVERIFY(!watchdogFired);
        QVERIFY(timer.elapsed() >= 900);
    }

    void connectTimeOut()
    {
        const UnansweredPort port;
        QElapsedTimer timer;
        timer.start();
        std::atomic<bool> watchdogFired{false};
        const HttpCancelTest watchdog = cancelAfterAWhile();
        QVERIFY(get(port.port(), "/", 1, [&] { return watchdogFired = watchdog(); }).isEmpty());
        QVERIFY(!watchdogFired);
        QVERIFY(timer.elapsed() >= 900);
    }

    void refusedConnection() { QVERIFY(get(refusingPort(), "/").isEmpty()); }

    void cancelAbandonsAWaitingRequest_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("silent") << TestHttpServer::silent();
        QTest::newRow("stalled with a body begun") << TestHttpServer::stall("10.4.4.4 partial");
    }

    void cancelAbandonsAWaitingRequest()
    {
        QFETCH(Reply, reply);
        const QByteArray path = "/cancel/" + QByteArray(QTest::currentDataTag()).toPercentEncoding();
        m_server.route(path, reply);
        QElapsedTimer timer;
        timer.start();
        // Cancelled long before the 3-second stall limit could end it.
        const QByteArray body = get(m_server.port(), path, 3, [&] { return timer.elapsed() > 200; });
        QVERIFY(body.isEmpty());
        QVERIFY2(timer.elapsed() < 2000, QByteArray::number(timer.elapsed()).constData());
    }

    void redirects_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray self = "http://127.0.0.1:" + QByteArray::number(m_server.port());
        QTest::newRow("absolute") << self + "/target" << QByteArray("target page 10.5.5.5");
        QTest::newRow("relative") << QByteArray("/target") << QByteArray("target page 10.5.5.5");
        QTest::newRow("to a local file") << QByteArray("file:///etc/passwd") << QByteArray();
        QTest::newRow("to ftp") << "ftp://127.0.0.1:" + QByteArray::number(m_server.port()) + "/target" << QByteArray();
        QTest::newRow("to gopher") << "gopher://127.0.0.1:" + QByteArray::number(m_server.port()) + "/target"
                                   << QByteArray();
    }

    void redirects()
    {
        QFETCH(QByteArray, location);
        m_server.route("/target", TestHttpServer::page("target page 10.5.5.5"));
        const QByteArray path = "/moved/" + QByteArray(QTest::currentDataTag()).toPercentEncoding();
        m_server.route(path, TestHttpServer::redirect(location));
        const qsizetype before = m_server.targets().size();
        const int connectionsBefore = m_server.connections();
        QTEST(get(m_server.port(), path, 1, cancelAfterAWhile()), "expected");
        const QList<QByteArray> targets = m_server.targets().mid(before);
        QCOMPARE(targets.first(), path);
        // A refused scheme is never tried in any form, not even a connection.
        if (!location.startsWith("http") && !location.startsWith('/')) {
            QCOMPARE(targets.size(), 1);
            QCOMPARE(m_server.connections() - connectionsBefore, 1);
        }
    }

    void redirectLoopEnds()
    {
        m_server.route("/loop", TestHttpServer::redirect("/loop"));
        const qsizetype before = m_server.targets().size();
        QVERIFY(get(m_server.port(), "/loop", 3, cancelAfterAWhile()).isEmpty());
        QCOMPARE(m_server.targets().size() - before, qsizetype(kHttpMaxRedirects + 1));
    }

    void unsafeHostIsNeverRequested_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("with a path") << QByteArray("127.0.0.1/other");
        QTest::newRow("with user info") << QByteArray("evil@127.0.0.1");
        QTest::newRow("with a blank") << QByteArray("127.0.0.1 x");
        QTest::newRow("with a line break") << QByteArray("127.0.0.1\r\nX-Injected: 1");
        QTest::newRow("with a query") << QByteArray("127.0.0.1?x");
    }

    void unsafeHostIsNeverRequested()
    {
        QFETCH(QByteArray, host);
        const qsizetype before = m_server.targets().size();
        QVERIFY(httpGet(host, "/", {}, "Connection: close", "GET", false, 3, m_server.port()).isEmpty());
        QCOMPARE(m_server.targets().size(), before);
    }

    void invalidVerbIsNeverSent()
    {
        const qsizetype before = m_server.targets().size();
        QVERIFY(httpGet("127.0.0.1", "/", {}, "", "GET / HTTP/1.0\r\n", false, 3, m_server.port()).isEmpty());
        QCOMPARE(m_server.targets().size(), before);
    }

    void defaultPortsComeFromTheSettings()
    {
        m_server.route("/default-port", TestHttpServer::page("default port"));
        NetworkSettings network;
        network.plainPort = m_server.port();
        QCOMPARE(get(0, "/default-port", 3, {}, false, network), QByteArray("default port"));
    }

    void tlsNeedsATrustedCertificate()
    {
        TestHttpServer tls(TestHttpServer::Mode::Tls);
        tls.route("/secure", TestHttpServer::page("secure page 10.6.6.6"));
        QVERIFY(get(tls.port(), "/secure", 3, {}, true).isEmpty());
        QVERIFY(tls.targets().isEmpty());

        QCOMPARE(get(tls.port(), "/secure", 3, {}, true, trustingTestCa()), QByteArray("secure page 10.6.6.6"));
        QCOMPARE(tls.targets(), QList<QByteArray>{"/secure"});
        // Plain HTTP to a TLS server brings nothing readable.
        QVERIFY(!get(tls.port(), "/secure", 1, cancelAfterAWhile(), false).contains("secure page"));
    }

    void tlsToAPlainServerFails()
    {
        m_server.route("/plain", TestHttpServer::page("plain"));
        QVERIFY(get(m_server.port(), "/plain", 1, cancelAfterAWhile(), true, trustingTestCa()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHttpGet)
#include "tst_HttpGet.moc"
