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
    // stateOf, kIdle and kRunning fill these by position, so swapping the two flags would silently
    // turn one state into the other.
    bool listing, fetching;
    bool operator==(const TabState&) const = default;
};

// Takes a snapshot at the moment of the call. Tests call it from callbacks to see the tab in
// mid-run and again after the run to see that it came back to idle.
TabState stateOf(const FakeUrlScanView& view)
{
    return {view.listing(), view.running()};
}

constexpr TabState kIdle{false, false};
constexpr TabState kRunning{true, true};

// QCOMPARE finds this overload through the namespace of TabState and prints both flags when a
// comparison fails.
char* toString(const TabState& state)
{
    // The joined text is a temporary that dies with this statement, so a heap copy is returned. Qt
    // Test frees it with delete[], which is what qstrdup's allocation needs.
    return qstrdup(
        QByteArray("listing=" + QByteArray::number(state.listing) + " fetching=" + QByteArray::number(state.fetching))
            .constData());
}

// Every test starts with a fresh stop (init).
StopToken kStop;

} // namespace

// One folder and one server serve all tests of the class, so a test that checks traffic notes the
// server's count before its run and looks only at what came after.
class TestUrlListScan : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;
    TestHttpServer m_server;

    // The port is known only at run time, so lists are built with this instead of fixed text. The
    // target must bring its own leading slash.
    QByteArray url(const char* target) const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_server.port()) + target;
    }

    // A tab whose result box holds the results of an earlier run.
    static void holdEarlierResults(FakeUrlScanView& view)
    {
        // This address is on none of the server's pages, so finding it after a run shows that the
        // box was left alone, and missing it shows that the box was cleared.
        view.box().add("9.9.9.9");
        view.panel().setButtonsEnabled(true);
    }

private slots:
    void initTestCase()
    {
        clearProxyEnvironment();
        initNetwork();
        // The pages overlap on purpose: /one gives .1 and .2, /two gives .2, .3 and .1, so a run
        // over both must list three addresses, not five.
        m_server.route("/one", TestHttpServer::page("<p>10.0.0.1 and 10.0.0.2</p>"));
        m_server.route("/two", TestHttpServer::page("10.0.0.2\n10.0.0.3\n10.0.0.1"));
        // No test expects this address. It would show up only if a list line without a scheme were
        // fetched after all.
        m_server.route("/three", TestHttpServer::page("10.0.0.99"));
        m_server.route("/error", TestHttpServer::page("<html>Not found; ask 10.0.0.4</html>", "404 Not Found"));
        // The address arrives before the stall, so a stopped run has it within reach and must
        // still leave it out.
        m_server.route("/slow", TestHttpServer::stall("10.0.0.98 and more to come"));
        m_server.route("/after", TestHttpServer::page("10.0.0.97"));
        m_server.route("/trickle", TestHttpServer::trickle("10.0.0.96 came first", 50));
    }

    // Runs before each data row too, so a close requested in one row cannot reach the next one.
    void init() { kStop = StopToken(); }

    void cleanup()
    {
    }

    void pathThatNamesNoFileIsRefused_data()
    {
        QTest::addColumn<QString>("path");
        // The file exists, so the two rows with a blank fail because of the blank alone. If the
        // path were trimmed, the run would start and fetch /one.
        const QString list = m_dir.write(QStringLiteral("list.txt"), url("/one"));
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
        holdEarlierResults(window);
        // The final check against this count shows that the refusal comes before any contact with
        // the server.
        const int connections = m_server.connections();
        runScanUrls(window, path, plainRun(kStop));
        QCOMPARE(window.messageTexts(), QStringList{QStringLiteral("File does not exist!")});
        QCOMPARE(window.messages().first().kind, FakeMessage::Kind::Warning);
        QCOMPARE(stateOf(window), kIdle);
        QCOMPARE(window.lines(), QStringList{QStringLiteral("9.9.9.9")});
        QVERIFY(window.resultButtonsEnabled());
        QCOMPARE(m_server.connections(), connections);
    }

    void emptyListEndsQuietly_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        // The length is given because a plain C string would end at the NUL and make this row the
        // same as the empty file.
        QTest::newRow("text ends at a leading NUL") << QByteArray("\0http://127.0.0.1:1/one", 22);
        QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF");
    }

    void emptyListEndsQuietly()
    {
        QFETCH(QByteArray, content);
        FakeUrlScanView window;
        // An empty list must end before the run begins: the old line and the enabled buttons
        // survive, and no message appears. A list of blank lines, tested next, does clear the box.
        holdEarlierResults(window);
        const QString listPath = m_dir.write(QStringLiteral("empty.txt"), content);
        runScanUrls(window, listPath, plainRun(kStop));
        QVERIFY(window.messages().isEmpty());
        QCOMPARE(stateOf(window), kIdle);
        QCOMPARE(window.lines(), QStringList{QStringLiteral("9.9.9.9")});
        QVERIFY(window.resultButtonsEnabled());
    }

    void blankLinesAreARunWithNothingFetched()
    {
        FakeUrlScanView window;
        holdEarlierResults(window);
        // Mixes CRLF, lone LF and lone CR with blanks, tabs, vertical tabs and form feeds. The
        // text is not empty, so this counts as a run, yet no line is left that could be fetched.
        const QString listPath = m_dir.write(QStringLiteral("blank.txt"), "\r\n   \r\n\t\n \x0B\x0C \r\r\n");
        const int connections = m_server.connections();
        QList<TabState> during;
        window.duringWork = [&] { during.append(stateOf(window)); };
        runScanUrls(window, listPath, plainRun(kStop));
        // Must come before first(), which may not be called on an empty list. It also proves that
        // the callback ran at all.
        QVERIFY(!during.isEmpty());
        QCOMPARE(during.first(), kRunning);
        QCOMPARE(stateOf(window), kIdle);
        QVERIFY(window.lines().isEmpty());
        QVERIFY(!window.resultButtonsEnabled());
        QVERIFY(!window.resultButtonsEnabled());
        QCOMPARE(window.messageTexts(), QStringList{QStringLiteral("Scan finished. 0 IP(s) were found.")});
        QCOMPARE(m_server.connections(), connections);
    }

    void listIsScannedLineByLine()
    {
        FakeUrlScanView window;
        holdEarlierResults(window);
        // In order: /one between blanks, /two between tabs, /three twice without a scheme (once
        // with the port, once without), /error, a port that refuses, and /one again. Line ends are
        // CRLF, LF and a lone CR, and the last line is only blanks with no line end.
        const QByteArray list = "\r\n"
                                "   "
                                + url("/one")
                                + "   \r\n"
                                  "\t"
                                + url("/two")
                                + "\t\n"
                                  "\n"
                                  "127.0.0.1/three\r"
                                  "127.0.0.1:"
                                + QByteArray::number(m_server.port()) + "/three\r\n" + url("/error")
                                + "\r\n"
                                  "http://127.0.0.1:"
                                + QByteArray::number(refusingPort()) + "/refused\r\n" + url("/one")
                                + "\r\n"
                                  " \t ";
        const QString listPath = m_dir.write(QStringLiteral("urls.txt"), list);
        const qsizetype before = m_server.targets().size();
        // A stop left over from an earlier run does not stop this one.
        kStop.requestStop();

        QList<TabState> during;
        QList<bool> resultButtonsDuring;
        // Hooked to both the work callback and each added address, so the states are sampled while
        // pages are fetched as well as while results are listed.
        const auto look = [&] {
            during.append(stateOf(window));
            resultButtonsDuring.append(window.resultButtonsEnabled());
        };
        window.duringWork = look;
        window.onAdd() = [&](std::string_view) { look(); };
        runScanUrls(window, listPath, plainRun(kStop));

        // /one gives .1 and .2, /two adds .3, the 404 page still counts and adds .4, and the
        // second /one adds nothing.
        QCOMPARE(window.lines(), addresses("10.0.0.1 10.0.0.2 10.0.0.3 10.0.0.4"));
        // Neither /three line shows up, as they have no scheme. /one appears twice: repeated URLs
        // are fetched again and only their addresses are merged. The refused port does not end the
        // run, since /one follows it.
        QCOMPARE(m_server.targets().mid(before), (QList<QByteArray>{"/one", "/two", "/error", "/one"}));
        // Without this the loop below would pass on an empty list.
        QVERIFY(!during.isEmpty());
        for (const TabState& state : during)
            QCOMPARE(state, kRunning);
        // The result buttons keep their earlier states until the run ends.
        QVERIFY(!resultButtonsDuring.contains(false));
        QCOMPARE(stateOf(window), kIdle);
        QVERIFY(window.resultButtonsEnabled());
        QCOMPARE(window.messageTexts(), QStringList{QStringLiteral("Scan finished. 4 IP(s) were found.")});
        QCOMPARE(window.messages().first().kind, FakeMessage::Kind::Info);
    }

    void finishMessageOnlyWhenAsked()
    {
        FakeUrlScanView window;
        window.setFinishMessage(false);
        const QString listPath = m_dir.write(QStringLiteral("one.txt"), url("/one"));
        runScanUrls(window, listPath, plainRun(kStop));
        QCOMPARE(window.lines(), addresses("10.0.0.1 10.0.0.2"));
        QVERIFY(window.messages().isEmpty());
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
            m_dir.write(QStringLiteral("slow.txt"), url("/one") + "\n" + url("/slow") + "\n" + url("/after") + "\n");
        // Earlier tests and rows have asked for the same targets, so only requests after this
        // point count.
        const qsizetype before = m_server.targets().size();
        QElapsedTimer sinceStop;
        // runScanUrls keeps this thread busy until the run ends, so the stop has to come from
        // another one. The first function says when to act, the second acts; waiting for the /slow
        // request makes sure that /one is already done.
        ActFromThread user([&] { return m_server.targets().mid(before).contains("/slow"); },
                           [&] {
                               // Give the page's first bytes time to arrive, then act.
                               QThread::msleep(100);
                               // Started right before the act, so that neither the fetch of /one
                               // nor the pause above counts towards the time checked below.
                               sinceStop.start();
                               if (close)
                                   kStop.requestClose();
                               else
                                   stopScanUrls(kStop);
                           });
        runScanUrls(window, listPath, plainRun(kStop));
        // Checked first, because the timer has a meaning only once the other thread has started
        // it.
        QVERIFY(user.acted());

        QVERIFY(sinceStop.isValid());
        // The bound lies below the 3 s after which the stalled server would be given up, so
        // passing it shows that the stop ended the fetch and not the timeout.
        QVERIFY2(sinceStop.elapsed() < 2000, QByteArray::number(sinceStop.elapsed()).constData());
        QCOMPARE(window.lines(), addresses("10.0.0.1 10.0.0.2"));
        QVERIFY(!m_server.targets().mid(before).contains("/after"));
        QCOMPARE(stateOf(window), kIdle);
        // A run cut short still reports its count, for Stop and for close alike.
        QCOMPARE(window.messageTexts(), QStringList{QStringLiteral("Scan finished. 2 IP(s) were found.")});
    }

    // A page that never ends, a byte at a time, is given up at the page time
    // limit: what it sent is listed and the next URL is fetched.
    void tricklingPageEndsAtTheTimeLimit()
    {
        FakeUrlScanView window;
        const QString listPath = m_dir.write(QStringLiteral("trickle.txt"),
                                             url("/one") + "\n" + url("/trickle") + "\n" + url("/after") + "\n");
        const qsizetype before = m_server.targets().size();
        QElapsedTimer timer;
        timer.start();
        // Stands in for a user who gives up, so a limit that fails shows as a failed check.
        ActFromThread user([&] { return timer.elapsed() > 15000; }, [] { kStop.requestStop(); });
        runScanUrls(window, listPath, plainRun(kStop), std::chrono::seconds(1));

        QVERIFY(!kStop.stopRequested());
        // The lower bound catches a run that drops the page early instead of reading it until the
        // limit.
        QVERIFY2(timer.elapsed() >= 1000, QByteArray::number(timer.elapsed()).constData());
        QCOMPARE(window.lines(), addresses("10.0.0.1 10.0.0.2 10.0.0.96 10.0.0.97"));
        QCOMPARE(m_server.targets().mid(before), (QList<QByteArray>{"/one", "/trickle", "/after"}));
        QCOMPARE(stateOf(window), kIdle);
        QCOMPARE(window.messageTexts(), QStringList{QStringLiteral("Scan finished. 4 IP(s) were found.")});
    }

    // A URL without a port goes to the default port of its own run's
    // settings: the same list reaches a different server in each run.
    void eachRunUsesItsOwnNetworkSettings()
    {
        // Answers the same target as the shared server with a different address, so the listed
        // result tells which of the two was reached.
        TestHttpServer other;
        other.route("/one", TestHttpServer::page("10.0.0.50"));
        const QString listPath = m_dir.write(QStringLiteral("noport.txt"), QByteArray("http://127.0.0.1/one\n"));
        for (const TestHttpServer* server : {&m_server, &other}) {
            RunContext context = plainRun(kStop);
            // Set on a context made anew in each round. If a run kept the port of the one before,
            // the second round would list the addresses of /one on the first server.
            context.network.plainPort = server->port();
            FakeUrlScanView window;
            runScanUrls(window, listPath, context);
            QCOMPARE(window.lines(), addresses(server == &other ? "10.0.0.50" : "10.0.0.1 10.0.0.2"));
        }
    }

    void fetchHandsOverThePageText()
    {
        // The text comes back with its line breaks and its order intact; finding addresses and
        // dropping duplicates happen later.
        QCOMPARE(fetchUrlText(QString::fromLatin1(url("/two")), kStop), QStringLiteral("10.0.0.2\n10.0.0.3\n10.0.0.1"));
        // Text that is no URL gives an empty result, not an exception.
        QVERIFY(fetchUrlText(QStringLiteral("no scheme here"), kStop).isEmpty());
    }

    void unreadableListReachesTheErrorReport_data()
    {
        QTest::addColumn<QString>("path");
        // A pipe is no file that can be read as a list.
        const QString fifo = m_dir.filePath(QStringLiteral("list-pipe"));
        // The mode lets the owner read and write, so this row fails for being a pipe and not for
        // missing rights.
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
            qFatal("cannot make a pipe");
        QTest::newRow("pipe") << fifo;
        // Root may read a file whatever its permission bits say, so under root this row could not
        // fail as expected and is left out.
        if (::geteuid() != 0) {
            const QString locked = m_dir.write(QStringLiteral("locked.txt"), url("/one"));
            QFile::setPermissions(locked, QFileDevice::WriteOwner);
            QTest::newRow("no read permission") << locked;
        }
    }

    void unreadableListReachesTheErrorReport()
    {
        QFETCH(QString, path);
        FakeUrlScanView window;
        holdEarlierResults(window);
        // Taken from the reader itself, so the test checks that the message arrives unchanged
        // without fixing its wording.
        const QString expected = loadFromFile(path).error;
        // Also rules out an empty text, which would equal the untouched `reported` below if
        // nothing were thrown.
        QVERIFY(expected.contains(path));
        QString reported;
        try {
            runScanUrls(window, path, plainRun(kStop));
        } catch (const AppError& error) {
            reported = error.text();
        }
        QCOMPARE(reported, expected);
        // The exception must leave the tab as it was: idle, with the earlier result and no message
        // of its own, since the caller does the reporting.
        QCOMPARE(stateOf(window), kIdle);
        QCOMPARE(window.lines(), QStringList{QStringLiteral("9.9.9.9")});
        QVERIFY(window.messages().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUrlListScan)
#include "tst_UrlListScan.moc"
