// The Scan URLs tab through the window, against a server on 127.0.0.1: a
// list run through the tab's Scan button with its states and finish message,
// the list chooser behind its "..." button, a list file that exists but cannot
// be read (the general error report), and Stop during a stalled page.

#include "app/ErrorReport.h"
#include "core/input/TextFileReader.h"
#include "net/InitNetwork.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WindowFixture.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// One snapshot of the tab's controls, so that a single QCOMPARE checks the three buttons and the
// activity bar together. A failure then shows the whole state and not just the first control that
// differs.
struct TabState
{
    bool scan;
    bool stop;
    bool browse;
    bool moving;

    // Defaulted, so a field added later is compared without further work; toString() below has to
    // be extended by hand.
    bool operator==(const TabState&) const = default;
};

// QCOMPARE finds this overload by argument-dependent lookup, so it must stay in the namespace of
// TabState. QtTest frees the result with delete[], which is why the text is copied with qstrdup.
// kIdle prints as "scan 1 stop 0 browse 1 moving 0".
char* toString(const TabState& s)
{
    return qstrdup(QStringLiteral("scan %1 stop %2 browse %3 moving %4")
                       .arg(s.scan)
                       .arg(s.stop)
                       .arg(s.browse)
                       .arg(s.moving)
                       .toLatin1()
                       .constData());
}

// Looks the controls up anew on each call, so a watcher can sample a running window with it. The
// braces fill TabState by position: their order must follow the order of its fields.
TabState urlTab(const QWidget& window)
{
    const auto enabled = [&](const char* role) {
        return findControl<QPushButton>(window, "scanUrlsTab", role)->isEnabled();
    };
    return {enabled("scanButton"), enabled("stopButton"), enabled("browseButton"),
            isMoving(findControl<QProgressBar>(window, "scanUrlsTab", "activityBar"))};
}

// At rest Scan and "..." can be clicked, Stop cannot, and the activity bar stands still; kRunning
// is the exact opposite in all four fields.
constexpr TabState kIdle{true, false, true, false};
constexpr TabState kRunning{false, true, false, true};

// A socket file: it exists, but no file can be opened on it.
bool makeSocketFile(const QString& path)
{
    // The zeroed structure supplies the terminating zero of sun_path, since the memcpy below
    // copies the bytes of the name without one.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The comparison is >= and not > to keep one byte for the terminator: with the 108 bytes Linux
    // has here, a name of 107 bytes still fits. A longer one returns false, which fails the
    // calling test.
    if (std::size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // It is bind that creates the file, and closing the descriptor does not unlink it.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd); // the socket file stays behind
    return bound;
}

} // namespace

// The server lives as long as the test object, while the window is made anew for each test
// function and data row. What the server has recorded therefore piles up across tests, so they
// note its count first and judge just what came after it.
class TestUrlTab : public QObject
{
    Q_OBJECT

private:
    TestHttpServer m_server;
    std::unique_ptr<WindowFixture> m_ui;

    // The controls the tests use, by tab and role.
    QPushButton* urlsBrowseButton() const { return m_ui->find<QPushButton>("scanUrlsTab", "browseButton"); }
    QPushButton* urlsClearButton() const { return m_ui->find<QPushButton>("scanUrlsTab", "clearButton"); }
    QLineEdit* urlsPathEdit() const { return m_ui->find<QLineEdit>("scanUrlsTab", "pathEdit"); }
    ResultBox* urlsResultBox() const { return m_ui->find<ResultBox>("scanUrlsTab", "resultBox"); }

    // The server's address of target, as the bytes of a list line.
    QByteArray url(const char* target) const { return m_server.url(QLatin1String(target)).toLatin1(); }

    // The name is the same on every call, so a test has one list at a time; the returned path is
    // what goes into the path box.
    QString listFile(const QByteArray& content)
    {
        m_ui->folder().writeFile(QStringLiteral("urls.txt"), content);
        return m_ui->folder().path(QStringLiteral("urls.txt"));
    }

    // Runs a list as the user would, and returns when the run is over. The watcher timers of the
    // tests tick while this waits, so they must be started before the call. A QVERIFY that fails
    // in here leaves scan() alone: the calling test still goes on to its next line.
    void scan(const QString& listPath)
    {
        urlsPathEdit()->setText(listPath);
        QTest::mouseClick(m_ui->find<QPushButton>("scanUrlsTab", "scanButton"), Qt::LeftButton);
        QVERIFY(m_ui->waitForRunEnd("scanUrlsTab"));
    }

private slots:
    void initTestCase()
    {
        clearProxyEnvironment();
        initNetwork();
        m_server.route("/one", TestHttpServer::page("<p>10.0.0.1 and 10.0.0.2</p>"));
        m_server.route("/two", TestHttpServer::page("10.0.0.2\n10.0.0.3\n10.0.0.1"));
        m_server.route("/slow", TestHttpServer::stall("10.0.0.98 and more to come"));
        m_server.route("/after", TestHttpServer::page("10.0.0.97"));
    }

    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        QVERIFY(m_ui->show());
        m_ui->showTab("scanUrlsTab");
    }

    // QtTest calls this after a failed test too, so the next one never meets a window left over
    // from it.
    void cleanup() { m_ui.reset(); }

    void listRun()
    {
        // Blanks and tabs around the URLs, both kinds of line ending, an empty line and one of
        // blanks only: three URLs must remain of it, with /one in it twice.
        const QString list =
            listFile("\r\n   " + url("/one") + "  \r\n\t" + url("/two") + "\n\n \t \n" + url("/one") + "\r\n");
        const qsizetype before = m_server.targets().size();
        QList<TabState> during;
        QList<bool> clearDuring;
        // Samples the controls during the run. It works from the event loop that scan() keeps
        // turning, so no second thread touches the widgets.
        QTimer watcher;
        watcher.setInterval(1);
        connect(&watcher, &QTimer::timeout, this, [&]() {
            // The finish message marks the end of the run. Samples taken after it could show the
            // idle state and would fail the comparison with kRunning.
            if (!m_ui->messages().texts().isEmpty())
                return; // the run has finished
            during.append(urlTab(m_ui->window()));
            clearDuring.append(urlsClearButton()->isEnabled());
        });
        watcher.start();
        scan(list);
        watcher.stop();

        // Each address once, at its first finding, across the pages.
        QCOMPARE(linesOf(urlsResultBox()), addresses("10.0.0.1 10.0.0.2 10.0.0.3"));
        // The repeated URL is fetched again: duplicates are dropped among addresses, not among the
        // lines of the list.
        QCOMPARE(m_server.targets().mid(before), (QList<QByteArray>{"/one", "/two", "/one"}));
        // The count is of distinct addresses: the three pages hold 2 + 3 + 2 = 7 findings, but 3
        // are listed.
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(3)});
        QCOMPARE(m_ui->messages().messages().first().icon, MessageIcon::Information);
        // Without a sample the loop below would pass having checked nothing.
        QVERIFY(!during.isEmpty());
        for (const TabState& state : during)
            QCOMPARE(state, kRunning);
        // The result buttons keep their state until the run ends.
        QVERIFY(!clearDuring.contains(true));
        QCOMPARE(urlTab(m_ui->window()), kIdle);
        for (QPushButton* b : {m_ui->find<QPushButton>("scanUrlsTab", "selectAllButton"),
                               m_ui->find<QPushButton>("scanUrlsTab", "exportButton"),
                               m_ui->find<QPushButton>("scanUrlsTab", "clipboardButton"), urlsClearButton()})
            QVERIFY(b->isEnabled());
        QCOMPARE(urlsPathEdit()->text(), list);
    }

    // The window puts its network settings into each run: a URL without a
    // port goes to the default port they name.
    void runTakesTheWindowsNetworkSettings()
    {
        NetworkSettings network;
        network.plainPort = m_server.port();
        m_ui->window().setNetworkSettings(network);
        scan(listFile("http://127.0.0.1/two\n"));
        QCOMPARE(linesOf(urlsResultBox()), addresses("10.0.0.2 10.0.0.3 10.0.0.1"));
    }

    void chooserPutsTheListIntoThePathBox()
    {
        const QString list = listFile(url("/one"));
        // A known text in the box first, so that both a change after Accept and its absence after
        // Cancel can be seen.
        urlsPathEdit()->setText(QStringLiteral("before"));
        // answerFileDialog clicks the button, answers the dialog and returns a text that is
        // compared with the expected title.
        QCOMPARE(answerFileDialog(urlsBrowseButton(), list, DialogAnswer::Accept),
                 QStringLiteral("Select List of URLs"));
        QCOMPARE(urlsPathEdit()->text(), list);
        // Choosing starts no run.
        QCOMPARE(urlsResultBox()->count(), 0);
        QVERIFY(m_ui->messages().messages().isEmpty());

        urlsPathEdit()->setText(QStringLiteral("before"));
        answerFileDialog(urlsBrowseButton(), list, DialogAnswer::Cancel);
        QCOMPARE(urlsPathEdit()->text(), QStringLiteral("before"));
    }

    void unreadableListReachesTheErrorReport_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << QStringLiteral("pipe");
        QTest::newRow("socket") << QStringLiteral("socket");
    }

    void unreadableListReachesTheErrorReport()
    {
        QFETCH(QString, kind);
        // A good run first, so that the list is not empty when the unreadable file follows: the
        // failed run must leave these two addresses and the Clear button as they are.
        scan(listFile(url("/one")));
        QCOMPARE(linesOf(urlsResultBox()), addresses("10.0.0.1 10.0.0.2"));
        // Drops the finish message of the good run; otherwise first() below would be that one and
        // not the error.
        m_ui->messages().clear();

        const QString path = m_ui->folder().path(QStringLiteral("list-") + kind + QStringLiteral(".txt"));
        // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a
        // writer, so the reader has to report its error without such a wait.
        if (kind == QStringLiteral("pipe"))
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else
            QVERIFY(makeSocketFile(path));
        // The expected text comes from the reader itself, so the test does not depend on its
        // wording, just on the path being named and the report carrying the error on unchanged.
        const QString readerError = loadFromFile(path).error;
        QVERIFY(readerError.contains(path));
        // Compared at the end: a list that cannot be read must not lead to a single connection.
        const int connections = m_server.connections();
        scan(path);

        QCOMPARE(m_ui->messages().texts(), QStringList{errorReportText(readerError)});
        QCOMPARE(m_ui->messages().messages().first().icon, MessageIcon::Error);
        QVERIFY(m_ui->messages().messages().first().onUiThread);
        QCOMPARE(urlTab(m_ui->window()), kIdle);
        QCOMPARE(linesOf(urlsResultBox()), addresses("10.0.0.1 10.0.0.2"));
        QVERIFY(urlsClearButton()->isEnabled());
        QCOMPARE(m_server.connections(), connections);
    }

    // Stop abandons the stalled fetch long before the server would be given
    // up (3 s), lists nothing the stalled page sent and fetches no later URL.
    void stopDuringAStalledPage()
    {
        // /one finishes and /slow stalls, so a request for /after would show that the run went on
        // past Stop.
        const QString list = listFile(url("/one") + "\n" + url("/slow") + "\n" + url("/after") + "\n");
        const qsizetype before = m_server.targets().size();
        // Neither timer is valid until started, so isValid() also serves as the flag for "/slow
        // was requested" and "Stop was clicked".
        QElapsedTimer sinceSlow;
        QElapsedTimer sinceStop;
        QTimer watcher;
        watcher.setInterval(5);
        connect(&watcher, &QTimer::timeout, this, [&]() {
            // The first half keeps Stop from being clicked twice; the second waits until the
            // server has seen the request for /slow in this run.
            if (sinceStop.isValid() || !m_server.targets().mid(before).contains("/slow"))
                return;
            if (!sinceSlow.isValid())
                sinceSlow.start();
            // The page's first bytes have had time to arrive: the user clicks Stop.
            if (sinceSlow.elapsed() >= 100) {
                // Started before the click, so that the time the window spends handling the click
                // counts as well.
                sinceStop.start();
                QTest::mouseClick(m_ui->find<QPushButton>("scanUrlsTab", "stopButton"), Qt::LeftButton);
            }
        });
        watcher.start();
        scan(list);
        // -1 means that Stop was never clicked. The check below then fails and prints -1 instead
        // of passing on a run that ended by itself.
        const qint64 stoppedAfterMs = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        watcher.stop();

        QVERIFY2(stoppedAfterMs >= 0 && stoppedAfterMs < 1000, qPrintable(QString::number(stoppedAfterMs)));
        QCOMPARE(linesOf(urlsResultBox()), addresses("10.0.0.1 10.0.0.2"));
        QVERIFY(!m_server.targets().mid(before).contains("/after"));
        QCOMPARE(urlTab(m_ui->window()), kIdle);
        // A stopped run ends with the ordinary finish message, counting what was listed up to
        // then.
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(2)});
    }
};

QUILLON_GUI_TEST_MAIN(TestUrlTab)
#include "tst_UrlTab.moc"
