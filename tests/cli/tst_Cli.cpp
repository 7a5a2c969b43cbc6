// The command-line front end, run as a real process.

#include "tests/TestPaths.h"
#include "tests/support/CliProcess.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/TreeFixture.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

// Reads what the process has printed until it holds expected, or the wait
// is over; what it holds then.
QByteArray readUntil(QProcess& process, const QByteArray& expected, QByteArray& out)
{
    // One limit for the whole call, however many pieces the output arrives in. The loop also ends
    // when the process does.
    QDeadlineTimer deadline(30000);
    while (!out.contains(expected) && !deadline.hasExpired() && process.state() == QProcess::Running) {
        // At least 1 ms, since the remaining time can reach 0 between the loop's check and this
        // line.
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        // Appends to the caller's buffer, so a test that passes the same one again compares
        // everything printed since the start, including anything it did not expect.
        out += process.readAllStandardOutput();
    }
    // Returned after a timeout too, so that the caller's QCOMPARE shows what did arrive.
    return out;
}

// Waits until a file in folder is opened (inotify), or the wait is over.
bool waitForOpen(int watch, int timeoutMs)
{
    // An inotify descriptor becomes readable once an event is queued, so an open that happened
    // before this call is seen as well. A timeout gives 0 and an error -1; both count as not
    // opened.
    pollfd ready{watch, POLLIN, 0};
    return ::poll(&ready, 1, timeoutMs) == 1;
}

} // namespace

// The exit status is the thread through these tests: 0 when addresses were printed, 1 when the run
// found none, 2 when the input, the output or the command line could not be used. Addresses go to
// standard output, the summary and messages to standard error, and the two are compared
// separately.
class TestCli : public QObject
{
    Q_OBJECT

private:
    // Shared by all the tests, so they write under different names. "missing.txt" must never be
    // written by one of them.
    FixtureFolder m_dir;

private slots:
    void fileScanPrintsDistinctAddressesInOrder()
    {
        // The repeated address comes after another one, so the expected output shows both rules at
        // once: first finding decides the place, and later ones are dropped. The name has a blank
        // and a non-ASCII letter to test the way through the command line.
        const QString path =
            m_dir.write(QStringLiteral("log file \u00e9.txt"), "b 10.0.0.2\na 10.0.0.1\nc 10.0.0.2\r\n");
        const CliResult r = runCli({QStringLiteral("file"), path, QStringLiteral("--summary")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("10.0.0.2\n10.0.0.1\n"));
        QCOMPARE(r.err, QByteArray("Scan finished. 2 IP(s) were found.\n"));
    }

    // A run, but nothing listed: status 1, as grep's.
    void fileWithoutAddressesIsARunToo()
    {
        const CliResult r = runCli({QStringLiteral("file"), m_dir.write(QStringLiteral("empty.txt"), {})});
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.isEmpty());
    }

    void unusableInputGivesStatusTwo_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("message");
        // Both rows expect the text that follows the program name and the path; the test puts the
        // full line together.
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.txt")) << QByteArray("File does not exist!");
        QTest::newRow("folder") << m_dir.path() << QByteArray("Is a directory");
    }
    void unusableInputGivesStatusTwo()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, message);
        const CliResult r = runCli({QStringLiteral("file"), path});
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        // The message names the path, so that among several inputs it is clear which.
        QCOMPARE(r.err, "quillon-cli: " + path.toUtf8() + ": " + message + '\n');
    }

    void textScanReadsStandardInput()
    {
        const CliResult r =
            runCli({QStringLiteral("text"), QStringLiteral("--summary")}, "  1.2.3.4,5.6.7.8\r\n1.2.3.4 300.1.2.3  ");
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("1.2.3.4\n5.6.7.8\n00.1.2.3\n"));
        QCOMPARE(r.err, QByteArray("Scan finished. 3 IP(s) were found.\n"));

        // Input of blanks alone gets no summary even with --summary, unlike text in which no
        // address is found.
        const CliResult blank = runCli({QStringLiteral("text"), QStringLiteral("--summary")}, " \n\t ");
        QCOMPARE(blank.status, 1);
        QVERIFY(blank.out.isEmpty());
        QVERIFY(blank.err.isEmpty());
    }

    void textScanPrintsEachAddressAsItArrives()
    {
        // Standard input stays open: the addresses must come out while it does.
        QProcess process;
        process.setProcessEnvironment(cliEnvironment());
        process.start(QStringLiteral(QUILLON_CLI_PATH), {QStringLiteral("text")});
        QVERIFY(process.waitForStarted());
        QByteArray out;
        process.write("  first 1.2.3.4 then\n");
        // Would time out if the program held its output back until the end of input.
        QCOMPARE(readUntil(process, "1.2.3.4\n", out), QByteArray("1.2.3.4\n"));
        // The repeated address must not be printed again, although it arrives in a later piece:
        // the program remembers what it has listed across reads.
        process.write("1.2.3.4 5.6.7.8\n");
        QCOMPARE(readUntil(process, "5.6.7.8\n", out), QByteArray("1.2.3.4\n5.6.7.8\n"));
        // Shows that both addresses came out before the end of input, and not because the program
        // had ended.
        QCOMPARE(process.state(), QProcess::Running);
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        // What is left unread at the end is added, so that a late repeat or an extra line would be
        // noticed.
        QCOMPARE(out + process.readAllStandardOutput(), QByteArray("1.2.3.4\n5.6.7.8\n"));
    }

    void textScanMemoryStaysFlat()
    {
        // The constant is both the condition and the reason: null where the limit can be used,
        // otherwise the text QSKIP prints.
        if (kNoAddressSpaceLimit)
            QSKIP(kNoAddressSpaceLimit);
        // Far more input than the run may hold; it must be scanned as it comes.
        QProcess process;
        process.setProcessEnvironment(cliEnvironment());
        // Runs in the child process between fork and exec, so the limit binds the program and not
        // the test. Keep it to plain system calls: locks or memory taken from the parent's heap
        // may be unusable there.
        process.setChildProcessModifier([] {
            const struct rlimit limit
            {
                // Soft and hard limit, both 192 MiB of address space (201326592 bytes).
                192u << 20, 192u << 20
            };
            ::setrlimit(RLIMIT_AS, &limit);
        });
        process.start(QStringLiteral(QUILLON_CLI_PATH), {QStringLiteral("text"), QStringLiteral("--summary")});
        QVERIFY(process.waitForStarted());
        // 8 + 120 + 1 = 129 bytes a line. A chunk is filled to just over 1 MiB, and 320 of them
        // exceed the 192 MiB limit well before the end, so a program that kept its input could not
        // finish.
        const QByteArray line = "1.2.3.4 " + QByteArray(120, 'y') + '\n';
        QByteArray chunk;
        while (chunk.size() < (1 << 20))
            chunk += line;
        // The state is checked here and in the inner loop, so a program that dies early ends the
        // writing and is reported by the checks below.
        for (int i = 0; i < 320 && process.state() == QProcess::Running; ++i) {
            process.write(chunk);
            // Empties QProcess's own buffer before the next chunk; without this the test would
            // pile up the 320 MiB itself.
            while (process.bytesToWrite() > 0 && process.state() == QProcess::Running)
                process.waitForBytesWritten(30000);
        }
        process.closeWriteChannel();
        // waitForFinished returns false for a process that has already ended, hence the look at
        // the state first.
        QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(60000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray("1.2.3.4\n"));
        QCOMPARE(process.readAllStandardError(), QByteArray("Scan finished. 1 IP(s) were found.\n"));
    }

    void textScanAsTyped_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        const QByteArray none;
        QTest::newRow("empty") << QByteArray() << none << none;
        // The length is given because the text holds zero bytes; built from the bare literal, the
        // array would end at the first of them.
        QTest::newRow("blanks, control characters and zero bytes only")
            << QByteArray(" \r\n\t\0\x1F \0", 9) << none << none;
        QTest::newRow("blanks first, then text") << QByteArray("\0 \n\t 10.0.0.1\n", 13) << QByteArray("10.0.0.1\n")
                                                 << QByteArray("Scan finished. 1 IP(s) were found.\n");
        // 8 bytes, a zero, a blank and 8 bytes more make the 18. The second address is found only
        // if reading goes on past the zero.
        QTest::newRow("a zero byte does not end typed text")
            << QByteArray("10.0.0.1\0 10.0.0.2", 18) << QByteArray("10.0.0.1\n10.0.0.2\n")
            << QByteArray("Scan finished. 2 IP(s) were found.\n");
        // The literal is split after the escapes because \xFF followed by 10 would be read as one
        // longer hexadecimal number. The last separator, \xE2\x82, is a three-byte character cut
        // short.
        QTest::newRow("malformed and non-ASCII bytes only separate")
            << QByteArray("\xFF"
                          "10.0.0.1\xC3\xA9"
                          "10.0.0.2\xE2\x82"
                          "3.4.5.6")
            << QByteArray("10.0.0.1\n10.0.0.2\n3.4.5.6\n") << QByteArray("Scan finished. 3 IP(s) were found.\n");
        // \x7F counts as text, not as a blank: the summary with 0 is printed, where the blank rows
        // above print nothing. The status is 1 in both cases.
        QTest::newRow("text without addresses is a run")
            << QByteArray("\x7F") << none << QByteArray("Scan finished. 0 IP(s) were found.\n");
        // Nothing follows the last digit, so the address must be held until the input ends:
        // printed too early it would be 1.2.3.4.
        QTest::newRow("address at the very end")
            << QByteArray("1.2.3.45") << QByteArray("1.2.3.45\n") << QByteArray("Scan finished. 1 IP(s) were found.\n");
    }
    void textScanAsTyped()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const CliResult r = runCli({QStringLiteral("text"), QStringLiteral("--summary")}, input);
        QCOMPARE(r.status, out.isEmpty() ? 1 : 0);
        QCOMPARE(r.out, out);
        QCOMPARE(r.err, err);
    }

    void fileThatGrowsWhileReadEnds()
    {
        // A writer that outruns the reader, as `yes > file` does: the scan
        // reads what the file held when it was opened (enough to be still
        // reading when the writer starts) and ends.
        QByteArray start;
        // Fills the file to at least 16 MiB.
        while (start.size() < (16 << 20))
            start += "x 10.0.0.1 y\n";
        const QString path = m_dir.write(QStringLiteral("growing.txt"), start);
        // The watch is set before the program starts, so its opening of the file cannot be missed.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        QVERIFY(watch >= 0 && ::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN) >= 0);
        QProcess process;
        process.setProcessEnvironment(cliEnvironment());
        process.start(QStringLiteral(QUILLON_CLI_PATH), {QStringLiteral("file"), path});
        QVERIFY(process.waitForStarted());
        // The writer may start only after this: what it appends before the open would belong to
        // the size the program has to read.
        QVERIFY(waitForOpen(watch, 30000));
        ::close(watch);

        // Both are shared between the two threads and therefore atomic: done asks the writer to
        // stop, written tells how far it got.
        std::atomic<bool> done{false};
        std::atomic<qint64> written{0};
        const qint64 cap = qint64(2) << 30; // the test's own bound on the disk it fills
        // A thread of its own, because the test itself is blocked in waitForFinished while the
        // file grows.
        std::thread writer([&] {
            QByteArray block;
            while (block.size() < (1 << 20))
                block += "x 10.0.0.1 y\n";
            // With O_APPEND each write goes to the current end of the file, after the text already
            // there.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            // Ends when the test says so, at the cap, or when a write fails, for instance on a
            // full disk.
            while (fd >= 0 && !done && written<cap&& ::write(fd, block.constData(), size_t(block.size()))> 0)
                written += block.size();
            ::close(fd);
        });
        const bool finished = process.waitForFinished(120000);
        // Taken before the writer is told to stop. At the cap the file had stopped growing, so a
        // scan that ended then may have ended just because it caught up, and that must not pass.
        const bool ranOutOfFile = written >= cap;
        // Set before join, which would otherwise wait until the writer had filled its 2 GiB.
        done = true;
        // Joined before the first QVERIFY that may leave the function: destroying a thread that is
        // still joinable ends the whole test program.
        writer.join();
        // Removed before the checks as well, so that a failure does not leave a file of up to 2
        // GiB for the rest of the tests.
        QFile::remove(path);
        QVERIFY(finished);
        QVERIFY2(!ranOutOfFile, "the scan went on while the file kept growing");
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray("10.0.0.1\n"));
    }

    void procFileIsReadToItsEnd()
    {
        // Files of /proc announce no size; their text is made as they are read.
        QProcess process;
        // Starts empty instead of from cliEnvironment(), so that no address from the surrounding
        // environment can get into the output. The program opens /proc/self itself, so it reads
        // its own variables.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("ADDRESS"), QStringLiteral("10.7.7.7"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUILLON_CLI_PATH), {QStringLiteral("file"), QStringLiteral("/proc/self/environ")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray("10.7.7.7\n"));
    }

    void pathsAreTakenAsBytes_data()
    {
        // Byte arrays and not strings: \xE9 alone is no valid UTF-8 and would not survive the way
        // through QString.
        QTest::addColumn<QList<QByteArray>>("args");
        QTest::addColumn<QByteArray>("out");
        // Names in the file system's bytes that are no UTF-8; "@" stands for
        // the fixture folder.
        QTest::newRow("file") << QList<QByteArray>{"file", "@/caf\xE9/r\xE9sum\xE9.txt"} << QByteArray("10.3.3.1\n");
        // Blanks are part of the name, as given.
        QTest::newRow("file, blanks around the name")
            << QList<QByteArray>{"file", "@/ r\xE9sum\xE9.txt\t"} << QByteArray("10.3.3.2\n");
        // The folder row expects one address because the file with blanks around its name lies
        // beside this folder, not in it.
        QTest::newRow("folder") << QList<QByteArray>{"folder", "@/caf\xE9"} << QByteArray("10.3.3.1\n");
        // The word file holds 10.3.3.*, which covers the one address of the scanned file. Empty
        // output thus proves that the word file was found and read.
        QTest::newRow("exclusion word file")
            << QList<QByteArray>{"file", "@/caf\xE9/r\xE9sum\xE9.txt", "--exclude-file", "@/words\xFF.db"}
            << QByteArray();
    }
    void pathsAreTakenAsBytes()
    {
        QFETCH(QList<QByteArray>, args);
        QFETCH(QByteArray, out);
        const QByteArray root = QFile::encodeName(m_dir.path());
        const TreeFixture tree(root);
        tree.file("caf\xE9/r\xE9sum\xE9.txt", "10.3.3.1");
        tree.file(" r\xE9sum\xE9.txt\t", "10.3.3.2");
        tree.file("words\xFF.db", "10.3.3.*");
        // The temporary folder cannot remove names that are no UTF-8.
        const auto cleanUp = qScopeGuard([&] {
            ::unlink(tree.path("caf\xE9/r\xE9sum\xE9.txt").constData());
            ::unlink(tree.path(" r\xE9sum\xE9.txt\t").constData());
            ::rmdir(tree.path("caf\xE9").constData());
            ::unlink(tree.path("words\xFF.db").constData());
        });
        // Replaces "@/" in the option's argument too, so the word file is also given with its full
        // path.
        for (QByteArray& arg : args)
            arg.replace("@/", QByteArray(root + '/'));
        const CliResult r = runCliWithBytes(args);
        // Needed besides the status and the output: it shows that the exclusion row is empty
        // because of the word file and not because of an error.
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, out.isEmpty() ? 1 : 0);
        QCOMPARE(r.out, out);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{QStringLiteral("scan")};
        QTest::newRow("file without path") << QStringList{QStringLiteral("file")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("text"), QStringLiteral("--fast")};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        const CliResult r = runCli(args);
        QCOMPARE(r.status, 2);
        // On failure the program's own message is printed, since isUsageError gives just yes or
        // no.
        QVERIFY2(isUsageError(r), r.err.constData());
    }

    void closedOutputEndsTheRun()
    {
        // Far more addresses than a pipe holds; the reader leaves after one line.
        QByteArray bytes;
        // The addresses must differ, as repeats would not be printed. The last two varying numbers
        // repeat after 65536 steps and the first after 200, so the combination is unique for all
        // 200000. Example: i = 300 gives 110.1.44.1.
        for (int i = 0; i < 200000; ++i)
            bytes += QByteArray::number(10 + i % 200) + '.' + QByteArray::number(i / 256 % 256) + '.'
                     + QByteArray::number(i % 256) + ".1\n";
        const QString path = m_dir.write(QStringLiteral("many.txt"), bytes);
        const QString status = m_dir.filePath(QStringLiteral("status"));
        QProcess shell;
        // The paths are passed as $0, $1 and $2, so they need no quoting inside the script. The
        // status goes to a file because the pipeline itself reports that of head, not that of the
        // program.
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("(\"$0\" file \"$1\"; echo $? > \"$2\") | head -n 1 >/dev/null"),
                     QStringLiteral(QUILLON_CLI_PATH), path, status});
        QVERIFY(shell.waitForFinished(30000));
        QFile result(status);
        QVERIFY(result.open(QIODevice::ReadOnly));
        // 2 is the program's own status for output it cannot write. Death by SIGPIPE would have
        // been recorded by the shell as 141.
        QCOMPARE(result.readAll().trimmed(), QByteArray("2"));
    }

    void randomBytesNeverCrash()
    {
        // Left uninitialized because the loop below sets every byte.
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        // A fixed start value makes the bytes the same in every run, so a failure can be repeated.
        // It must not be 0: shifts and exclusive-ors would then yield zeros for ever.
        quint32 x = 2463534242u;
        for (char& c : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        // The same bytes without a mark, after the UTF-16 little-endian one and after the UTF-8
        // one, so that they pass through different ways of decoding.
        for (const QByteArray& mark : {QByteArray(), QByteArray("\xFF\xFE"), QByteArray("\xEF\xBB\xBF")}) {
            // Whether random bytes contain an address is not known beforehand, so the expected
            // status, 0 or 1, is taken from the output itself.
            const CliResult r =
                runCli({QStringLiteral("file"), m_dir.write(QStringLiteral("random.bin"), mark + bytes)});
            // After a UTF-8 mark the bytes are malformed: told, not read.
            QCOMPARE(r.status, mark.startsWith('\xEF') ? 2 : r.out.isEmpty() ? 1 : 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
