// quillon-cli's exit status, as grep's: 0 when an address was listed, 1 when
// none was, 2 for a usage error, an input that could not be used or output
// that could not be written; and -q, which prints nothing and ends at the
// first address.

#include "tests/support/CliProcess.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/TestHttpServer.h"

#include <QProcess>
#include <QTest>

// Runs the built command-line program as a child process, one run for each table row, and compares
// its exit code with the row's. The setup step writes the input files and registers the web pages
// once, before any row runs. Rows name those files by placeholders, which expand() turns into real
// paths just before the process starts. The first test closes standard input, so a run sees its
// end; the second leaves it open, so a run can finish only by stopping early.
class TestCliStatus : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;
    // Its address is written into the URL lists during setup, so it has to live as long as the
    // rows that fetch them.
    TestHttpServer m_server;

    // {found}, {none}, {missing}, {folder}, {urls}, {urls-none} in args name
    // the fixtures below.
    QStringList expand(QStringList args) const
    {
        // The list is a copy, so the caller's arguments keep their placeholders. The order of the
        // replacements does not matter: the closing brace keeps {urls} from matching inside
        // {urls-none}.
        for (QString& arg : args) {
            arg.replace(QStringLiteral("{found}"), m_dir.filePath(QStringLiteral("found.log")));
            arg.replace(QStringLiteral("{none}"), m_dir.filePath(QStringLiteral("none.log")));
            // Setup never creates missing.log, which is what makes this path an unusable input.
            // Adding a fixture of that name would break the rows that expect 2.
            arg.replace(QStringLiteral("{missing}"), m_dir.filePath(QStringLiteral("missing.log")));
            arg.replace(QStringLiteral("{folder}"), m_dir.filePath(QStringLiteral("logs")));
            arg.replace(QStringLiteral("{urls}"), m_dir.filePath(QStringLiteral("urls.txt")));
            arg.replace(QStringLiteral("{urls-none}"), m_dir.filePath(QStringLiteral("urls-none.txt")));
        }
        return args;
    }

private slots:
    void initTestCase()
    {
        m_server.route("/found", TestHttpServer::page("host 192.0.2.1"));
        m_server.route("/none", TestHttpServer::page("no address here"));
        m_dir.write(QStringLiteral("found.log"), "from 10.0.0.1 and 192.0.2.7\n");
        // A near miss: three numbers with dots look like the start of an address but lack the
        // fourth.
        m_dir.write(QStringLiteral("none.log"), "nothing here, 1.2.3 is no address\n");
        // If this check fails, Qt Test runs none of the test functions, so no row is judged on
        // half-made fixtures.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("logs")));
        m_dir.write(QStringLiteral("logs/a.log"), "10.0.0.1\n");
        // The page without an address comes first. A run has to go on to the second URL to earn
        // status 0; judged by the first page alone it would end with 1.
        m_dir.write(QStringLiteral("urls.txt"), m_server.url(QStringLiteral("/none")).toUtf8() + "\n"
                                                    + m_server.url(QStringLiteral("/found")).toUtf8() + "\n");
        m_dir.write(QStringLiteral("urls-none.txt"), m_server.url(QStringLiteral("/none")).toUtf8() + "\n");
    }

    void statusAsGrep_data()
    {
        // The order and types of these columns must match the values streamed by both row() and
        // full() below.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("outputToFullDisk");
        QTest::addColumn<int>("status");

        const auto row = [](const char* name, const QStringList& args, const QByteArray& input, int status) {
            QTest::newRow(name) << args << input << false << status;
        };
        const QString file = QStringLiteral("file");
        row("file: found", {file, QStringLiteral("{found}")}, {}, 0);
        row("file: nothing found", {file, QStringLiteral("{none}")}, {}, 1);
        row("file: all excluded", {file, QStringLiteral("{found}"), QStringLiteral("--exclude"), QStringLiteral("*")},
            {}, 1);
        row("file: --only keeps none",
            {file, QStringLiteral("{found}"), QStringLiteral("--only"), QStringLiteral("@loopback")}, {}, 1);
        row("file: --count found", {file, QStringLiteral("{found}"), QStringLiteral("--count")}, {}, 0);
        row("file: --count nothing", {file, QStringLiteral("{none}"), QStringLiteral("--count")}, {}, 1);
        row("file: standard input found", {file, QStringLiteral("-")}, "1.2.3.4\n", 0);
        row("file: empty standard input", {file, QStringLiteral("-")}, {}, 1);
        row("file: missing", {file, QStringLiteral("{missing}")}, {}, 2);
        // Without -q an unusable input decides the status even though the other file has
        // addresses: 2, not 0. The -q row with the same two files expects the opposite.
        row("file: missing beside a find", {file, QStringLiteral("{found}"), QStringLiteral("{missing}")}, {}, 2);
        row("file: a folder", {file, QStringLiteral("{folder}")}, {}, 2);
        row("text: found", {QStringLiteral("text")}, "at 1.2.3.4", 0);
        row("text: nothing", {QStringLiteral("text")}, "none", 1);
        row("text --count: nothing", {QStringLiteral("text"), QStringLiteral("--count")}, "none", 1);
        row("folder: found", {QStringLiteral("folder"), QStringLiteral("{folder}")}, {}, 0);
        // The folder holds only a.log, so no file is read. That counts as nothing found, not as an
        // error.
        row("folder: mask matches nothing",
            {QStringLiteral("folder"), QStringLiteral("{folder}"), QStringLiteral("--mask"), QStringLiteral("*.txt")},
            {}, 1);
        row("folder: missing", {QStringLiteral("folder"), QStringLiteral("{missing}")}, {}, 2);
        row("urls: found", {QStringLiteral("urls"), QStringLiteral("{urls}")}, {}, 0);
        row("urls: nothing", {QStringLiteral("urls"), QStringLiteral("{urls-none}")}, {}, 1);
        row("urls: missing list", {QStringLiteral("urls"), QStringLiteral("{missing}")}, {}, 2);
        row("usage: no command", {}, {}, 2);
        row("usage: unknown option", {file, QStringLiteral("{found}"), QStringLiteral("--nope")}, {}, 2);
        row("usage: unknown range name",
            {file, QStringLiteral("{found}"), QStringLiteral("--only"), QStringLiteral("@lan")}, {}, 2);
        // The bracket is never closed, so the mask is invalid. The file itself is readable and has
        // addresses, which leaves the mask as the only cause of the 2.
        row("scan ended by an invalid mask",
            {file, QStringLiteral("{found}"), QStringLiteral("--exclude"), QStringLiteral("[abc")}, {}, 2);
        row("--help", {QStringLiteral("--help")}, {}, 0);
        row("--version", {QStringLiteral("-V")}, {}, 0);
        row("-q: found", {file, QStringLiteral("-q"), QStringLiteral("{found}")}, {}, 0);
        row("-q: nothing", {file, QStringLiteral("--quiet"), QStringLiteral("{none}")}, {}, 1);
        // The missing file is named first, so the run must carry on past the failure to reach the
        // address that makes the status 0.
        row("-q: a find outweighs a missing file",
            {file, QStringLiteral("-q"), QStringLiteral("{missing}"), QStringLiteral("{found}")}, {}, 0);
        // With no find to outweigh it, the missing file's 2 wins over the 1 for an empty result.
        row("-q: missing file, nothing found",
            {file, QStringLiteral("-q"), QStringLiteral("{missing}"), QStringLiteral("{none}")}, {}, 2);
        row("-q --count: found", {file, QStringLiteral("-q"), QStringLiteral("--count"), QStringLiteral("{found}")}, {},
            0);
        row("-q text: found", {QStringLiteral("text"), QStringLiteral("-q")}, "1.2.3.4", 0);
        row("-q folder: found", {QStringLiteral("folder"), QStringLiteral("-q"), QStringLiteral("{folder}")}, {}, 0);
        row("-q urls: found", {QStringLiteral("urls"), QStringLiteral("-q"), QStringLiteral("{urls}")}, {}, 0);
        row("-q urls: nothing", {QStringLiteral("urls"), QStringLiteral("-q"), QStringLiteral("{urls-none}")}, {}, 1);

        // Same as row(), but with standard output sent to a device that refuses every write.
        const auto full = [](const char* name, const QStringList& args, const QByteArray& input, int status) {
            QTest::newRow(name) << args << input << true << status;
        };
        full("full disk: file", {file, QStringLiteral("{found}")}, {}, 2);
        full("full disk: --count", {file, QStringLiteral("{found}"), QStringLiteral("--count")}, {}, 2);
        full("full disk: text", {QStringLiteral("text")}, "1.2.3.4", 2);
        full("full disk: urls", {QStringLiteral("urls"), QStringLiteral("{urls}")}, {}, 2);
        // These last two rows write no results, so the full device cannot fail them and they keep
        // their ordinary statuses, 0 and 1.
        full("full disk: -q writes nothing", {file, QStringLiteral("-q"), QStringLiteral("{found}")}, {}, 0);
        full("full disk: nothing to write", {file, QStringLiteral("{none}")}, {}, 1);
    }

    void statusAsGrep()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(bool, outputToFullDisk);
        QFETCH(int, status);
        args = expand(args);

        QProcess process;
        process.setProcessEnvironment(cliEnvironment());
        // On Linux each write to /dev/full fails with "No space left on device". The redirection
        // has to be set before start(), and it leaves nothing for readAllStandardOutput() to
        // return, so these rows rest on the status and the error text.
        if (outputToFullDisk)
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(QUILLON_CLI_PATH), args);
        QVERIFY(process.waitForStarted());
        process.write(input);
        // Sends end of file once the input is written. Without it, a run that reads standard input
        // and finds nothing would wait for more until the timeout.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        // Checked before the exit code, which means something only if the process did not crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        // Written as QVERIFY2 so that a failure shows what the program printed to standard error.
        QVERIFY2(process.exitCode() == status, err.constData());
        if (args.contains(QStringLiteral("-q")) || args.contains(QStringLiteral("--quiet")))
            QCOMPARE(out, QByteArray());
        // Status 2 picks out the full-device rows in which a write was attempted. The comparison
        // is exact, so any further error output fails the row.
        if (outputToFullDisk && status == 2)
            QCOMPARE(err, QByteArray("quillon-cli: write error: No space left on device\n"));
    }

    // -q ends at the first address: standard input that stays open does not hold it.
    void quietEndsAtTheFirstAddress_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("text") << QStringList{QStringLiteral("text"), QStringLiteral("-q")};
        QTest::newRow("file -") << QStringList{QStringLiteral("file"), QStringLiteral("-"), QStringLiteral("-q")};
        // A count is complete only at the end of the input, yet with --quiet the run must still
        // stop at the first address.
        QTest::newRow("text --count") << QStringList{QStringLiteral("text"), QStringLiteral("--count"),
                                                     QStringLiteral("--quiet")};
    }

    void quietEndsAtTheFirstAddress()
    {
        QFETCH(QStringList, args);
        QProcess process;
        process.setProcessEnvironment(cliEnvironment());
        process.start(QStringLiteral(QUILLON_CLI_PATH), args);
        QVERIFY(process.waitForStarted());
        process.write("no address yet\nthen 10.1.2.3 and more\n");
        // Standard input is never closed: only the find can end the run.
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCliStatus)
#include "tst_CliStatus.moc"
