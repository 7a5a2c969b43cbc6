// Where quillon-cli's output goes: a reader that leaves, a full disk, output
// written line by line, and warnings in their place among the lines.

#include "cli/StdoutResultList.h"
#include "tests/TestPaths.h"
#include "tests/support/CliProcess.h"
#include "tests/support/Compress.h"
#include "tests/support/FixtureFolder.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Starts quillon-cli with standard input, output and error on the given
// descriptors; its process id, or 0.
pid_t spawnCli(const QStringList& args, int in, int out, int err)
{
    // This list owns the bytes that argv points into, so it has to outlive the posix_spawn call.
    // Looping over it by reference matters: data() makes each element writable in place, and a
    // copy would die at the end of its iteration.
    QList<QByteArray> bytes{QByteArrayLiteral(QUILLON_CLI_PATH)};
    for (const QString& arg : args)
        bytes.append(arg.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& arg : bytes)
        argv.push_back(arg.data());
    // posix_spawn takes no argument count; the null pointer is what ends the list.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates on 0, 1 and 2 do not carry close-on-exec, so descriptors the caller opened
    // with O_CLOEXEC disappear in the program while these three stay.
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    // The test ignores SIGPIPE for its own writes; the program starts as a shell would start it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // An ignored signal stays ignored across exec. Without this set and the POSIX_SPAWN_SETSIGDEF
    // flag, the program would inherit SIG_IGN, and the test would not see how it behaves under the
    // default action.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno, and pid has a meaning only
    // when that number is 0.
    return spawned == 0 ? pid : 0;
}

// Waits up to ms for pid to end: its exit status, -1 when it did not end
// normally, -2 when it had not ended by then (it is killed).
int waitCli(pid_t pid, int ms)
{
    int status = 0;
    const QDeadlineTimer deadline(ms);
    // With WNOHANG, waitpid gives 0 as long as the child runs, so this polls every 5 ms until the
    // child is reaped or the deadline passes. After SIGKILL the second, blocking waitpid collects
    // the child, so no zombie stays behind.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -2;
        }
        QThread::msleep(5);
    }
    // Death by a signal gives -1, so a program ended by SIGPIPE cannot be mistaken for one that
    // exited with status 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One line from fd, or what came before the wait of ms was over.
QByteArray readLine(int fd, int ms)
{
    QByteArray line;
    const QDeadlineTimer deadline(ms);
    char c = 0;
    // Reading a byte at a time leaves whatever follows the newline in the pipe. The deadline
    // covers the whole line, not each byte.
    while (!line.endsWith('\n') && !deadline.hasExpired()) {
        pollfd ready{fd, POLLIN, 0};
        // The wait is kept at 1 ms or more, whatever time remains. poll also reports a closed pipe
        // as ready; read then returns 0 and the loop ends with what has come so far.
        if (::poll(&ready, 1, int(qMax<qint64>(1, deadline.remainingTime()))) != 1 || ::read(fd, &c, 1) != 1)
            break;
        line += c;
    }
    return line;
}

// Reads what the process prints until it holds expected, or the wait is over.
QByteArray readUntil(QProcess& process, const QByteArray& expected, int ms)
{
    QByteArray out;
    const QDeadlineTimer deadline(ms);
    // The result may hold more than expected, since output is appended in whatever pieces arrive.
    // Callers compare it exactly, so extra lines in the same piece make the comparison fail.
    while (!out.contains(expected) && !deadline.hasExpired() && process.state() == QProcess::Running) {
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        out += process.readAllStandardOutput();
    }
    return out;
}

} // namespace

// Qt Test calls each _data slot first and then runs the slot of the same name once per row, so the
// column names and types given there must match the QFETCH lines.
class TestCliOutput : public QObject
{
    Q_OBJECT

private:
    // Shared by all the tests in the class, so each uses file names of its own; files of one test
    // are still there when a later one runs.
    FixtureFolder m_dir;

private slots:
    // The signal disposition belongs to the whole process, so setting it once here also covers the
    // writer thread. Under the default action, the first write to a closed pipe would kill the
    // test itself.
    void initTestCase()
    {
        // The endless writer below sees the program's end as a failed write.
        std::signal(SIGPIPE, SIG_IGN);
    }

    void endlessInputEndsOnceTheReaderHasGone_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("readsALine"); // false: the reader leaves before anything comes
        QTest::newRow("text") << QStringList{QStringLiteral("text")} << true;
        QTest::newRow("text --summary") << QStringList{QStringLiteral("text"), QStringLiteral("--summary")} << true;
        QTest::newRow("file -") << QStringList{QStringLiteral("file"), QStringLiteral("-")} << true;
        QTest::newRow("file -, line-buffered")
            << QStringList{QStringLiteral("file"), QStringLiteral("-"), QStringLiteral("--line-buffered")} << true;
        // Counts are final only when the input ends, and this input does not end, so waiting for a
        // first line here would only run into the timeout.
        QTest::newRow("text --count") << QStringList{QStringLiteral("text"), QStringLiteral("--count")} << false;
        QTest::newRow("file - --count") << QStringList{QStringLiteral("file"), QStringLiteral("-"),
                                                       QStringLiteral("--count")}
                                        << false;
    }
    void endlessInputEndsOnceTheReaderHasGone()
    {
        // As `yes 1.2.3.4 | quillon-cli ... | head -n 1`: after the first line
        // there is nothing new to write, so no write can fail.
        QFETCH(QStringList, args);
        QFETCH(bool, readsALine);
        int in[2];
        int out[2];
        // O_CLOEXEC keeps the test's ends out of the program. If it inherited out[0], its output
        // pipe would still have a reader after the test closed its own copy, and the departure
        // under test would not happen.
        QVERIFY(::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0);
        const QString errPath = m_dir.filePath(QStringLiteral("endless.err"));
        const int err = ::open(QFile::encodeName(errPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(err >= 0);
        // Once the program has its copies, the test closes its own. With in[0] still open here the
        // writer would block on a full pipe instead of failing when the program ends; with out[1]
        // open, readLine would not see an early end of output.
        const pid_t pid = spawnCli(args, in[0], out[1], err);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err);
        QVERIFY(pid > 0);

        // Written by this thread and read by the writer, hence atomic.
        std::atomic<bool> writing{true};
        std::thread writer([&] {
            QByteArray lines;
            // Each line is 8 bytes, so the loop stops at 8192 lines, exactly 65536 bytes, and each
            // chunk ends on a whole line.
            while (lines.size() < (1 << 16))
                lines += "1.2.3.4\n";
            // Ends when the program has ended (its end of the pipe closes).
            while (writing && ::write(in[1], lines.constData(), std::size_t(lines.size())) > 0) {
            }
        });
        // Rows that read nothing get the expected text themselves, so the comparison below holds
        // for them and only the exit is tested.
        const QByteArray first = readsALine ? readLine(out[0], 20000) : QByteArray("1.2.3.4\n");
        ::close(out[0]);
        // A bound for a hang, not a timing: the run must end at all.
        const int status = waitCli(pid, 20000);
        // waitCli has seen the program end or has killed it, so the pipe's read end is closed and
        // a blocked write fails. That lets join return.
        writing = false;
        ::close(in[1]);
        writer.join();
        // The checks wait until after the join because a failing QCOMPARE returns from the
        // function, and destroying a std::thread that is still joinable terminates the process.
        QCOMPARE(first, QByteArray("1.2.3.4\n"));
        QVERIFY2(status != -2, "the run went on after its output's reader had gone");
        QCOMPARE(status, 2);
        QFile errors(errPath);
        QVERIFY(errors.open(QIODevice::ReadOnly));
        QCOMPARE(errors.readAll(), QByteArray()); // nobody is left to tell
    }

    void pipeInputShowsEachAddressAtOnce_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("file -") << QStringList{QStringLiteral("file"), QStringLiteral("-")};
        QTest::newRow("file -, line-buffered")
            << QStringList{QStringLiteral("file"), QStringLiteral("-"), QStringLiteral("--line-buffered")};
        QTest::newRow("text, line-buffered") << QStringList{QStringLiteral("text"), QStringLiteral("--line-buffered")};
    }
    void pipeInputShowsEachAddressAtOnce()
    {
        // Standard input stays open while the first address is awaited.
        QFETCH(QStringList, args);
        QProcess process;
        process.setProcessEnvironment(cliEnvironment());
        process.start(QStringLiteral(QUILLON_CLI_PATH), args);
        QVERIFY(process.waitForStarted());
        process.write("first 1.2.3.4 then\n");
        QCOMPARE(readUntil(process, "1.2.3.4\n", 20000), QByteArray("1.2.3.4\n"));
        // Still running with its input open, the program must have printed the address before the
        // end of input, not because of it.
        QCOMPARE(process.state(), QProcess::Running);
        process.write("5.6.7.8 1.2.3.4\n");
        QCOMPARE(readUntil(process, "5.6.7.8\n", 20000), QByteArray("5.6.7.8\n"));
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void lineBufferedListWritesEachLineAtOnce_data()
    {
        QTest::addColumn<bool>("lineBuffered");
        QTest::addColumn<QByteArray>("written"); // before the list is flushed
        QTest::newRow("line-buffered") << true << QByteArray("1.2.3.4\n5.6.7.8\n");
        QTest::newRow("a buffer at a time") << false << QByteArray();
    }
    void lineBufferedListWritesEachLineAtOnce()
    {
        QFETCH(bool, lineBuffered);
        QFETCH(QByteArray, written);
        std::FILE* out = std::tmpfile();
        QVERIFY(out);
        {
            // The inner block destroys the list before fclose, so the list does not outlive the
            // stream it was given.
            StdoutResultList list(out, StopToken(), lineBuffered);
            list.add("1.2.3.4");
            QVERIFY(list.addIfMissing("5.6.7.8", std::nullopt));
            char bytes[64];
            // pread asks the file itself, past the stdio buffer, and does not move the offset that
            // the stream's own writes use. Both lines together take 16 bytes, well within the 64.
            const ssize_t n = ::pread(::fileno(out), bytes, sizeof bytes, 0);
            // A negative length would make QByteArray look for a terminating zero in the buffer,
            // so -1 from pread is raised to 0.
            QCOMPARE(QByteArray(bytes, qsizetype(qMax<ssize_t>(n, 0))), written);
        }
        std::fclose(out);
    }

    void lineBufferedIsAnOptionOfEveryScan_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("out");
        const QString file = m_dir.write(QStringLiteral("lines.txt"), "a 10.0.0.1\nb 10.0.0.2\n");
        const QString list = m_dir.write(QStringLiteral("urls.txt"), "");
        QTest::newRow("file") << QStringList{QStringLiteral("file"), file} << QByteArray("10.0.0.1\n10.0.0.2\n");
        QTest::newRow("file --count") << QStringList{QStringLiteral("file"), file, QStringLiteral("--count")}
                                      << QByteArray("10.0.0.1\t1\n10.0.0.2\t1\n");
        // The mask is needed because the folder also holds urls.txt and files of other tests.
        QTest::newRow("folder") << QStringList{QStringLiteral("folder"), m_dir.path(), QStringLiteral("--mask"),
                                               QStringLiteral("lines.txt")}
                                << QByteArray("10.0.0.1\n10.0.0.2\n");
        QTest::newRow("text") << QStringList{QStringLiteral("text")} << QByteArray();
        QTest::newRow("urls") << QStringList{QStringLiteral("urls"), list} << QByteArray();
    }
    void lineBufferedIsAnOptionOfEveryScan()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, out);
        const CliResult r = runCli(args << QStringLiteral("--line-buffered"));
        QCOMPARE(r.err, QByteArray());
        // A run that lists nothing exits with 1, as in the rows with empty input; one that lists
        // an address exits with 0.
        QCOMPARE(r.status, out.isEmpty() ? 1 : 0);
        QCOMPARE(r.out, out);
    }

    void fullDiskIsNamed_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        const QString file = m_dir.write(QStringLiteral("full.txt"), "10.0.0.1 10.0.0.2\n");
        QTest::newRow("file") << QStringList{QStringLiteral("file"), file} << QByteArray();
        QTest::newRow("file --count") << QStringList{QStringLiteral("file"), file, QStringLiteral("--count")}
                                      << QByteArray();
        QTest::newRow("file --line-buffered")
            << QStringList{QStringLiteral("file"), file, QStringLiteral("--line-buffered")} << QByteArray();
        QTest::newRow("text") << QStringList{QStringLiteral("text")} << QByteArray("10.0.0.3\n");
        QTest::newRow("text --summary") << QStringList{QStringLiteral("text"), QStringLiteral("--summary")}
                                        << QByteArray("10.0.0.3\n");
        QTest::newRow("file --summary") << QStringList{QStringLiteral("file"), file, QStringLiteral("--summary")}
                                        << QByteArray();
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << QByteArray();
    }
    void fullDiskIsNamed()
    {
        // grep's habit: the system's reason, and the status of an output failure.
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        // Writes to /dev/full fail with ENOSPC, which imitates a full disk without filling one.
        // The device does not exist on every system.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        QProcess process;
        process.setProcessEnvironment(cliEnvironment());
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(QUILLON_CLI_PATH), args);
        QVERIFY(process.waitForStarted());
        process.write(input);
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // The comparison is exact, so the error must be reported once, even where output is
        // written line by line and more than one write could fail.
        QCOMPARE(process.readAllStandardError(),
                 QByteArray("quillon-cli: write error: ") + std::strerror(ENOSPC) + '\n');
        QCOMPARE(process.exitCode(), 2);
    }

    void warningsKeepTheirPlaceAmongTheLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named"); // the input the warning is about
        const QString first = m_dir.write(QStringLiteral("first.txt"), "1.1.1.1\n");
        // The address differs from the one in first.txt because a list shows an address once; the
        // same one again would leave no line after the warning.
        const QString last = m_dir.write(QStringLiteral("last.txt"), "3.3.3.3\n");
        const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));
        QTest::newRow("a missing file") << QStringList{QStringLiteral("file"), first, missing, last} << missing;
        for (const char* name : {"d0", "d1", "d2"})
            QVERIFY(QDir(m_dir.path()).mkpath(QString::fromLatin1(name)));
        m_dir.write(QStringLiteral("d0/a.txt"), "1.1.1.1\n");
        // The length is given because the last byte is zero: a QByteArray built from the bare
        // literal would stop before it.
        const QString damaged = m_dir.write(QStringLiteral("d1/b.gz"), QByteArray("\x1f\x8b\x08\x00", 4));
        m_dir.write(QStringLiteral("d2/c.txt"), "3.3.3.3\n");
        const QString gone = m_dir.filePath(QStringLiteral("gone"));
        QTest::newRow("a missing folder") << QStringList{QStringLiteral("folder"), m_dir.filePath(QStringLiteral("d0")),
                                                         gone, m_dir.filePath(QStringLiteral("d2"))}
                                          << gone;
        QTest::newRow("damaged content in a folder")
            << QStringList{QStringLiteral("folder"), QStringLiteral("-z"), m_dir.filePath(QStringLiteral("d0")),
                           m_dir.filePath(QStringLiteral("d1")), m_dir.filePath(QStringLiteral("d2"))}
            << damaged;
    }
    void warningsKeepTheirPlaceAmongTheLines()
    {
        // Standard output and error into one file, as `2>&1` makes them: the
        // warning about the second input after the first input's addresses.
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        QProcess process;
        process.setProcessEnvironment(cliEnvironment());
        // Both channels share one pipe, so the bytes arrive in the order they were written.
        // Addresses still held in a buffer when the warning is written would come after it and
        // fail the test.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(QUILLON_CLI_PATH), args);
        QVERIFY(process.waitForStarted());
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(20000));
        const QStringList lines = QString::fromUtf8(process.readAll()).split(QLatin1Char('\n'));
        // Three lines, each ending in a newline, split into four parts with the last one empty. A
        // second warning or a repeated address would make five.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("1.1.1.1"));
        QVERIFY2(lines[1].startsWith(QStringLiteral("quillon-cli: ") + named + QLatin1Char(':')), qPrintable(lines[1]));
        QCOMPARE(lines[2], QStringLiteral("3.3.3.3"));
        QCOMPARE(lines[3], QString());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_CliOutput.moc"
