// quillon-cli urls: the Scan URLs run from a terminal, against a server the
// test starts on 127.0.0.1.

#include "core/input/TextFileReader.h"
#include "tests/TestPaths.h"
#include "tests/support/CliProcess.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TreeFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

} // namespace

// Writes URL lists to a temporary folder, runs the program's urls command on them and compares
// status, standard output and standard error with exact expectations. The pages come from a local
// server whose routes are set once, before the tests, and most lists are built with url() because
// the port is known only at run time. Some tests cover reading the list itself, others the time
// limit for a page and the refusal of bad arguments. Refusals share status 2 with unreadable
// input, so those tests also look at the error text.
class TestCliUrls : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;
    TestHttpServer m_server;

    QByteArray url(const char* target) const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_server.port()) + target;
    }

private slots:
    void initTestCase()
    {
        m_server.route("/a", TestHttpServer::page("hosts 192.0.2.1 and 192.0.2.2"));
        m_server.route("/b", TestHttpServer::page("192.0.2.2, then 198.51.100.7"));
        m_server.route("/trickle", TestHttpServer::trickle("first 192.0.2.9", 50));
    }

    void scansTheList()
    {
        // The list mixes leading blanks, a tab, CRLF ends, an empty line, a line without a scheme
        // and a last line with no line end. Only the two real URLs may yield addresses, and the
        // other lines must cause neither an error message nor a different status.
        const QString list =
            m_dir.write(QStringLiteral("urls.txt"), "  " + url("/a") + "\r\n\r\nno-scheme/b\r\n\t" + url("/b"));
        const CliResult plain = runCli({QStringLiteral("urls"), list});
        QCOMPARE(plain.status, 0);
        QCOMPARE(plain.out, QByteArray("192.0.2.1\n192.0.2.2\n198.51.100.7\n"));
        QCOMPARE(plain.err, QByteArray());

        const CliResult summary = runCli({QStringLiteral("urls"), list, QStringLiteral("--summary")});
        QCOMPARE(summary.status, 0);
        // The summary goes to standard error, so the address list on standard output must stay
        // byte for byte the same.
        QCOMPARE(summary.out, plain.out);
        QCOMPARE(summary.err, QByteArray("Scan finished. 3 IP(s) were found.\n"));
    }

    // A page that trickles for ever is given up after --max-time; what it sent
    // is listed and the next URL is fetched.
    void maxTimeEndsATricklingPage()
    {
        // The endless page sits between two ordinary ones. Its address must appear after those of
        // /a and before the new one from /b, which shows both that partial text is kept and that
        // the run goes on.
        const QString list =
            m_dir.write(QStringLiteral("trickle.txt"), url("/a") + "\n" + url("/trickle") + "\n" + url("/b"));
        QElapsedTimer timer;
        timer.start();
        const CliResult result =
            runCli({QStringLiteral("urls"), list, QStringLiteral("--max-time"), QStringLiteral("1.5")});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QByteArray("192.0.2.1\n192.0.2.2\n192.0.2.9\n198.51.100.7\n"));
        QCOMPARE(result.err, QByteArray());
        // A lower bound only: it shows that the page was given its full 1.5 seconds rather than
        // dropped early. The time also includes starting the process.
        QVERIFY2(timer.elapsed() >= 1500, QByteArray::number(timer.elapsed()).constData());
    }

    void maxTimeMustBeAPositiveNumber_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("problem");
        const QByteArray needs = "--max-time needs a number of seconds above 0 and at most 1000000";
        // An empty list leaves --max-time as the last argument, with no value after it.
        QTest::newRow("missing") << QStringList{} << needs;
        // Covers both ends of the range, with 0 and 1000001 just outside it, and forms such as
        // nan, inf and 1e300 that a number parser may accept but the range must refuse.
        for (const char* bad : {"0", "-1", "0.0", "abc", "", "1s", "nan", "inf", "1000001", "1e300"})
            QTest::newRow(bad) << QStringList{QString::fromLatin1(bad)} << needs;
    }

    void maxTimeMustBeAPositiveNumber()
    {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, problem);
        const QString list = m_dir.write(QStringLiteral("one.txt"), url("/a"));
        // Taken before the run and compared afterwards: a bad value must be refused before
        // anything is fetched. The list is valid, so the option is the only thing wrong.
        const int connections = m_server.connections();
        const CliResult result =
            runCli(QStringList{QStringLiteral("urls"), list, QStringLiteral("--max-time")} + values);
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.startsWith(QByteArray("quillon-cli: " + problem + "\n")), result.err.constData());
        QVERIFY2(isUsageError(result), result.err.constData());
        QVERIFY(result.out.isEmpty());
        QCOMPARE(m_server.connections(), connections);
    }

    void maxTimeAcceptsFractionsAndTheLargest_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("fraction") << QStringLiteral("0.25");
        // A tenth of a millisecond, which would become 0 if cut to whole milliseconds, must still
        // count as above 0.
        QTest::newRow("tiny") << QStringLiteral("0.0001");
        // The limit itself is allowed. It equals 1,000,000,000 milliseconds, which still fits a
        // signed 32-bit integer.
        QTest::newRow("largest") << QStringLiteral("1000000");
    }

    void maxTimeAcceptsFractionsAndTheLargest()
    {
        QFETCH(QString, value);
        const QString list = m_dir.write(QStringLiteral("one.txt"), url("/a"));
        const CliResult result = runCli({QStringLiteral("urls"), list, QStringLiteral("--max-time"), value});
        // A run, whether the page came in time (0) or not (1, nothing listed).
        QVERIFY2(result.status == 0 || result.status == 1, QByteArray::number(result.status).constData());
        QCOMPARE(result.err, QByteArray());
    }

    // The value 5 is valid and the file is readable, so the refusal can come only from using the
    // option with another command.
    void maxTimeBelongsToUrlLists()
    {
        const QString file = m_dir.write(QStringLiteral("plain.txt"), "10.1.1.1");
        const CliResult result =
            runCli({QStringLiteral("file"), file, QStringLiteral("--max-time"), QStringLiteral("5")});
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.startsWith("quillon-cli: --max-time applies to the urls command only\n"),
                 result.err.constData());
        QVERIFY(result.out.isEmpty());
    }

    void missingListIsUnusableInput()
    {
        const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));
        const CliResult result = runCli({QStringLiteral("urls"), missing});
        QCOMPARE(result.status, 2);
        QCOMPARE(result.err, "quillon-cli: " + QFile::encodeName(missing) + ": File does not exist!\n");
        QVERIFY(result.out.isEmpty());
    }

    // A named pipe exists but is no regular file, and with no writer an ordinary open for reading
    // would block. The run must report an error instead of hanging.
    void unreadableListShowsTheReadersMessage()
    {
        const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const CliResult result = runCli({QStringLiteral("urls"), fifo});
        QCOMPARE(result.status, 2);
        // The expected text comes from calling the reader on the same path here, so the test holds
        // the program to passing on that message unchanged, whatever its wording.
        QCOMPARE(QString::fromLocal8Bit(result.err),
                 QStringLiteral("quillon-cli: ") + loadFromFile(fifo).error + QLatin1Char('\n'));
        QVERIFY(result.out.isEmpty());
    }

    void sparseListIsReadToItsText_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("no mark") << QByteArray();
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF");
    }
    void sparseListIsReadToItsText()
    {
        // The constant holds the reason why memory cannot be limited on this build, or null when
        // it can. Without the limit the test would not show how much memory reading takes.
        if (kNoAddressSpaceLimit)
            QSKIP(kNoAddressSpaceLimit);
        // One URL, then 64 GB that the file system does not store: the list
        // is read to its text, in far less memory than the file's size.
        QFETCH(QByteArray, mark);
        const TreeFixture tree(QFile::encodeName(m_dir.path()));
        // The size is 68,719,476,736 bytes. The shift is done in qint64 because 64 << 30 does not
        // fit an int.
        tree.sparseFile("sparse-urls.txt", mark + url("/a") + "\r\n", qint64(64) << 30);
        // The run gets 192 MiB of address space, about 341 times less than the file's size, so
        // loading or mapping the whole file would fail.
        const CliResult result =
            runCli({QStringLiteral("urls"), m_dir.filePath(QStringLiteral("sparse-urls.txt"))}, {}, rlim_t(192) << 20);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QByteArray("192.0.2.1\n192.0.2.2\n"));
    }

    // The byte E9 followed by a dot is not valid UTF-8, so the name may not survive a trip through
    // QString. Path and arguments therefore stay raw bytes from creation to removal.
    void listWhoseNameIsNoUtf8()
    {
        const TreeFixture tree(QFile::encodeName(m_dir.path()));
        tree.file("urls\xE9.txt", url("/b"));
        // The guard removes the file even when a failed comparison returns early. It is declared
        // after tree, so it runs while tree still exists.
        const auto cleanUp = qScopeGuard([&] { ::unlink(tree.path("urls\xE9.txt").constData()); });
        const CliResult result = runCliWithBytes({"urls", tree.path("urls\xE9.txt")});
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QByteArray("192.0.2.2\n198.51.100.7\n"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no list") << QStringList{QStringLiteral("urls")};
        QTest::newRow("two lists") << QStringList{QStringLiteral("urls"), QStringLiteral("a"), QStringLiteral("b")};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const CliResult result = runCli(arguments);
        QCOMPARE(result.status, 2);
        // A list that cannot be opened also ends with 2, so the status alone would not prove that
        // the number of arguments was refused.
        QVERIFY2(isUsageError(result), result.err.constData());
    }
};

// Creates a QCoreApplication rather than a GUI one, so the tests need no display.
QTEST_GUILESS_MAIN(TestCliUrls)
#include "tst_CliUrls.moc"
