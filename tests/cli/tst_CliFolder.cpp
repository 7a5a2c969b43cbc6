// quillon-cli folder: the folder options map onto the run's settings, the
// output is the walk's finds in order, and unusable input gives status 2.

#include "core/walk/FolderScanOptions.h"
#include "core/walk/ScanFolder.h"
#include "tests/TestPaths.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/TreeFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Every test starts with a fresh stop (init).
static StopToken kStop;

namespace {

} // namespace


// Runs the real binary over one small tree, which initTestCase builds and the tests then only
// read. A successful run is checked against a written list and against scanFolder called directly,
// so the order of the output is tested without being written down here.
class TestCliFolder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_root;

private slots:
    void initTestCase()
    {
        const TreeFixture tree(QFile::encodeName(m_dir.path()));
        tree.file("tree/a.txt", "10.0.0.1 10.0.0.2");
        tree.file("tree/.h.txt", "10.0.0.3");
        tree.file("tree/sub/b.log", "10.0.1.1 10.0.0.1");
        tree.file("tree/.hdir/c.txt", "10.0.2.1");
        // 1048576 bytes is exactly 1 MB and the next file is one byte longer. With --max-mb 1 the
        // first is still read and the second is left out, which pins the limit as inclusive.
        tree.sparseFile("tree/sub/exact.txt", "10.0.3.1 ", 1048576);
        tree.sparseFile("tree/sub/over.txt", "10.0.3.2 ", 1048577);
        m_root = m_dir.filePath(QStringLiteral("tree"));
    }

    void optionsSelectTheFiles_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        // Sorts the expected addresses, because the test sorts the output before it compares the
        // two; a row may therefore name them in any order.
        const auto row = [](const char* name, const QStringList& options, const char* expected) {
            QStringList sorted = addresses(expected);
            sorted.sort();
            QTest::newRow(name) << options << sorted;
        };
        row("defaults", {}, "10.0.0.1 10.0.0.2 10.0.1.1 10.0.3.1 10.0.3.2");
        row("limit of 1 MB", {QStringLiteral("--max-mb"), QStringLiteral("1")}, "10.0.0.1 10.0.0.2 10.0.1.1 10.0.3.1");
        row("no size limit", {QStringLiteral("--max-mb"), QStringLiteral("1"), QStringLiteral("--no-size-limit")},
            "10.0.0.1 10.0.0.2 10.0.1.1 10.0.3.1 10.0.3.2");
        // The upper-case mask has to find b.log, so letter case must not matter.
        row("mask", {QStringLiteral("--mask"), QStringLiteral("*.LOG")}, "10.0.1.1 10.0.0.1");
        row("no recursion", {QStringLiteral("--no-recurse")}, "10.0.0.1 10.0.0.2");
        row("hidden files, never hidden folders", {QStringLiteral("--include-hidden")},
            "10.0.0.1 10.0.0.2 10.0.0.3 10.0.1.1 10.0.3.1 10.0.3.2");
        row("system files", {QStringLiteral("--include-system")}, "10.0.0.1 10.0.0.2 10.0.1.1 10.0.3.1 10.0.3.2");
    }
    void optionsSelectTheFiles()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        const CliResult run = runCli(QStringList{QStringLiteral("folder"), m_root} + options);
        QCOMPARE(run.status, 0);
        QStringList sorted = run.lines();
        sorted.sort();
        QCOMPARE(sorted, expected);

        // In the order of the walk itself.
        FolderScanOptions walk;
        walk.Folder = m_root;
        // options.last() is the mask only while the mask is the final word of its row; a row with
        // an option after it needs another lookup here.
        walk.Mask = options.contains(QStringLiteral("--mask")) ? options.last() : QStringLiteral("*.*");
        walk.RecursiveScanFolders = !options.contains(QStringLiteral("--no-recurse"));
        walk.SkipFilesBiggerThan = !options.contains(QStringLiteral("--no-size-limit"));
        // Has to agree with the --max-mb value in the rows, which is 1 wherever the option is
        // given.
        walk.MBsValue = options.contains(QStringLiteral("--max-mb")) ? 1 : 50;
        walk.SkipHiddenFiles = !options.contains(QStringLiteral("--include-hidden"));
        walk.SkipSystemFiles = !options.contains(QStringLiteral("--include-system"));
        MemoryResultList list;
        scanFolder(walk.Folder, walk, walk.RecursiveScanFolders, list, plainRun(kStop));
        // Unsorted this time, so a run that finds the right addresses in another order fails here.
        QCOMPARE(run.lines(), linesOf(list));
    }

    void summaryOnStandardError()
    {
        // The slash after the folder must make no difference to what is found.
        const CliResult run = runCli({QStringLiteral("folder"), m_root + QLatin1Char('/'), QStringLiteral("--summary")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines().size(), 5);
        QCOMPARE(run.errors().trimmed(), QStringLiteral("Scan finished. 5 IP(s) were found."));
    }

    void unusableFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing"));
        QTest::newRow("a file") << m_dir.filePath(QStringLiteral("tree/a.txt"));
        // Three blanks are a path like any other: they are not trimmed, and the message repeats
        // them.
        QTest::newRow("blank") << QStringLiteral("   ");
    }
    void unusableFolder()
    {
        QFETCH(QString, folder);
        const CliResult run = runCli({QStringLiteral("folder"), folder});
        QCOMPARE(run.status, 2);
        QVERIFY(run.lines().isEmpty());
        QCOMPARE(run.errors(), QStringLiteral("quillon-cli: %1: Directory does not exist!\n").arg(folder));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString f = QStringLiteral("folder");
        QTest::newRow("no folder") << QStringList{f};
        QTest::newRow("mask without a value") << QStringList{f, m_root, QStringLiteral("--mask")};
        QTest::newRow("limit zero") << QStringList{f, m_root, QStringLiteral("--max-mb"), QStringLiteral("0")};
        QTest::newRow("limit too big") << QStringList{f, m_root, QStringLiteral("--max-mb"), QStringLiteral("100001")};
        QTest::newRow("limit not a number")
            << QStringList{f, m_root, QStringLiteral("--max-mb"), QStringLiteral("ten")};
        // The file exists, so the refusal can come only from --no-recurse, which the file command
        // does not take.
        QTest::newRow("folder option with file")
            << QStringList{QStringLiteral("file"), m_root + QStringLiteral("/a.txt"), QStringLiteral("--no-recurse")};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        const CliResult run = runCli(args);
        QCOMPARE(run.status, 2);
        QVERIFY(run.lines().isEmpty());
        QVERIFY2(isUsageError(run), qPrintable(run.errors()));
    }
};

// Makes a main without a GUI, so the test needs no display. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCliFolder)
#include "tst_CliFolder.moc"


