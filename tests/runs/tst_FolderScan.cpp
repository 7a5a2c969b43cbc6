// The Scan Folders run: its input test, its snapshot, its busy and idle
// states, and the worker's finds reaching the tab's result box exactly as a walk on the UI
// thread would list them, also with a Clear or a Stop in the middle.

#include "core/walk/ScanFolder.h"
#include "runs/FolderScan.h"
#include "runs/LocalScans.h"
#include "tests/support/FakeScanView.h"
#include "tests/support/JobScanView.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/WorkerGate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>

namespace {

// The options as the tabs are designed, for the folder as typed.
FolderScanOptions defaults(const QString& folder)
{
    FolderScanOptions options;
    options.Folder = folder;
    options.Mask = QStringLiteral("*.*");
    return options;
}

// Every test starts with a fresh stop (init).
StopToken kStop;

// The run's context with the worker gate as its filter.
RunContext gated()
{
    RunContext context = plainRun(kStop);
    context.filter = WorkerGate::filter();
    return context;
}

// Leaves 7.7.7.7 out until keep() (as an edit of the words would), while the
// worker gate holds the worker where a test wants it.
class ChangingFilter final : public AddressFilter
{
public:
    ExclusionVerdict test(std::string_view address, const StopToken& stop) const override
    {
        m_gate->test(address, stop);
        return m_leavingOut && address == "7.7.7.7" ? ExclusionVerdict::Excluded : ExclusionVerdict::Kept;
    }
    std::uint64_t changeCount() const override { return m_changes; }
    void keep()
    {
        ++m_changes;
        m_leavingOut = false;
    }

private:
    const std::shared_ptr<const AddressFilter> m_gate = WorkerGate::filter();
    std::atomic<bool> m_leavingOut{true};
    std::atomic<std::uint64_t> m_changes{0};
};

// The same walk on this thread, for comparison.
QStringList directWalk(const QString& folder)
{
    FolderScanOptions options;
    options.Folder = folder;
    options.Mask = QStringLiteral("*.*");
    MemoryResultList list;
    scanFolder(folder, options, true, list, plainRun());
    return linesOf(list);
}

} // namespace

class TestFolderScan : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TreeFixture m_tree{QFile::encodeName(m_dir.path())};
    QString m_root;
    int m_fileCount = 0;

private slots:
    void initTestCase()
    {
        // Two hundred files in ten folders; every file repeats a shared address.
        for (int f = 0; f < 10; ++f) {
            for (int i = 0; i < 20; ++i) {
                const QByteArray n = QByteArray::number(f) + '.' + QByteArray::number(i);
                m_tree.file("tree/d" + QByteArray::number(f) + "/file" + QByteArray::number(i) + ".txt",
                            "7.7.7.7 10." + n + ".1 text 10." + n + ".2\n");
                ++m_fileCount;
            }
        }
        m_tree.file("tree/top.txt", "7.7.7.7 1.1.1.1");
        ++m_fileCount;
        m_tree.file("tree/.hidden.txt", "6.6.6.6");
        m_tree.file("plain-file.txt", "1.2.3.4");
        m_tree.folder("empty");
        m_root = m_dir.filePath(QStringLiteral("tree"));
    }

    void init() { kStop = StopToken(); }

    void unusableFolderIsRefused_data()
    {
        QTest::addColumn<QString>("edit2");
        QTest::newRow("blank") << QStringLiteral("  \t ");
        QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("no such folder"));
        QTest::newRow("path of a file") << m_dir.filePath(QStringLiteral("plain-file.txt"));
    }
    void unusableFolderIsRefused()
    {
        QFETCH(QString, edit2);
        FakeScanView view;
        view.box().add("9.9.9.9");
        kStop.requestStop();
        runFolderScan(view, defaults(edit2), plainRun(kStop));
        QVERIFY(!kStop.stopRequested());
        QCOMPARE(view.warnings(), QStringList{QStringLiteral("Directory does not exist!")});
        QCOMPARE(view.lines(), addresses("9.9.9.9"));
        QVERIFY(!view.anyStateSwitched());
        QVERIFY(view.infos().isEmpty());
    }

    void runListsWhatAWalkOnOneThreadFinds()
    {
        JobScanView view(kStop);
        view.box().add("9.9.9.9"); // from an earlier run: cleared
        kStop.requestStop();           // a Stop on another tab earlier: cleared
        bool busySeen = false;
        WorkerGate::install(1); // the worker waits at its first match until the busy state is seen
        const auto user = [&] {
            if (!busySeen && WorkerGate::holding()) {
                busySeen = view.running();
                WorkerGate::open();
            }
        };
        runFolderScan(view, defaults(QStringLiteral("  ") + m_root + QStringLiteral("/ \t")), gated());
        QVERIFY(view.waitForFinish(user));

        const QStringList expected = directWalk(m_root);
        QCOMPARE(expected.size(), 10 * 20 * 2 + 2);
        QCOMPARE(view.lines(), expected);
        QVERIFY(busySeen);
        QVERIFY(!view.running());
        QVERIFY(view.resultButtonsEnabled());
        QCOMPARE(view.infos(), QStringList{QStringLiteral("Scan finished. %1 IP(s) were found.").arg(expected.size())});
        QVERIFY(view.warnings().isEmpty());
    }

    void nothingFoundDisablesResultButtons()
    {
        FakeScanView view;
        view.setFinishMessage(false);
        view.panel().setButtonsEnabled(true);
        runFolderScan(view, defaults(m_dir.filePath(QStringLiteral("empty"))), plainRun(kStop));
        QCOMPARE(view.box().count(), 0);
        QVERIFY(!view.resultButtonsEnabled());
        QVERIFY(view.infos().isEmpty()); // the finish-message option off: no message
    }

    void optionsChangedDuringTheRunApplyToTheNextOne()
    {
        // The run keeps the snapshot it was given; the caller's options
        // changed while it runs reach only the next run.
        JobScanView view(kStop);
        FolderScanOptions options = defaults(m_root);
        options.SkipHiddenFiles = false; // hidden files scanned in this run
        WorkerGate::install(1);
        const auto user = [&] {
            if (!WorkerGate::holding())
                return;
            options.Folder = m_dir.filePath(QStringLiteral("empty"));
            options.Mask = QStringLiteral("*.none");
            options.RecursiveScanFolders = false;
            options.SkipHiddenFiles = true;
            WorkerGate::open();
        };
        runFolderScan(view, options, gated());
        QVERIFY(view.waitForFinish(user));
        const QStringList found = view.lines();
        QCOMPARE(found.size(), 10 * 20 * 2 + 3);
        QVERIFY(found.contains(QStringLiteral("6.6.6.6")));
    }

    void clearDuringTheRunListsLaterFindsAgain()
    {
        // The walk: top.txt (7.7.7.7, 1.1.1.1), then 200 files of three
        // matches each (7.7.7.7 and two new addresses). The worker is held
        // at the 51st of those files' first new address; once everything
        // before it is in the result box, the box is cleared (its Clear
        // button). The held address and all later finds are then listed as
        // new: 7.7.7.7 too, at the next file, though a reader had met it long
        // before and the run skipped its repeats until the Clear.
        const QStringList walk = directWalk(m_root);
        WorkerGate::install(2 + 2 * 50 + 1);
        JobScanView view(kStop);
        bool cleared = false;
        const auto user = [&] {
            if (!cleared && WorkerGate::holding() && view.box().count() == 2 + 50 * 2) {
                view.box().clear();
                cleared = true;
                WorkerGate::open();
            }
        };
        runFolderScan(view, defaults(m_root), gated());
        QVERIFY(view.waitForFinish(user));
        QVERIFY(cleared);
        QCOMPARE(view.lines(), walk.mid(2 + 50 * 2, 2) + QStringList{QStringLiteral("7.7.7.7")} + walk.mid(2 + 51 * 2));
    }

    void changedVerdictDuringTheRunReachesLaterRepeats()
    {
        // 7.7.7.7 starts every file and is left out, until the filter
        // changes while the worker is held at the 51st file's first new
        // address: from the next file on, 7.7.7.7 is listed.
        const QStringList walk = directWalk(m_root);
        WorkerGate::install(2 + 2 * 50 + 1);
        JobScanView view(kStop);
        const auto filter = std::make_shared<ChangingFilter>();
        bool changed = false;
        const auto user = [&] {
            if (!changed && WorkerGate::holding()) {
                filter->keep();
                changed = true;
                WorkerGate::open();
            }
        };
        RunContext context = plainRun(kStop);
        context.filter = filter;
        runFolderScan(view, defaults(m_root), context);
        QVERIFY(view.waitForFinish(user));
        QVERIFY(changed);
        QCOMPARE(view.lines(), walk.mid(1, 1 + 51 * 2) + QStringList{QStringLiteral("7.7.7.7")} + walk.mid(2 + 51 * 2));
    }

    void clearBetweenTwoFindsOfOneFileListsTheSecondAgain()
    {
        // One file names 5.5.5.5 twice. The worker is held at the find in
        // between; once 5.5.5.5 is in the box, the box is cleared: the second
        // 5.5.5.5 is then listed as new, as in a walk on the UI thread.
        m_tree.file("repeat/r.txt", "5.5.5.5 6.6.6.6 5.5.5.5\n");
        WorkerGate::install(2);
        JobScanView view(kStop);
        bool cleared = false;
        const auto user = [&] {
            if (!cleared && WorkerGate::holding() && view.box().count() == 1) {
                view.box().clear();
                cleared = true;
                WorkerGate::open();
            }
        };
        runFolderScan(view, defaults(m_dir.filePath(QStringLiteral("repeat"))), gated());
        QVERIFY(view.waitForFinish(user));
        QVERIFY(cleared);
        QCOMPARE(view.lines(), (QStringList{QStringLiteral("6.6.6.6"), QStringLiteral("5.5.5.5")}));
    }

    void stopDuringALongWalk()
    {
        // Held at the first new address of the 51st file; Stop is clicked.
        // The held match had passed its stop test and is listed; the walk
        // ends at the next match.
        const QStringList walk = directWalk(m_root);
        WorkerGate::install(2 + 2 * 50 + 1);
        JobScanView view(kStop);
        const auto user = [&] {
            if (WorkerGate::holding()) {
                requestStop(kStop); // the tab's Stop
                WorkerGate::open();
            }
        };
        runFolderScan(view, defaults(m_root), gated());
        QVERIFY(view.waitForFinish(user));
        QCOMPARE(view.lines(), walk.mid(0, 2 + 50 * 2 + 1));
        QVERIFY(!view.running());
        QCOMPARE(view.infos(), QStringList{QStringLiteral("Scan finished. 103 IP(s) were found.")});
    }
};

QTEST_GUILESS_MAIN(TestFolderScan)
#include "tst_FolderScan.moc"
