// The Scan URLs run against a plain view of its tab and a server on 127.0.0.1:
// its input checks, the list rules, the states of the tab, Stop and close
// during a fetch, and an unreadable list.

#include "core/util/AppError.h"
#include "core/input/TextFileReader.h"
#include "net/InitNetwork.h"
#include "runs/UrlFetch.h"
#include "runs/UrlListScan.h"
#include "tests/support/FakeScanView.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/ActFromThread.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Listing: Scan disabled, Stop enabled. Fetching: the list chooser disabled, the bar moving.
struct TabState
{
    bool listing, fetching;
    bool operator==(const TabState&) const = default;
};

TabState StateOf(const FakeUrlScanView& view)
{
    return {view.Listing(), view.Running()};
}

constexpr TabState kIdle{false, false};
constexpr TabState kRunning{true, true};

char* toString(const TabState& state)
{
    return qstrdup(
        QByteArray("listing=" + QByteArray::number(state.listing) + " fetching=" + QByteArray::number(state.fetching))
            .constData());
}

// Every test starts with a fresh stop (init).
StopToken kStop;

} // namespace

class TestUrlListScan : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;
    TestHttpServer m_server;

    QByteArray Url(const char* target) const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_server.Port()) + target;
    }

    // A tab whose result box holds the results of an earlier run.
    static void HoldEarlierResults(FakeUrlScanView& view)
    {
        view.Box().Add("9.9.9.9");
        view.Panel().setButtonsEnabled(true);
    }

private slots:
    void initTestCase()
    {
        ClearProxyEnvironment();
        InitNetwork();
        m_server.Route("/one", TestHttpServer::Page("<p>10.0.0.1 and 10.0.0.2</p>"));
        m_server.Route("/two", TestHttpServer::Page("10.0.0.2\n10.0.0.3\n10.0.0.1"));
        m_server.Route("/three", TestHttpServer::Page("10.0.0.99"));
        m_server.Route("/error", TestHttpServer::Page("<html>Not found; ask 10.0.0.4</html>", "404 Not Found"));
        m_server.Route("/slow", TestHttpServer::Stall("10.0.0.98 and more to come"));
        m_server.Route("/after", TestHttpServer::Page("10.0.0.97"));
        m_server.Route("/trickle", TestHttpServer::Trickle("10.0.0.96 came first", 50));
    }

    void init() { kStop = StopToken(); }

    void cleanup()
    {
    }

    void pathThatNamesNoFileIsRefused_data()
    {
        QTest::addColumn<QString>("path");
        const QString list = m_dir.Write(QStringLiteral("list.txt"), Url("/one"));
        QTest::newRow("empty") << QString();
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.txt"));
        QTest::newRow("leading blank is not trimmed") << QLatin1Char(' ') + list;
        QTest::newRow("trailing blank is not trimmed") << list + QLatin1Char(' ');
        QTest::newRow("a folder") << m_dir.path();
    }

    void pathThatNamesNoFileIsRefused()
    {
        QFETCH(QString, path);
        FakeUrlScanView window;
        HoldEarlierResults(window);
        const int connections = m_server.Connections();
        runScanUrls(window, path, PlainRun(kStop));
        QCOMPARE(window.MessageTexts(), QStringList{QStringLiteral("File does not exist!")});
        QCOMPARE(window.Messages().first().kind, FakeMessage::Kind::Warning);
        QCOMPARE(StateOf(window), kIdle);
        QCOMPARE(window.Lines(), QStringList{QStringLiteral("9.9.9.9")});
        QVERIFY(window.ResultButtonsEnabled());
        QCOMPARE(m_server.Connections(), connections);
    }

    void emptyListEndsQuietly_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text ends at a leading NUL") << QByteArray("\0http://127.0.0.1:1/one", 22);
        QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF");
    }

    void emptyListEndsQuietly()
    {
        QFETCH(QByteArray, content);
        FakeUrlScanView window;
        HoldEarlierResults(window);
        const QString listPath = m_dir.Write(QStringLiteral("empty.txt"), content);
        runScanUrls(window, listPath, PlainRun(kStop));
        QVERIFY(window.Messages().isEmpty());
        QCOMPARE(StateOf(window), kIdle);
        QCOMPARE(window.Lines(), QStringList{QStringLiteral("9.9.9.9")});
        QVERIFY(window.ResultButtonsEnabled());
    }

    void blankLinesAreARunWithNothingFetched()
    {
        FakeUrlScanView window;
        HoldEarlierResults(window);
        const QString listPath = m_dir.Write(QStringLiteral("blank.txt"), "\r\n   \r\n\t\n \x0B\x0C \r\r\n");
        const int connections = m_server.Connections();
        QList<TabState> during;
        window.duringWork = [&] { during.append(StateOf(window)); };
        runScanUrls(window, listPath, PlainRun(kStop));
        QVERIFY(!during.isEmpty());
        QCOMPARE(during.first(), kRunning);
        QCOMPARE(StateOf(window), kIdle);
        QVERIFY(window.Lines().isEmpty());
        QVERIFY(!window.ResultButtonsEnabled());
        QVERIFY(!window.ResultButtonsEnabled());
        QCOMPARE(window.MessageTexts(), QStringList{QStringLiteral("Scan finished. 0 IP(s) were found.")});
        QCOMPARE(m_server.Connections(), connections);
    }

    void listIsScannedLineByLine()
    {
        FakeUrlScanView window;
        HoldEarlierResults(window);
        const QByteArray list = "\r\n"
                                "   "
                                + Url("/one")
                                + "   \r\n"
                                  "\t"
                                + Url("/two")
                                + "\t\n"
                                  "\n"
                                  "127.0.0.1/three\r"
                                  "127.0.0.1:"
                                + QByteArray::number(m_server.Port()) + "/three\r\n" + Url("/error")
                                + "\r\n"
                                  "http://127.0.0.1:"
                                + QByteArray::number(RefusingPort()) + "/refused\r\n" + Url("/one")
                                + "\r\n"
                                  " \t ";
        const QString listPath = m_dir.Write(QStringLiteral("urls.txt"), list);
        const qsizetype before = m_server.Targets().size();
        // A stop left over from an earlier run does not stop this one.
        kStop.requestStop();

        QList<TabState> during;
        QList<bool> resultButtonsDuring;
        const auto look = [&] {
            during.append(StateOf(window));
            resultButtonsDuring.append(window.ResultButtonsEnabled());
        };
        window.duringWork = look;
        window.OnAdd() = [&](std::string_view) { look(); };
        runScanUrls(window, listPath, PlainRun(kStop));

        QCOMPARE(window.Lines(), Addresses("10.0.0.1 10.0.0.2 10.0.0.3 10.0.0.4"));
        QCOMPARE(m_server.Targets().mid(before), (QList<QByteArray>{"/one", "/two", "/error", "/one"}));
        QVERIFY(!during.isEmpty());
        for (const TabState& state : during)
            QCOMPARE(state, kRunning);
        // The result buttons keep their earlier states until the run ends.
        QVERIFY(!resultButtonsDuring.contains(false));
        QCOMPARE(StateOf(window), kIdle);
        QVERIFY(window.ResultButtonsEnabled());
        QCOMPARE(window.MessageTexts(), QStringList{QStringLiteral("Scan finished. 4 IP(s) were found.")});
        QCOMPARE(window.Messages().first().kind, FakeMessage::Kind::Info);
    }

    void finishMessageOnlyWhenAsked()
    {
        FakeUrlScanView window;
        window.SetFinishMessage(false);
        const QString listPath = m_dir.Write(QStringLiteral("one.txt"), Url("/one"));
        runScanUrls(window, listPath, PlainRun(kStop));
        QCOMPARE(window.Lines(), Addresses("10.0.0.1 10.0.0.2"));
        QVERIFY(window.Messages().isEmpty());
    }

    // Stop and close abandon the fetch under way: the run ends long before
    // the stalled server would be given up (3 s), lists nothing the stalled
    // page sent, and fetches no later URL.
    void stopOrCloseDuringASlowFetch_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("Stop") << false;
        QTest::newRow("close") << true;
    }

    void stopOrCloseDuringASlowFetch()
    {
        QFETCH(bool, close);
        FakeUrlScanView window;
        const QString listPath =
            m_dir.Write(QStringLiteral("slow.txt"), Url("/one") + "\n" + Url("/slow") + "\n" + Url("/after") + "\n");
        const qsizetype before = m_server.Targets().size();
        QElapsedTimer sinceStop;
        ActFromThread user([&] { return m_server.Targets().mid(before).contains("/slow"); },
                           [&] {
                               // Give the page's first bytes time to arrive, then act.
                               QThread::msleep(100);
                               sinceStop.start();
                               if (close)
                                   kStop.requestClose();
                               else
                                   stopScanUrls(kStop);
                           });
        runScanUrls(window, listPath, PlainRun(kStop));
        QVERIFY(user.Acted());

        QVERIFY(sinceStop.isValid());
        QVERIFY2(sinceStop.elapsed() < 2000, QByteArray::number(sinceStop.elapsed()).constData());
        QCOMPARE(window.Lines(), Addresses("10.0.0.1 10.0.0.2"));
        QVERIFY(!m_server.Targets().mid(before).contains("/after"));
        QCOMPARE(StateOf(window), kIdle);
        QCOMPARE(window.MessageTexts(), QStringList{QStringLiteral("Scan finished. 2 IP(s) were found.")});
    }

    // A page that never ends, a byte at a time, is given up at the page time
    // limit: what it sent is listed and the next URL is fetched.
    void tricklingPageEndsAtTheTimeLimit()
    {
        FakeUrlScanView window;
        const QString listPath = m_dir.Write(QStringLiteral("trickle.txt"),
                                             Url("/one") + "\n" + Url("/trickle") + "\n" + Url("/after") + "\n");
        const qsizetype before = m_server.Targets().size();
        QElapsedTimer timer;
        timer.start();
        // Stands in for a user who gives up, so a limit that fails shows as a failed check.
        ActFromThread user([&] { return timer.elapsed() > 15000; }, [] { kStop.requestStop(); });
        runScanUrls(window, listPath, PlainRun(kStop), std::chrono::seconds(1));

        QVERIFY(!kStop.stopRequested());
        QVERIFY2(timer.elapsed() >= 1000, QByteArray::number(timer.elapsed()).constData());
        QCOMPARE(window.Lines(), Addresses("10.0.0.1 10.0.0.2 10.0.0.96 10.0.0.97"));
        QCOMPARE(m_server.Targets().mid(before), (QList<QByteArray>{"/one", "/trickle", "/after"}));
        QCOMPARE(StateOf(window), kIdle);
        QCOMPARE(window.MessageTexts(), QStringList{QStringLiteral("Scan finished. 4 IP(s) were found.")});
    }

    void fetchHandsOverThePageText()
    {
        QCOMPARE(fetchUrlText(QString::fromLatin1(Url("/two")), kStop), QStringLiteral("10.0.0.2\n10.0.0.3\n10.0.0.1"));
        QVERIFY(fetchUrlText(QStringLiteral("no scheme here"), kStop).isEmpty());
    }

    void unreadableListReachesTheErrorReport_data()
    {
        QTest::addColumn<QString>("path");
        // A pipe is no file that can be read as a list.
        const QString fifo = m_dir.filePath(QStringLiteral("list-pipe"));
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
            qFatal("cannot make a pipe");
        QTest::newRow("pipe") << fifo;
        if (::geteuid() != 0) {
            const QString locked = m_dir.Write(QStringLiteral("locked.txt"), Url("/one"));
            QFile::setPermissions(locked, QFileDevice::WriteOwner);
            QTest::newRow("no read permission") << locked;
        }
    }

    void unreadableListReachesTheErrorReport()
    {
        QFETCH(QString, path);
        FakeUrlScanView window;
        HoldEarlierResults(window);
        const QString expected = LoadFromFile(path).error;
        QVERIFY(expected.contains(path));
        QString reported;
        try {
            runScanUrls(window, path, PlainRun(kStop));
        } catch (const AppError& error) {
            reported = error.Text();
        }
        QCOMPARE(reported, expected);
        QCOMPARE(StateOf(window), kIdle);
        QCOMPARE(window.Lines(), QStringList{QStringLiteral("9.9.9.9")});
        QVERIFY(window.Messages().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUrlListScan)
#include "tst_UrlListScan.moc"
