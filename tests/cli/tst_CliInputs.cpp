// Inputs the command line cannot use are named with the reason and make the
// exit status 2, as in grep: unreadable files and folders, standard input
// that is closed or a folder, text emptied by malformed UTF-8 after its mark,
// a scan ended by a word that is no valid mask. Pipes and devices named as
// files are read; paths are taken exactly as given.

#include "tests/TestPaths.h"
#include "tests/support/CliProcess.h"
#include "tests/support/FixtureFolder.h"

#include <QDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Serves as both the group and the user id in asUnprivileged.
constexpr uid_t kNobody = 65534;
// Exit status of a child whose set-up failed before quillon-cli was started. It differs from the
// 0, 1 and 2 these tests expect of the program, so a failed set-up cannot pass for a result.
constexpr int kSetUpFailed = 125;
const QByteArray kNotUtf8 = "not valid UTF-8 after its byte-order mark; nothing was read";
// The literal is split after the mark because a hex escape takes every hex digit that follows:
// "\xBF9" would be read as one escape. The byte FF cannot occur in UTF-8, so the text is malformed
// although the address before it is sound.
const QByteArray kMarkThenMalformed = "\xEF\xBB\xBF"
                                      "9.9.9.9 \xFF\n";

// Runs quillon-cli with setUp done in the child just before it starts (it
// may only make system calls); environment as runCli's unless given.
CliResult runCliWith(const QStringList& args, const QByteArray& input, const std::function<void()>& setUp,
                     const QProcessEnvironment& environment = cliEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // The modifier runs between fork and exec, after QProcess has set up the standard streams, so
    // it can replace standard input or change the user without touching the test's own process.
    if (setUp)
        process.setChildProcessModifier(setUp);
    process.start(QStringLiteral(QUILLON_CLI_PATH), args);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Gives the child its end of input once the bytes are written. Without it a run that reads
    // standard input would wait for more.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        process.kill();
    // A crash is turned into -1, which no test expects, so it cannot be mistaken for an ordinary
    // exit status.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// Root reads whatever the permissions say: as root the run is made as nobody.
void asUnprivileged()
{
    // The order matters: groups first, then the group id, and the user id last, because a process
    // that is no longer root may not change its groups. When the test is not run as root, the
    // first condition is false and nothing changes. _exit leaves the child at once, without the
    // exit handlers and buffers it inherited from the test.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(kSetUpFailed);
}

// System calls and the expected messages need the bytes of a path, not its QString.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Builds the full line expected on standard error for one input. Lines for several inputs are
// joined with + in the order in which the run meets them.
QByteArray told(const QString& path, const QByteArray& reason)
{
    return "quillon-cli: " + native(path) + ": " + reason + '\n';
}

} // namespace

// Each test hands the binary an input it cannot use, or one that looks unusable but must work, and
// compares output, messages and status. All share one fixture folder. a.txt and b.txt usually
// stand before and after the bad input, so a run that stops at it loses 2.2.2.2. Tests that must
// change the child's user, working folder or standard input go through runCliWith.
class TestCliInputs : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;
    QString m_a; // 1.1.1.1
    QString m_b; // 2.2.2.2

    // Gives the full path of a name in the fixture folder; it creates nothing.
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

private slots:
    void initTestCase()
    {
        // A writer to a pipe that the run leaves must not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        // The unprivileged run must reach the fixtures.
        QVERIFY(::chmod(native(m_dir.path()).constData(), 0755) == 0);
        m_a = m_dir.write(QStringLiteral("a.txt"), "1.1.1.1\n");
        m_b = m_dir.write(QStringLiteral("b.txt"), "2.2.2.2\n");
    }

    void cleanupTestCase()
    {
        // Without root the folders shut here could not be removed.
        for (const char* folder : {"tree/shut", "shut-tree"})
            ::chmod(native(path(folder)).constData(), 0755);
    }

    // Builds the locked files and folders that the rows name. The chmod calls are checked here
    // because a file left readable would make the rows fail for the wrong reason.
    void unreadableInputsAreNamedAndTheOthersScanned_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QByteArray>("errors");

        const QString locked = m_dir.write(QStringLiteral("locked.txt"), "3.3.3.3\n");
        QVERIFY(::chmod(native(locked).constData(), 0) == 0);
        const QString tree = path("tree");
        QVERIFY(QDir().mkpath(tree + QStringLiteral("/shut")));
        m_dir.write(QStringLiteral("tree/shut/c.txt"), "4.4.4.4\n");
        m_dir.write(QStringLiteral("tree/d.txt"), "5.5.5.5\n");
        const QString lockedInTree = m_dir.write(QStringLiteral("tree/locked.txt"), "6.6.6.6\n");
        QVERIFY(::chmod(native(lockedInTree).constData(), 0) == 0);
        // Shut only now, after c.txt has been written: without root, nothing can be created in a
        // folder with mode 0. shut-tree below follows the same order.
        QVERIFY(::chmod(native(tree + QStringLiteral("/shut")).constData(), 0) == 0);
        const QString shutTree = path("shut-tree");
        QVERIFY(QDir().mkpath(shutTree));
        m_dir.write(QStringLiteral("shut-tree/e.txt"), "7.7.7.7\n");
        QVERIFY(::chmod(native(shutTree).constData(), 0) == 0);

        // Both neighbours must be listed, so the unreadable file neither ends the run nor hides
        // what comes after it.
        QTest::newRow("unreadable file") << QStringList{QStringLiteral("file"), m_a, locked, m_b}
                                         << splitWords("1.1.1.1 2.2.2.2") << told(locked, "Permission denied");
        QTest::newRow("folder as a file") << QStringList{QStringLiteral("file"), m_a, tree, m_b}
                                          << splitWords("1.1.1.1 2.2.2.2") << told(tree, "Is a directory");
        // A folder's own files come before its sub-folders.
        QTest::newRow("unreadable file and folder in a walk")
            << QStringList{QStringLiteral("folder"), tree} << splitWords("5.5.5.5")
            << told(lockedInTree, "Permission denied") + told(tree + QStringLiteral("/shut"), "Permission denied");
        // --no-recurse keeps the walk out of tree/shut, so that folder is not named here, unlike
        // in the row above. The first folder fails as a whole and the second is still walked.
        QTest::newRow("folder that cannot be listed")
            << QStringList{QStringLiteral("folder"), shutTree, tree, QStringLiteral("--no-recurse")} << splitWords("5.5.5.5")
            << told(shutTree, "Permission denied") + told(lockedInTree, "Permission denied");
    }
    void unreadableInputsAreNamedAndTheOthersScanned()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, found);
        QFETCH(QByteArray, errors);
        // Without root the set-up does nothing and the modes alone shut the files.
        const CliResult r = runCliWith(args, {}, &asUnprivileged);
        if (r.status == kSetUpFailed)
            QSKIP("cannot give up root here to make a file unreadable");
        QCOMPARE(r.lines(), found);
        QCOMPARE(r.err, errors);
        // Addresses were found, yet the status is 2: one unusable input is enough.
        QCOMPARE(r.status, 2);
    }

    // Crosses four command lines with the two kinds of bad standard input, which makes eight rows.
    void standardInputThatCannotBeRead_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("found");
        const QString file = QStringLiteral("file");
        const QString dash = QStringLiteral("-");
        const QString text = QStringLiteral("text");
        const QString count = QStringLiteral("--count");
        for (const bool closed : {true, false}) {
            const char* what = closed ? "closed" : "a folder";
            QTest::addRow("file -, %s", what) << QStringList{file, dash} << closed << QStringList();
            // Standard input is the middle one of three inputs, so b.txt shows that the scan went
            // on after it.
            QTest::addRow("file - among files, %s", what)
                << QStringList{file, m_a, dash, m_b} << closed << splitWords("1.1.1.1 2.2.2.2");
            QTest::addRow("text, %s", what) << QStringList{text} << closed << QStringList();
            QTest::addRow("text --count, %s", what) << QStringList{text, count} << closed << QStringList();
        }
    }
    void standardInputThatCannotBeRead()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, closed);
        QFETCH(QStringList, found);
        // Encoded before the child is made, since the set-up may make nothing but system calls.
        const QByteArray folder = native(m_dir.path());
        const CliResult r = runCliWith(args, {}, [closed, folder] {
            // With descriptor 0 closed, a read fails with "Bad file descriptor"; this differs from
            // an empty input, which would simply end.
            if (closed) {
                ::close(STDIN_FILENO);
                return;
            }
            // A folder can be opened for reading, but read() on it fails. The error therefore
            // comes at the first read and not at the open, and dup2 puts this descriptor in place
            // of the pipe from the test.
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
            ::dup2(fd, STDIN_FILENO);
        });
        QCOMPARE(r.status, 2);
        // The whole of standard error is compared, so the problem must be told once and under the
        // name "standard input", also where the argument was "-".
        QCOMPARE(r.err, closed ? QByteArray("quillon-cli: standard input: Bad file descriptor\n")
                               : QByteArray("quillon-cli: standard input: Is a directory\n"));
        QStringList lines = r.lines();
        if (args.contains(QStringLiteral("--count")))
            lines.replaceInStrings(QStringLiteral("\t1"), QString());
        QCOMPARE(lines, found);
    }

    // A pipe has no size and can be read once, so it must be read as it comes. A second thread
    // writes to it while the run goes on.
    void namedPipeIsRead()
    {
        const QString fifo = path("pipe");
        QCOMPARE(::mkfifo(native(fifo).constData(), 0600), 0);
        // The writer waits for the run to open the pipe for reading.
        std::thread writer([path = native(fifo)] {
            // 6000 tries with 10 ms between them make about a minute. The bound lets join return
            // even if the run does not open the pipe.
            for (int tries = 0; tries < 6000; ++tries) {
                // With O_NONBLOCK the open fails at once while nobody reads the pipe. A blocking
                // open would hang this thread for good if the run ended without reading.
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd < 0) {
                    ::usleep(10000);
                    continue;
                }
                ::fcntl(fd, F_SETFL, 0);
                const char text[] = "3.3.3.3 1.1.1.1\n";
                // sizeof counts the closing NUL, which must not be sent: the array has 17 bytes
                // and 16 are written.
                const bool written = ::write(fd, text, sizeof text - 1) == ssize_t(sizeof text - 1);
                ::close(fd);
                // A reader that opened the pipe and left before the write makes the write fail, as
                // SIGPIPE is ignored. The loop then waits for the next reader instead of giving
                // up.
                if (written)
                    return;
            }
        });
        const CliResult r = runCli({QStringLiteral("file"), m_a, fifo, m_b});
        // Joined before the comparisons: a failed QCOMPARE returns from the function, and
        // destroying a thread that is still joinable ends the whole program.
        writer.join();
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines(), splitWords("1.1.1.1 3.3.3.3 2.2.2.2"));
        QVERIFY(r.err.isEmpty());
    }

    void characterDeviceIsRead()
    {
        // /dev/stdin leads to the pipe the test writes; /dev/null gives nothing.
        const CliResult r = runCli(
            {QStringLiteral("file"), QStringLiteral("/dev/null"), QStringLiteral("/dev/stdin"), m_b}, "4.4.4.4\n");
        // An input that is empty but readable is no problem, so /dev/null does not raise the
        // status.
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines(), splitWords("4.4.4.4 2.2.2.2"));
        QVERIFY(r.err.isEmpty());
    }

    void malformedTextAfterUtf8MarkIsTold_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QByteArray>("errors");
        const QString bad = m_dir.write(QStringLiteral("bad.txt"), kMarkThenMalformed);
        QVERIFY(QDir().mkpath(path("bad-tree")));
        const QString badInTree = m_dir.write(QStringLiteral("bad-tree/bad.txt"), kMarkThenMalformed);
        // A sound file next to the bad one, which the walk must still read.
        m_dir.write(QStringLiteral("bad-tree/good.txt"), "8.8.8.8");
        const QString file = QStringLiteral("file");

        QTest::newRow("file") << QStringList{file, bad, m_a} << QByteArray() << splitWords("1.1.1.1") << told(bad, kNotUtf8);
        QTest::newRow("folder") << QStringList{QStringLiteral("folder"), path("bad-tree")} << QByteArray()
                                << splitWords("8.8.8.8") << told(badInTree, kNotUtf8);
        // The list of URLs is itself the malformed text, so there is no URL to fetch and nothing
        // is found.
        QTest::newRow("URL list") << QStringList{QStringLiteral("urls"), bad} << QByteArray() << QStringList()
                                  << told(bad, kNotUtf8);
        QTest::newRow("standard input") << QStringList{file, QStringLiteral("-"), m_a} << kMarkThenMalformed
                                        << splitWords("1.1.1.1") << "quillon-cli: standard input: " + kNotUtf8 + '\n';
        // A word file emptied so would filter nothing: no run.
        QTest::newRow("exclusion word file") << QStringList{file, m_a, QStringLiteral("--exclude-file"), bad}
                                             << QByteArray() << QStringList() << told(bad, kNotUtf8);
        QTest::newRow("only word file") << QStringList{file, m_a, QStringLiteral("--only-file"), bad} << QByteArray()
                                        << QStringList() << told(bad, kNotUtf8);
    }
    void malformedTextAfterUtf8MarkIsTold()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, found);
        QFETCH(QByteArray, errors);
        const CliResult r = runCli(args, input);
        QCOMPARE(r.lines(), found);
        QCOMPARE(r.err, errors);
        // 2 covers both outcomes in the rows: inputs scanned around the bad one, and a run refused
        // because of its word file.
        QCOMPARE(r.status, 2);
    }

    void pathsAreTakenAsGiven_data()
    {
        // Relative to the fixture folder, so that the blanks are at the ends.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QByteArray>("errors");
        m_dir.write(QStringLiteral(" a.txt"), "3.3.3.3\n");
        QTest::newRow("a name that begins with a blank")
            << QStringLiteral(" a.txt") << splitWords("3.3.3.3") << QByteArray();
        QTest::newRow("a blank after an existing name")
            << QStringLiteral("a.txt ") << QStringList() << QByteArray("quillon-cli: a.txt : File does not exist!\n");
        QTest::newRow("a tab before an existing name")
            << QStringLiteral("\ta.txt") << QStringList() << QByteArray("quillon-cli: \ta.txt: File does not exist!\n");
    }
    void pathsAreTakenAsGiven()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, found);
        QFETCH(QByteArray, errors);
        const QByteArray folder = native(m_dir.path());
        // The working folder is changed in the child alone, so the test's own stays as it was. The
        // relative path then reaches the program with its blank or tab still at the end or the
        // start.
        const CliResult r = runCliWith({QStringLiteral("file"), path}, {}, [folder] {
            if (::chdir(folder.constData()) != 0)
                ::_exit(kSetUpFailed);
        });
        QCOMPARE(r.lines(), found);
        QCOMPARE(r.err, errors);
        // A row that expects no message expects success; the others expect 2.
        QCOMPARE(r.status, errors.isEmpty() ? 0 : 2);
    }

    void invalidMaskThatEndsAScanIsTold_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString exclude = QStringLiteral("--exclude");
        // The bracket is not closed, which makes the word an invalid wildcard mask.
        const QString mask = QStringLiteral("[abc");
        QTest::newRow("file") << QStringList{QStringLiteral("file"), m_a, exclude, mask};
        QVERIFY(QDir().mkpath(path("mask-tree")));
        m_dir.write(QStringLiteral("mask-tree/x.txt"), "9.9.9.9");
        QTest::newRow("folder") << QStringList{QStringLiteral("folder"), path("mask-tree"), exclude, mask};
        QTest::newRow("file, --count") << QStringList{QStringLiteral("file"), m_a, exclude, mask,
                                                      QStringLiteral("--count")};
        QTest::newRow("text") << QStringList{QStringLiteral("text"), exclude, mask};
        QTest::newRow("with --only") << QStringList{
            QStringLiteral("file"), m_a, exclude, mask, QStringLiteral("--only"), QStringLiteral("1.*")};
    }
    void invalidMaskThatEndsAScanIsTold()
    {
        QFETCH(QStringList, args);
        // The same input goes to every row, and --summary is added to each, so that the count of 0
        // is checked along with the two messages.
        const CliResult r = runCli(args << QStringLiteral("--summary"), "9.9.9.9\n");
        QVERIFY(r.out.isEmpty());
        // The text run gives its summary before the run's end is told.
        QList<QByteArray> errors = r.err.split('\n');
        // Sorting makes the order of the messages irrelevant. The empty piece after the last line
        // break comes first, then "Scan" because capitals sort before small letters, then the
        // quote mark of the mask warning before the "s" of "scan ended".
        std::sort(errors.begin(), errors.end());
        QCOMPARE(errors, (QList<QByteArray>{"", "Scan finished. 0 IP(s) were found.",
                                            "quillon-cli: '[abc' is not a valid wildcard mask: a scan stops at the "
                                            "first address that reaches it",
                                            "quillon-cli: scan ended early: '[abc' is an invalid mask at (1)"}));
        // Nothing was listed, but the status is 2 and not 1, which tells a broken scan from one
        // without finds.
        QCOMPARE(r.status, 2);
    }

    void invalidMaskThatNoAddressReachesEndsNothing()
    {
        // 1.1.1.1 is excluded by the word before the invalid one.
        const CliResult r = runCli({QStringLiteral("file"), m_a, QStringLiteral("--exclude"), QStringLiteral("1.*"),
                                    QStringLiteral("--exclude"), QStringLiteral("[abc")});
        QVERIFY(r.out.isEmpty());
        // Looks for the end message alone, so a warning about the word itself may still be given.
        QVERIFY2(!r.err.contains("scan ended"), r.err.constData());
        QCOMPARE(r.status, 1); // nothing listed, nothing went wrong
    }

    void blanksAroundWordFileWordsAreWarned()
    {
        // Sorted, " 1.1.1.1 " comes first and "zz" last: the text trimmed as a
        // whole takes only the first blank of the first word.
        const QString words = m_dir.write(QStringLiteral("words.txt"), "zz\r\n 1.1.1.1 \n2.2.2.2\t\nplain\n3.3.3.3\n");
        const QString last = m_dir.write(QStringLiteral("last.txt"), "1.*\n2.2.2.2 \n");
        const CliResult r = runCli({QStringLiteral("file"), m_a, m_b, QStringLiteral("--exclude-file"), words,
                                    QStringLiteral("--only-file"), last});
        // The words stay as they are: neither blanked word excludes its address.
        QCOMPARE(r.lines(), splitWords("1.1.1.1 2.2.2.2"));
        // The numbers 2 and 3 are the lines in the file as written, not places in the sorted list.
        // The first word has lost its leading blank and kept the trailing one, as the message
        // shows.
        QCOMPARE(r.err, "quillon-cli: " + native(words)
                            + ":2: the word '1.1.1.1 ' keeps the blanks around it, "
                              "which no address has\n"
                            + "quillon-cli: " + native(words)
                            + ":3: the word '2.2.2.2\t' keeps the blanks around "
                              "it, which no address has\n");
        // Warnings alone leave the status at 0.
        QCOMPARE(r.status, 0);
    }

    void messagesGivePathsInTheirOwnBytes()
    {
        // FF and FE are not valid UTF-8 and might not survive a trip through QString, so this path
        // stays a QByteArray and is passed by runCliWithBytes.
        const QByteArray missing = native(m_dir.path()) + "/\xFF\xFEmissing.txt";
        const CliResult r = runCliWithBytes({"file", missing});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, "quillon-cli: " + missing + ": File does not exist!\n");
    }

    void spoolProblemNamesStandardInputOnce()
    {
        // Text after a UTF-8 mark is kept in a temporary file, which cannot be made here.
        QProcessEnvironment environment = cliEnvironment();
        // The folder does not exist, so creating a temporary file in it must fail.
        environment.insert(QStringLiteral("TMPDIR"), path("no-such-folder"));
        const CliResult r = runCliWith({QStringLiteral("file"), QStringLiteral("-")},
                                       "\xEF\xBB\xBF"
                                       "1.2.3.4\n",
                                       {}, environment);
        QCOMPARE(r.status, 2);
        // Comparing the whole text proves that the message comes once, and under the name of the
        // input rather than that of the temporary file.
        QCOMPARE(r.err, QByteArray("quillon-cli: standard input: cannot be kept in a temporary file: No such file or "
                                   "directory\n"));
    }

    // The "top addresses" example of the manual page, the README and the
    // help, run as written by the shell it is written for.
    void countExampleRuns_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("line");
        // Returns the first line that holds the example, in plain spelling or with the hyphens
        // escaped as in the manual page. If there is none it returns an empty string, which the
        // check at the start of countExampleRuns reports.
        const auto lineOf = [](const QByteArray& text) {
            for (const QByteArray& line : text.split('\n'))
                if (line.contains("--count --sort count") || line.contains("\\-\\-count \\-\\-sort count"))
                    return QString::fromUtf8(line.trimmed());
            return QString();
        };
        QFile page(QStringLiteral(QUILLON_SOURCE_DIR "/res/man/quillon-cli.1"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QString roff = lineOf(page.readAll());
        QVERIFY(roff.startsWith(QStringLiteral(".B ")));
        // Takes off the ".B " macro and turns the roff escapes into the characters a reader sees.
        // "\e" must come last: replaced earlier, "\e(aq" would become "\(aq" and then a quote,
        // where the page shows a backslash followed by "(aq".
        roff = roff.mid(3)
                   .replace(QStringLiteral("\\-"), QStringLiteral("-"))
                   .replace(QStringLiteral("\\(dq"), QStringLiteral("\""))
                   .replace(QStringLiteral("\\(aq"), QStringLiteral("'"))
                   .replace(QStringLiteral("\\e"), QStringLiteral("\\"));
        QTest::newRow("manual page, sh") << QStringLiteral("sh") << roff;
        QFile readme(QStringLiteral(QUILLON_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        QTest::newRow("README, bash") << QStringLiteral("bash") << lineOf(readme.readAll());
        // Taken from the output of the binary, so the help is tested as users get it.
        QTest::newRow("help, bash") << QStringLiteral("bash") << lineOf(runCli({QStringLiteral("--help")}).out);
    }
    void countExampleRuns()
    {
        QFETCH(QString, shell);
        QFETCH(QString, line);
        QVERIFY2(line.startsWith(QStringLiteral("quillon-cli file access.log ")), qPrintable(line));
        // The addresses first appear in the order 1, 2, 3 and occur once, twice and three times.
        // The expected output is the reverse of that order, so it cannot come out right without
        // the sort.
        const QString log =
            m_dir.write(QStringLiteral("access.log"), "1.1.1.1 2.2.2.2 3.3.3.3 3.3.3.3 2.2.2.2 3.3.3.3\n");
        // Only the program and the example's file name are replaced; the options and whatever
        // follows them run as documented.
        line.replace(QStringLiteral("quillon-cli file access.log"), QStringLiteral(QUILLON_CLI_PATH " file ") + log);
        QProcess process;
        process.setProcessEnvironment(cliEnvironment());
        process.start(shell, {QStringLiteral("-c"), line});
        QVERIFY(process.waitForFinished(60000));
        // Checked before the output, so a complaint from the shell or the program shows up as such
        // in the failure.
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.readAllStandardOutput(), QByteArray("3.3.3.3\t3\n2.2.2.2\t2\n1.1.1.1\t1\n"));
    }
};

// The fixtures and tests need an event-free core application at most, so no GUI is set up.
QTEST_GUILESS_MAIN(TestCliInputs)
#include "tst_CliInputs.moc"
