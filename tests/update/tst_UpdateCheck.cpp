// Update checks against servers the test starts on 127.0.0.1: every kind of
// version document, failures, the snapshot of the settings, and results of
// checks that overlap, each delivered once on this thread.

#include "net/InitNetwork.h"
#include "net/UpdateCheck.h"
#include "platform/FileVersion.h"
#include "tests/support/TestHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

using Reply = TestHttpServer::Reply;

// Runs update checks from start to result against a local TLS server and compares the program's
// default settings. Before each test init() points m_settings at that server. Tests of delivery
// start a check with a recorder() callback, which appends a Delivery when it runs; settle() then
// waits for the workers, runs the event loop and hands the list over. Tests of the request itself
// call checkForNewVersion() directly, without a callback. The server lives for the whole run, so
// its request list grows from test to test. The expected outcomes rest on this executable carrying
// version 1.0.0.0.
struct Delivery
{
    int id = 0;
    UpdateCheckOutcome outcome{}; // none until delivered
    QString versionText;
    bool onUiThread = false;
};

} // namespace

// Lets the enum be a column type for QTest::addColumn and QFETCH. The macro has to stand at global
// scope, so it comes after the unnamed namespace.
Q_DECLARE_METATYPE(UpdateCheckOutcome)

using Outcome = UpdateCheckOutcome;

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private:
    TestHttpServer m_tls{TestHttpServer::Mode::Tls};
    UpdateSettings m_settings; // what the next check is started with
    QList<Delivery> m_deliveries;

    // The id is copied into the callback, so results of overlapping checks can be told apart
    // whatever order they arrive in. The callback also holds this, so the test object must outlive
    // the check.
    UpdateCallback recorder(int id)
    {
        return [this, id](UpdateCheckOutcome outcome, const QString& versionText) {
            m_deliveries.append({id, outcome, versionText, QThread::currentThread() == qApp->thread()});
        };
    }

    // Waits until every worker has ended, then hands out what was delivered;
    // anything queued by then has been delivered too.
    QList<Delivery> settle()
    {
        // qWaitFor runs the event loop while it polls, so results can already arrive here. After
        // 15 s it gives up with a warning, and the caller's count of results then decides the
        // test.
        if (!QTest::qWaitFor([] { return runningUpdateChecks() == 0; }, 15000))
            qWarning("update checks still running");
        // The worker count can reach zero while a last result is still in the queue, so the queue
        // is worked off once more before the list is taken.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        // Leaves m_deliveries empty, so the next call counts from zero. cleanup() relies on this
        // to keep a leftover result out of the following test.
        return std::exchange(m_deliveries, {});
    }

    // One check with m_settings; fails the test unless exactly one
    // result came, on this thread.
    Delivery checkOnce()
    {
        // A check that did not start gives a default Delivery. Its outcome stands for none and
        // onUiThread is false, so the caller's comparisons fail.
        if (!startUpdateCheck(m_settings, recorder(1)))
            return {};
        const QList<Delivery> deliveries = settle();
        if (deliveries.size() != 1) {
            qWarning("%lld results delivered", qlonglong(deliveries.size()));
            return {};
        }
        return deliveries.first();
    }

    // Starts again from the defaults, so a path, host, port or useHttps changed by one test does
    // not reach the next. The test CA has to be listed because an empty list means the system's
    // store.
    void pointAtTlsServer()
    {
        m_settings = defaultUpdateSettings();
        m_settings.host = "127.0.0.1";
        m_settings.network.trustedCertificates = testCaCertificate();
        m_settings.network.tlsPort = m_tls.port();
    }

private slots:
    void initTestCase()
    {
        clearProxyEnvironment();
        initNetwork();
        QCOMPARE(getFileVersionString(QCoreApplication::applicationFilePath()), QStringLiteral("1.0.0.0"));
    }

    void init() { pointAtTlsServer(); }

    void cleanup() { settle(); }

    void programSettings()
    {
        // Takes a fresh copy, because init() has already pointed m_settings at the test server.
        const UpdateSettings settings = defaultUpdateSettings();
        QCOMPARE(settings.path, QByteArray("/updates/quillon/version.ini"));
        QVERIFY(settings.productPageUrl.startsWith(QStringLiteral("https://")));
        QVERIFY(settings.productPageUrl.endsWith(QStringLiteral("/products/quillon/")));
        QVERIFY(settings.useHttps);
        QVERIFY(!settings.host.isEmpty());
        QVERIFY(settings.host != "127.0.0.1");
        QCOMPARE(settings.timeoutSeconds, 3);
        // The standard ports and the system's store.
        QCOMPARE(settings.network.plainPort, 80);
        QCOMPARE(settings.network.tlsPort, 443);
        QVERIFY(settings.network.trustedCertificates.isEmpty());
    }

    // A document is valid when its trimmed body holds exactly three dots. A valid one is then
    // compared with the own version as text, so a lower number or an extra zero also counts as
    // new.
    void documents_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<UpdateCheckOutcome>("outcome");
        QTest::addColumn<QString>("versionText");

        QTest::newRow("own version") << QByteArray("200 OK") << QByteArray("1.0.0.0") << Outcome::UpToDate << QString();
        QTest::newRow("own version with white space")
            << QByteArray("200 OK") << QByteArray(" \t1.0.0.0 \r\n") << Outcome::UpToDate << QString();
        QTest::newRow("two dots") << QByteArray("200 OK") << QByteArray("1.0.0\r\n") << Outcome::Failed << QString();
        QTest::newRow("four dots") << QByteArray("200 OK") << QByteArray("1.0.0.0.1") << Outcome::Failed << QString();
        QTest::newRow("higher") << QByteArray("200 OK") << QByteArray("1.2.0.0\n") << Outcome::NewVersion << "1.2.0.0";
        QTest::newRow("lower") << QByteArray("200 OK") << QByteArray("0.9.0.0") << Outcome::NewVersion << "0.9.0.0";
        QTest::newRow("leading zeros") << QByteArray("200 OK") << QByteArray("1.0.0.00") << Outcome::NewVersion
                                       << "1.0.0.00";
        // One dot in the first line and two in the second make three, so the body is valid. The
        // last CR LF is trimmed, while the one between the lines stays in the version text.
        QTest::newRow("several lines, three dots in all")
            << QByteArray("200 OK") << QByteArray("Release 1.0\r\nBuild 0.0.7\r\n") << Outcome::NewVersion
            << "Release 1.0\r\nBuild 0.0.7";
        QTest::newRow("error page") << QByteArray("404 Not Found") << QByteArray("<html><body>Not Found</body></html>")
                                    << Outcome::Failed << QString();
        // The status line does not decide the outcome. This body has three dots and is offered in
        // spite of the 500, while the 404 page above fails because it has none.
        QTest::newRow("error page that happens to hold three dots")
            << QByteArray("500 Internal Server Error") << QByteArray("Error at a.b.c.d") << Outcome::NewVersion
            << "Error at a.b.c.d";
        QTest::newRow("empty body") << QByteArray("200 OK") << QByteArray() << Outcome::Failed << QString();
    }

    void documents()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(UpdateCheckOutcome, outcome);
        QFETCH(QString, versionText);
        m_tls.route(kUpdatePath, TestHttpServer::page(body, status));
        // m_tls keeps the requests of earlier rows, so the count is compared with the one taken
        // before this check.
        const qsizetype before = m_tls.requests().size();

        const Delivery delivery = checkOnce();
        QCOMPARE(delivery.outcome, outcome);
        QCOMPARE(delivery.versionText, versionText);
        QVERIFY(delivery.onUiThread);

        const QList<QByteArray> requests = m_tls.requests();
        // Exactly one more request, for failing documents too, so a bad answer is not asked for
        // again. It also makes sure that last() below has an element.
        QCOMPARE(requests.size(), before + 1);
        QVERIFY2(requests.last().startsWith("GET /updates/quillon/version.ini HTTP/1.1\r\n"),
                 requests.last().constData());
        QCOMPARE(TestHttpServer::headerValue(requests.last(), "Connection"), QByteArray("close"));
    }

    void noServer()
    {
        m_settings.network.tlsPort = refusingPort();
        QCOMPARE(checkOnce().outcome, Outcome::Failed);
    }

    void certificateNotTrusted()
    {
        // With a trusted certificate this document would give NewVersion, so Failed can only come
        // from the refused connection.
        m_tls.route(kUpdatePath, TestHttpServer::page("2.0.0.0"));
        m_settings.network.trustedCertificates.clear();
        QCOMPARE(checkOnce().outcome, Outcome::Failed);
    }

    void plainHttpWhenHttpsIsOff()
    {
        TestHttpServer plain;
        plain.route(kUpdatePath, TestHttpServer::page("2.0.0.0"));
        m_settings.useHttps = false;
        m_settings.network.plainPort = plain.port();
        // Any attempt over TLS would fail here, so an answer shows that plainPort was used. The
        // list of targets at the end shows that it took a single request.
        m_settings.network.tlsPort = refusingPort();
        const Delivery delivery = checkOnce();
        QCOMPARE(delivery.outcome, Outcome::NewVersion);
        QCOMPARE(delivery.versionText, QStringLiteral("2.0.0.0"));
        QCOMPARE(plain.targets(), QList<QByteArray>{QByteArray(kUpdatePath)});
    }

    void ownVersionIsTheRunningExecutables()
    {
        const UpdateCheckRequest request = updateCheckRequest(m_settings);
        QCOMPARE(request.executablePath, QCoreApplication::applicationFilePath());
        m_tls.route(kUpdatePath, TestHttpServer::page("1.0.0.0"));
        // Runs the check on this thread and returns the result directly, so there is nothing to
        // settle.
        QCOMPARE(checkForNewVersion(request).outcome, Outcome::UpToDate);

        // A file without a version: every valid document is a new version.
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("no-version")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("#!/bin/sh\n");
        // Closing writes the buffered text to disk before the check looks for a version in the
        // file.
        plain.close();
        UpdateCheckRequest unversioned = request;
        unversioned.executablePath = plain.fileName();
        const UpdateCheckResult result = checkForNewVersion(unversioned);
        QCOMPARE(result.outcome, Outcome::NewVersion);
        QCOMPARE(result.versionText, QStringLiteral("1.0.0.0"));
    }

    // A server that trickles its answer is given up at the total limit, and
    // what it sent by then is the document.
    void tricklingServerEndsAtTheTotalLimit()
    {
        m_tls.route(kUpdatePath, TestHttpServer::trickle("2.0.0.0", 50));
        UpdateCheckRequest request = updateCheckRequest(m_settings);
        // The limit of 1 s has to end the check. The callback below turns true only after 15 s,
        // and the elapsed time is compared with the same 15 s, so a check that ignored the limit
        // would fail the test.
        request.totalLimit = std::chrono::seconds(1);
        QElapsedTimer timer;
        timer.start();
        const UpdateCheckResult result = checkForNewVersion(request, [&] { return timer.elapsed() > 15000; });
        QVERIFY2(timer.elapsed() < 15000, QByteArray::number(timer.elapsed()).constData());
        QCOMPARE(result.outcome, Outcome::NewVersion);
        QCOMPARE(result.versionText, QStringLiteral("2.0.0.0"));
    }

    void resultNeverArrivesInsideTheStart()
    {
        m_settings.network.tlsPort = refusingPort();
        QVERIFY(startUpdateCheck(m_settings, recorder(1)));
        // Even a failure found at once waits for the event loop.
        QThread::msleep(200);
        QVERIFY(m_deliveries.isEmpty());
        QCOMPARE(settle().size(), 1);
    }

    void settingsAreTakenWhenTheCheckStarts()
    {
        m_tls.route(kUpdatePath, TestHttpServer::page("2.0.0.0"));
        m_tls.route("/elsewhere", TestHttpServer::page("3.0.0.0"));
        QVERIFY(startUpdateCheck(m_settings, recorder(1)));
        m_settings.path = "/elsewhere";
        m_settings.host = "host.invalid";
        const QList<Delivery> deliveries = settle();
        QCOMPARE(deliveries.size(), 1);
        QCOMPARE(deliveries.first().versionText, QStringLiteral("2.0.0.0"));
    }

    void overlappingChecksEachDeliveredOnce()
    {
        m_tls.route("/a", TestHttpServer::page("2.0.0.0"));
        m_tls.route("/b", TestHttpServer::page("1.0.0.0"));
        m_tls.route("/c", TestHttpServer::page("3.0.0.0"));
        m_tls.route("/d", TestHttpServer::page("1.0"));
        // The position in this list is the id given to recorder(), so id 4 belongs to the second
        // "/a". Two paths come twice, to have equal requests running side by side.
        const QList<QByteArray> paths{"/a", "/b", "/c", "/d", "/a", "/c"};
        for (int i = 0; i < paths.size(); ++i) {
            m_settings.path = paths[i];
            QVERIFY(startUpdateCheck(m_settings, recorder(i)));
        }
        const QList<Delivery> deliveries = settle();
        QCOMPARE(deliveries.size(), paths.size());
        QList<int> seen;
        for (const Delivery& delivery : deliveries) {
            // Six results without a repeated id, out of the six ids 0 to 5, mean that each check
            // was delivered exactly once.
            QVERIFY(!seen.contains(delivery.id));
            seen.append(delivery.id);
            const QByteArray path = paths[delivery.id];
            if (path == "/a") {
                QCOMPARE(delivery.outcome, Outcome::NewVersion);
                QCOMPARE(delivery.versionText, QStringLiteral("2.0.0.0"));
            } else if (path == "/b") {
                QCOMPARE(delivery.outcome, Outcome::UpToDate);
                QCOMPARE(delivery.versionText, QString());
            } else if (path == "/c") {
                QCOMPARE(delivery.outcome, Outcome::NewVersion);
                QCOMPARE(delivery.versionText, QStringLiteral("3.0.0.0"));
            } else {
                QCOMPARE(delivery.outcome, Outcome::Failed);
                QCOMPARE(delivery.versionText, QString());
            }
        }
    }
};

// Creates a QCoreApplication, whose event loop delivers the results; no windows are needed. The
// .moc include must follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_UpdateCheck.moc"
