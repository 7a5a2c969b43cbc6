// The program ends while an update check runs: no crash, no hang, no result
// delivered afterwards, and no worker left running once the application
// object has gone (see update_closing_helper.cpp).

#include "net/UpdateCheck.h"
#include "tests/TestPaths.h"
#include "tests/support/TestHttpServer.h"

#include <QProcess>
#include <QTest>

// Runs a helper program as a child process and ends it at chosen moments of an update check.
// start() passes a mode and the port of a local TLS server; finish() then expects a normal exit
// with code 0 and exactly the given output. Where the check has to be under way, the test waits
// for the request to reach the server before it writes "end" to the helper.
class TestUpdateClosing : public QObject
{
    Q_OBJECT

private:
    static QString helper() { return QStringLiteral(QUILLON_BUILD_DIR "/tests/update_closing_helper"); }

    static void start(QProcess& process, const char* mode, quint16 port)
    {
        // The helper's error output goes to the test's own, so standard output holds just the
        // lines that finish() compares.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(helper(), {QString::fromLatin1(mode), QString::number(port)});
    }

    // Ended on its own, normally, with the expected output.
    static void finish(QProcess& process, const QByteArray& expected)
    {
        QVERIFY2(process.waitForFinished(20000), "the helper did not end");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), expected);
    }

private slots:
    void initTestCase() { clearProxyEnvironment(); }

    void endsWhileTheCheckWaitsForAnAnswer()
    {
        TestHttpServer server(TestHttpServer::Mode::Tls);
        server.route(kUpdatePath, TestHttpServer::silent());
        QProcess process;
        start(process, "running", server.port());
        // Without this wait "end" could arrive before the check had connected, and the test would
        // not cover a pending answer.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 10000);
        process.write("end\n");
        finish(process, "ended 0\n");
    }

    void endsWithTheResultStillQueued()
    {
        TestHttpServer server(TestHttpServer::Mode::Tls);
        server.route(kUpdatePath, TestHttpServer::page("2.0.0.0"));
        QProcess process;
        start(process, "answered", server.port());
        // No "delivered" line is expected, so the queued result must be dropped.
        finish(process, "ended 0\n");
        QCOMPARE(server.requests().size(), 1);
    }

    void closingWindowCancelsTheCheck()
    {
        TestHttpServer server(TestHttpServer::Mode::Tls);
        server.route(kUpdatePath, TestHttpServer::silent());
        QProcess process;
        start(process, "appclosing", server.port());
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 10000);
        process.write("end\n");
        // A cancelled check still reports, as Failed, and does so before the program ends.
        finish(process, "delivered " + QByteArray::number(int(UpdateCheckOutcome::Failed)) + "\nended 0\n");
    }
};

QTEST_GUILESS_MAIN(TestUpdateClosing)
#include "tst_UpdateClosing.moc"
