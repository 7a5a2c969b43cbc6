// The Scan Folders tab through the window: a walk started with its Scan button on a
// small tree (mask, recursion, own files before sub-folders, hidden folders
// never entered), the busy and idle states, the warning for a path that names
// no folder, Stop during a long walk, the folder chooser, and closing the
// window during a walk.

#include "core/results/MemoryResultList.h"
#include "core/walk/ScanFolder.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WorkerGate.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace {

struct TabState
{
    QString scanCaption;
    bool scan;
    bool stop;
    bool browse;
    bool moving;

    bool operator==(const TabState&) const = default;
};

char* toString(const TabState& s)
{
    return qstrdup(QStringLiteral("\"%1\" scan %2 stop %3 browse %4 moving %5")
                       .arg(s.scanCaption)
                       .arg(s.scan)
                       .arg(s.stop)
                       .arg(s.browse)
                       .arg(s.moving)
                       .toUtf8()
                       .constData());
}

TabState folderTab(const QWidget& window)
{
    const auto button = [&](const char* role) { return findControl<QPushButton>(window, "scanFoldersTab", role); };
    return {button("scanButton")->text(), button("scanButton")->isEnabled(), button("stopButton")->isEnabled(),
            button("browseButton")->isEnabled(),
            isMoving(findControl<QProgressBar>(window, "scanFoldersTab", "activityBar"))};
}

const TabState kIdle{QStringLiteral("Scan"), true, false, true, false};
const TabState kRunning{QStringLiteral("Wait..."), false, true, true, true};

// A tree whose walk order is fixed: every folder holds at most one file the
// masks below take, so the file system's listing order cannot matter.
void makeSmallTree(const TreeFixture& tree)
{
    tree.file("zz-own.txt", "first 10.0.0.1 then 10.0.0.2");
    tree.file("notes.log", "log 10.0.0.3");
    tree.file("empty.txt", "");
    tree.file(".hidden/inside.txt", "never 10.0.0.8");
    tree.file("a/c.txt", "10.0.0.4 and again 10.0.0.1");
    tree.file("a/b/d.TXT", "10.0.0.5");
    tree.file("a/b/e/.secret.txt", "10.0.0.9");
}

constexpr int kLongFiles = 4000;

// kLongFiles files in 40 folders, two new addresses each.
void makeLongTree(const TreeFixture& tree)
{
    for (int i = 0; i < kLongFiles; ++i) {
        const QByteArray n = QByteArray::number(i);
        tree.file("d" + QByteArray::number(i % 40) + "/f" + n + ".txt",
                  "from 10." + QByteArray::number(i / 256) + '.' + QByteArray::number(i % 256) + ".1 to 11."
                      + QByteArray::number(i / 256) + '.' + QByteArray::number(i % 256) + ".2\n");
    }
}

} // namespace

class TestFolderTab : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_trees;
    QString m_small;
    QString m_long;
    QStringList m_longWalk; // the long tree's addresses in walk order
    std::unique_ptr<WindowFixture> m_ui;

    // The controls the tests use, by tab and role.
    QPushButton* foldersBrowseButton() const { return m_ui->find<QPushButton>("scanFoldersTab", "browseButton"); }
    QPushButton* foldersClearButton() const { return m_ui->find<QPushButton>("scanFoldersTab", "clearButton"); }
    QLineEdit* foldersPathEdit() const { return m_ui->find<QLineEdit>("scanFoldersTab", "pathEdit"); }
    ResultBox* foldersResultBox() const { return m_ui->find<ResultBox>("scanFoldersTab", "resultBox"); }
    QPushButton* foldersStopButton() const { return m_ui->find<QPushButton>("scanFoldersTab", "stopButton"); }
    QLineEdit* maskEdit() const { return m_ui->find<QLineEdit>("scanFoldersTab", "maskEdit"); }

    void scan(const QString& path)
    {
        foldersPathEdit()->setText(path);
        QTest::mouseClick(m_ui->find<QPushButton>("scanFoldersTab", "scanButton"), Qt::LeftButton);
        QVERIFY(m_ui->waitForRunEnd("scanFoldersTab"));
    }

private slots:
    void initTestCase()
    {
        m_small = m_trees.filePath(QStringLiteral("small"));
        m_long = m_trees.filePath(QStringLiteral("long"));
        QVERIFY(QDir().mkpath(m_small) && QDir().mkpath(m_long));
        makeSmallTree(TreeFixture(QFile::encodeName(m_small)));
        makeLongTree(TreeFixture(QFile::encodeName(m_long)));
        // The walk of the long tree as the core makes it, for comparison.
        FolderScanOptions options;
        options.Folder = m_long;
        options.Mask = QStringLiteral("*.*");
        MemoryResultList reference;
        scanFolder(m_long, options, true, reference, plainRun());
        m_longWalk = linesOf(reference);
        QCOMPARE(m_longWalk.size(), 2 * kLongFiles);
    }

    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        QVERIFY(m_ui->show());
        m_ui->showTab("scanFoldersTab");
    }

    void cleanup()
    {
        m_ui.reset();
    }

    void walk_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<bool>("skipHidden");
        QTest::addColumn<QString>("around"); // put around the path in the path box
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("own files first, then each sub-folder depth-first")
            << QStringLiteral("*.txt") << true << true << QString() << addresses("10.0.0.1 10.0.0.2 10.0.0.4 10.0.0.5");
        QTest::newRow("recursion off: the folder's own files only")
            << QStringLiteral("*.txt") << false << true << QString() << addresses("10.0.0.1 10.0.0.2");
        QTest::newRow("the mask takes files only; folders are still walked")
            << QStringLiteral("*.log") << true << true << QString() << addresses("10.0.0.3");
        QTest::newRow("hidden files scanned when asked; a hidden folder never")
            << QStringLiteral("*.txt") << true << false << QString()
            << addresses("10.0.0.1 10.0.0.2 10.0.0.4 10.0.0.5 10.0.0.9");
        QTest::newRow("blanks around the path and a trailing separator")
            << QStringLiteral("*.TXT") << true << true << QStringLiteral(" \t")
            << addresses("10.0.0.1 10.0.0.2 10.0.0.4 10.0.0.5");
        QTest::newRow("a mask that matches nothing")
            << QStringLiteral("*.none") << true << true << QString() << QStringList{};
    }

    void walk()
    {
        QFETCH(QString, mask);
        QFETCH(bool, recursive);
        QFETCH(bool, skipHidden);
        QFETCH(QString, around);
        QFETCH(QStringList, lines);
        maskEdit()->setText(mask);
        m_ui->find<QCheckBox>("settingsTab", "recursiveCheckBox")->setChecked(recursive);
        m_ui->find<QCheckBox>("settingsTab", "skipHiddenCheckBox")->setChecked(skipHidden);
        const QString path = around.isEmpty() ? m_small : around + m_small + QLatin1Char('/') + around;
        scan(path);
        QCOMPARE(linesOf(foldersResultBox()), lines);
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines.size())});
        QCOMPARE(m_ui->messages().messages().first().icon, MessageIcon::Information);
        QCOMPARE(folderTab(m_ui->window()), kIdle);
        QCOMPARE(foldersClearButton()->isEnabled(), !lines.isEmpty()); // Clear follows the box
    }

    void pathThatNamesNoFolderKeepsThePreviousResults_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing folder") << QStringLiteral("@/no such folder");
        QTest::newRow("a file") << QStringLiteral("@/zz-own.txt");
        QTest::newRow("blank") << QStringLiteral(" \t ");
    }

    void pathThatNamesNoFolderKeepsThePreviousResults()
    {
        QFETCH(QString, path);
        maskEdit()->setText(QStringLiteral("*.txt"));
        scan(m_small);
        const QStringList before = linesOf(foldersResultBox());
        QCOMPARE(before.size(), 4);
        m_ui->messages().clear();
        m_ui->window().stopToken().requestStop();
        scan(path.replace(QLatin1Char('@'), m_small));
        QCOMPARE(m_ui->messages().texts(), QStringList{QStringLiteral("Directory does not exist!")});
        QCOMPARE(m_ui->messages().messages().first().icon, MessageIcon::Warning);
        QCOMPARE(linesOf(foldersResultBox()), before);
        QCOMPARE(folderTab(m_ui->window()), kIdle);
        QVERIFY(foldersClearButton()->isEnabled());
        QVERIFY(!m_ui->window().stopToken().stopRequested()); // cleared also by a run that stops at the warning
    }

    // A long walk: the running state throughout; then the tab's Stop button,
    // clicked while the worker is held at a known match, ends the walk at its
    // next match and keeps what was found, in walk order, counted.
    void stopDuringALongWalk()
    {
        const int holdAt = 101;
        WorkerGate::install(holdAt);
        m_ui->window().setRunFilter(WorkerGate::filter());
        QList<TabState> during;
        bool clicked = false;
        bool stopAfterShow = false;
        QTimer watcher;
        watcher.setInterval(1);
        connect(&watcher, &QTimer::timeout, this, [&]() {
            if (!m_ui->messages().texts().isEmpty())
                return; // the run has finished
            during.append(folderTab(m_ui->window()));
            if (!clicked && WorkerGate::holding()) {
                clicked = true;
                // Showing the tab again during the run leaves Stop enabled.
                m_ui->showTab("scanFileTab");
                m_ui->showTab("scanFoldersTab");
                stopAfterShow = foldersStopButton()->isEnabled();
                QTest::mouseClick(foldersStopButton(), Qt::LeftButton);
                WorkerGate::open();
            }
        });
        watcher.start();
        scan(m_long);
        watcher.stop();

        QVERIFY(clicked);
        QVERIFY(stopAfterShow);
        QVERIFY(!during.isEmpty());
        for (const TabState& state : during)
            QCOMPARE(state, kRunning);
        // The held address was past its stop test; the next match saw the Stop.
        QCOMPARE(linesOf(foldersResultBox()), m_longWalk.mid(0, holdAt));
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(holdAt)});
        QCOMPARE(folderTab(m_ui->window()), kIdle);
        QVERIFY(m_ui->find<QPushButton>("scanFoldersTab", "selectAllButton")->isEnabled());

        // The next run is not stopped by the earlier Stop: it lists everything.
        m_ui->messages().clear();
        scan(m_long);
        QCOMPARE(linesOf(foldersResultBox()), m_longWalk);
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(m_longWalk.size())});
    }

    void chooserPutsTheFolderIntoThePathBox()
    {
        foldersPathEdit()->setText(QStringLiteral("before"));
        const QString chosen = m_small + QStringLiteral("/a");
        QCOMPARE(answerFileDialog(foldersBrowseButton(), chosen, DialogAnswer::Accept),
                 QStringLiteral("Select a Folder"));
        QCOMPARE(foldersPathEdit()->text(), chosen);
        // Choosing starts no run.
        QCOMPARE(foldersResultBox()->count(), 0);
        QVERIFY(m_ui->messages().messages().isEmpty());

        answerFileDialog(foldersBrowseButton(), m_small, DialogAnswer::Cancel);
        QCOMPARE(foldersPathEdit()->text(), chosen);
    }

    // Closing the window while the worker is held: the run ends at once
    // without waiting for the worker, and the program's loop ends; the worker,
    // let go afterwards, sees the close at its next check and ends on its own.
    void closingDuringAWalkEndsPromptly()
    {
        const int holdAt = 51;
        const int threadsBefore = threadsNamedLikeMain();
        WorkerGate::install(holdAt);
        m_ui->window().setRunFilter(WorkerGate::filter());
        int threadsWhileHeld = -1;
        QElapsedTimer sinceClose;
        qint64 returnedAfterMs = -1;
        QTimer watcher;
        watcher.setInterval(1);
        connect(&watcher, &QTimer::timeout, this, [&]() {
            if (!sinceClose.isValid() && WorkerGate::holding()) {
                threadsWhileHeld = threadsNamedLikeMain();
                sinceClose.start();
                m_ui->window().close();
            }
        });
        QTimer::singleShot(0, &m_ui->window(), [&]() {
            watcher.start();
            scan(m_long);
            if (sinceClose.isValid())
                returnedAfterMs = sinceClose.elapsed();
        });
        // A watchdog turns a hang into a failure.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, []() { QCoreApplication::exit(1); });
        watchdog.start(10000);
        const int status = QCoreApplication::exec();
        watcher.stop();
        const bool stillHeld = WorkerGate::holding();
        WorkerGate::open();
        QCOMPARE(status, 0);
        QVERIFY(m_ui->window().stopToken().closing());
        QVERIFY(!m_ui->window().isVisible());
        QVERIFY2(returnedAfterMs >= 0 && returnedAfterMs < 1000, qPrintable(QString::number(returnedAfterMs)));
        QVERIFY(stillHeld);
        QVERIFY(threadsWhileHeld > threadsBefore); // the worker and the walk's lister and readers
        // What was found before the held address stays; the finish message counts it.
        QCOMPARE(linesOf(foldersResultBox()), m_longWalk.mid(0, holdAt - 1));
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(holdAt - 1)});
        QCOMPARE(folderTab(m_ui->window()), kIdle);
        QTRY_COMPARE_WITH_TIMEOUT(threadsNamedLikeMain(), threadsBefore, 2000);
        // The worker, let go, added nothing to the box that the run left.
        QCOMPARE(foldersResultBox()->count(), holdAt - 1);
    }
};

QUILLON_GUI_TEST_MAIN(TestFolderTab)
#include "tst_FolderTab.moc"
