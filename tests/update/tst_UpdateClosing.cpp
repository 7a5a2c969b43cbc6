// The program ends while an update check runs: no crash, no hang, no result
// delivered afterwards, and no worker left running once the application
// object has gone (see update_closing_helper.cpp).

#include "net/UpdateCheck.h"
#include "tests/TestPaths.h"
#include "tests/support/TestHttpServer.h"

#include <QProcess>
#include <QTest>

class TestUpdateClosing : public QObject
{
    Q_OBJECT

private:
    static QString Helper() { return QStringLiteral(QUILLON_BUILD_DIR "/tests/update_closing_helper"); }

    static void Start(QProcess& process, const char* mode, quint16 port)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(Helper(), {QString::fromLatin1(mode), QString::number(port)});
    }

    // Ended on its own, normally, with the expected output.
    static void Finish(QProcess& process, const QByteArray& expected)
    {
        QVERIFY2(process.waitForFinished(20000), "the helper did not end");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), expected);
    }

private slots:
    void initTestCase() { ClearProxyEnvironment(); }

    void endsWhileTheCheckWaitsForAnAnswer()
    {
        TestHttpServer server(TestHttpServer::Mode::Tls);
        server.Route(kUpdatePath, TestHttpServer::Silent());
        QProcess process;
        Start(process, "running", server.Port());
        QTRY_COMPARE_WITH_TIMEOUT(server.Requests().size(), 1, 10000);
        process.write("end\n");
        Finish(process, "ended 0\n");
    }

    void endsWithTheResultStillQueued()
    {
        TestHttpServer server(TestHttpServer::Mode::Tls);
        server.Route(kUpdatePath, TestHttpServer::Page("2.0.0.0"));
        QProcess process;
        Start(process, "answered", server.Port());
        Finish(process, "ended 0\n");
        QCOMPARE(server.Requests().size(), 1);
    }

    void closingWindowCancelsTheCheck()
    {
        TestHttpServer server(TestHttpServer::Mode::Tls);
        server.Route(kUpdatePath, TestHttpServer::Silent());
        QProcess process;
        Start(process, "appclosing", server.Port());
        QTRY_COMPARE_WITH_TIMEOUT(server.Requests().size(), 1, 10000);
        process.write("end\n");
        Finish(process, "delivered " + QByteArray::number(int(UpdateCheckOutcome::Failed)) + "\nended 0\n");
    }
};

QTEST_GUILESS_MAIN(TestUpdateClosing)
#include "tst_UpdateClosing.moc"
