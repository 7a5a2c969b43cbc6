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

struct TabState
{
    bool scan;
    bool stop;
    bool browse;
    bool moving;

    bool operator==(const TabState&) const = default;
};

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

TabState UrlTab(const QWidget& window)
{
    const auto enabled = [&](const char* role) {
        return FindControl<QPushButton>(window, "scanUrlsTab", role)->isEnabled();
    };
    return {enabled("scanButton"), enabled("stopButton"), enabled("browseButton"),
            IsMoving(FindControl<QProgressBar>(window, "scanUrlsTab", "activityBar"))};
}

constexpr TabState kIdle{true, false, true, false};
constexpr TabState kRunning{false, true, false, true};

// A socket file: it exists, but no file can be opened on it.
bool MakeSocketFile(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (std::size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd); // the socket file stays behind
    return bound;
}

} // namespace

class TestUrlTab : public QObject
{
    Q_OBJECT

private:
    TestHttpServer m_server;
    std::unique_ptr<WindowFixture> m_ui;

    // The controls the tests use, by tab and role.
    QPushButton* UrlsBrowseButton() const { return m_ui->Find<QPushButton>("scanUrlsTab", "browseButton"); }
    QPushButton* UrlsClearButton() const { return m_ui->Find<QPushButton>("scanUrlsTab", "clearButton"); }
    QLineEdit* UrlsPathEdit() const { return m_ui->Find<QLineEdit>("scanUrlsTab", "pathEdit"); }
    ResultBox* UrlsResultBox() const { return m_ui->Find<ResultBox>("scanUrlsTab", "resultBox"); }

    // The server's address of target, as the bytes of a list line.
    QByteArray Url(const char* target) const { return m_server.Url(QLatin1String(target)).toLatin1(); }

    QString List(const QByteArray& content)
    {
        m_ui->Folder().WriteFile(QStringLiteral("urls.txt"), content);
        return m_ui->Folder().Path(QStringLiteral("urls.txt"));
    }

    void Scan(const QString& listPath)
    {
        UrlsPathEdit()->setText(listPath);
        QTest::mouseClick(m_ui->Find<QPushButton>("scanUrlsTab", "scanButton"), Qt::LeftButton);
        QVERIFY(m_ui->WaitForRunEnd("scanUrlsTab"));
    }

private slots:
    void initTestCase()
    {
        ClearProxyEnvironment();
        InitNetwork();
        m_server.Route("/one", TestHttpServer::Page("<p>10.0.0.1 and 10.0.0.2</p>"));
        m_server.Route("/two", TestHttpServer::Page("10.0.0.2\n10.0.0.3\n10.0.0.1"));
        m_server.Route("/slow", TestHttpServer::Stall("10.0.0.98 and more to come"));
        m_server.Route("/after", TestHttpServer::Page("10.0.0.97"));
    }

    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        QVERIFY(m_ui->Show());
        m_ui->ShowTab("scanUrlsTab");
    }

    void cleanup() { m_ui.reset(); }

    void listRun()
    {
        const QString list =
            List("\r\n   " + Url("/one") + "  \r\n\t" + Url("/two") + "\n\n \t \n" + Url("/one") + "\r\n");
        const qsizetype before = m_server.Targets().size();
        QList<TabState> during;
        QList<bool> clearDuring;
        QTimer watcher;
        watcher.setInterval(1);
        connect(&watcher, &QTimer::timeout, this, [&]() {
            if (!m_ui->Messages().Texts().isEmpty())
                return; // the run has finished
            during.append(UrlTab(m_ui->Window()));
            clearDuring.append(UrlsClearButton()->isEnabled());
        });
        watcher.start();
        Scan(list);
        watcher.stop();

        // Each address once, at its first finding, across the pages.
        QCOMPARE(LinesOf(UrlsResultBox()), Addresses("10.0.0.1 10.0.0.2 10.0.0.3"));
        QCOMPARE(m_server.Targets().mid(before), (QList<QByteArray>{"/one", "/two", "/one"}));
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(3)});
        QCOMPARE(m_ui->Messages().Messages().first().icon, MessageIcon::Information);
        QVERIFY(!during.isEmpty());
        for (const TabState& state : during)
            QCOMPARE(state, kRunning);
        // The result buttons keep their state until the run ends.
        QVERIFY(!clearDuring.contains(true));
        QCOMPARE(UrlTab(m_ui->Window()), kIdle);
        for (QPushButton* b : {m_ui->Find<QPushButton>("scanUrlsTab", "selectAllButton"),
                               m_ui->Find<QPushButton>("scanUrlsTab", "exportButton"),
                               m_ui->Find<QPushButton>("scanUrlsTab", "clipboardButton"), UrlsClearButton()})
            QVERIFY(b->isEnabled());
        QCOMPARE(UrlsPathEdit()->text(), list);
    }

    void chooserPutsTheListIntoThePathBox()
    {
        const QString list = List(Url("/one"));
        UrlsPathEdit()->setText(QStringLiteral("before"));
        QCOMPARE(AnswerFileDialog(UrlsBrowseButton(), list, DialogAnswer::Accept),
                 QStringLiteral("Select List of URLs"));
        QCOMPARE(UrlsPathEdit()->text(), list);
        // Choosing starts no run.
        QCOMPARE(UrlsResultBox()->Count(), 0);
        QVERIFY(m_ui->Messages().Messages().isEmpty());

        UrlsPathEdit()->setText(QStringLiteral("before"));
        AnswerFileDialog(UrlsBrowseButton(), list, DialogAnswer::Cancel);
        QCOMPARE(UrlsPathEdit()->text(), QStringLiteral("before"));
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
        Scan(List(Url("/one")));
        QCOMPARE(LinesOf(UrlsResultBox()), Addresses("10.0.0.1 10.0.0.2"));
        m_ui->Messages().Clear();

        const QString path = m_ui->Folder().Path(QStringLiteral("list-") + kind + QStringLiteral(".txt"));
        if (kind == QStringLiteral("pipe"))
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else
            QVERIFY(MakeSocketFile(path));
        const QString readerError = LoadFromFile(path).error;
        QVERIFY(readerError.contains(path));
        const int connections = m_server.Connections();
        Scan(path);

        QCOMPARE(m_ui->Messages().Texts(), QStringList{errorReportText(readerError)});
        QCOMPARE(m_ui->Messages().Messages().first().icon, MessageIcon::Error);
        QVERIFY(m_ui->Messages().Messages().first().onUiThread);
        QCOMPARE(UrlTab(m_ui->Window()), kIdle);
        QCOMPARE(LinesOf(UrlsResultBox()), Addresses("10.0.0.1 10.0.0.2"));
        QVERIFY(UrlsClearButton()->isEnabled());
        QCOMPARE(m_server.Connections(), connections);
    }

    // Stop abandons the stalled fetch long before the server would be given
    // up (3 s), lists nothing the stalled page sent and fetches no later URL.
    void stopDuringAStalledPage()
    {
        const QString list = List(Url("/one") + "\n" + Url("/slow") + "\n" + Url("/after") + "\n");
        const qsizetype before = m_server.Targets().size();
        QElapsedTimer sinceSlow;
        QElapsedTimer sinceStop;
        QTimer watcher;
        watcher.setInterval(5);
        connect(&watcher, &QTimer::timeout, this, [&]() {
            if (sinceStop.isValid() || !m_server.Targets().mid(before).contains("/slow"))
                return;
            if (!sinceSlow.isValid())
                sinceSlow.start();
            // The page's first bytes have had time to arrive: the user clicks Stop.
            if (sinceSlow.elapsed() >= 100) {
                sinceStop.start();
                QTest::mouseClick(m_ui->Find<QPushButton>("scanUrlsTab", "stopButton"), Qt::LeftButton);
            }
        });
        watcher.start();
        Scan(list);
        const qint64 stoppedAfterMs = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        watcher.stop();

        QVERIFY2(stoppedAfterMs >= 0 && stoppedAfterMs < 1000, qPrintable(QString::number(stoppedAfterMs)));
        QCOMPARE(LinesOf(UrlsResultBox()), Addresses("10.0.0.1 10.0.0.2"));
        QVERIFY(!m_server.Targets().mid(before).contains("/after"));
        QCOMPARE(UrlTab(m_ui->Window()), kIdle);
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(2)});
    }
};

QUILLON_GUI_TEST_MAIN(TestUrlTab)
#include "tst_UrlTab.moc"
