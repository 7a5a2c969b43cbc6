// The Scan Folders run: its input test, its snapshot, its busy and idle
// states, and the worker's finds reaching Memo2 exactly as a walk on the UI
// thread would list them, also with a Clear or a Stop in the middle.

#include "runs/FolderScan.h"
#include "runs/LocalScans.h"
#include "tests/support/ResultListHelpers.h"
#include "core/RunFlags.h"
#include "core/ScanFolder.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/WorkerGate.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <thread>

namespace {

std::function<void()> g_pump;
void TestPump()
{
    if (g_pump)
        g_pump();
}

QStringList ResultButtonsEnabled(const FakeWindow& window)
{
    QStringList enabled;
    for (Control button : {Control::Button15, Control::Button12, Control::Button13, Control::Button14})
        enabled.append(window.IsEnabled(button) ? QStringLiteral("on") : QStringLiteral("off"));
    return enabled;
}

void SetDefaults(FakeWindow& window, const QString& folder)
{
    window.SetText(Control::Edit2, folder);
    window.SetText(Control::Edit3, QStringLiteral("*.*"));
    window.SetChecked(Control::CheckBox1, true);
    window.SetChecked(Control::CheckBox6, true);
    window.SetValue(Control::SpinEdit1, 50);
    window.SetChecked(Control::CheckBox8, true);
    window.SetChecked(Control::CheckBox7, true);
    window.SetChecked(Control::CheckBox5, true);
    window.SetCaption(Control::Button4, QStringLiteral("Scan"));
    window.SetEnabled(Control::Button5, false);
}

// The same walk on this thread, for comparison.
QStringList DirectWalk(const QString& folder)
{
    StopScan = false;
    FolderScanOptions options;
    options.Folder = folder;
    options.Mask = QStringLiteral("*.*");
    MemoryResultList list;
    ScanFolder(folder, options, true, list);
    return LinesOf(list);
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
                m_tree.File("tree/d" + QByteArray::number(f) + "/file" + QByteArray::number(i) + ".txt",
                            "7.7.7.7 10." + n + ".1 text 10." + n + ".2\n");
                ++m_fileCount;
            }
        }
        m_tree.File("tree/top.txt", "7.7.7.7 1.1.1.1");
        ++m_fileCount;
        m_tree.File("tree/.hidden.txt", "6.6.6.6");
        m_tree.File("plain-file.txt", "1.2.3.4");
        m_tree.Folder("empty");
        m_root = m_dir.filePath(QStringLiteral("tree"));
        SetMessagePump(&TestPump);
    }

    void init()
    {
        StopScan = false;
        g_pump = nullptr;
        WorkerGate::Remove();
    }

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
        FakeWindow window;
        SetDefaults(window, edit2);
        window.Box(Control::Memo2).Add("9.9.9.9");
        StopScan = true;
        RunFolderScan(window);
        QVERIFY(!StopScan);
        QCOMPARE(window.Warnings(), QStringList{QStringLiteral("Directory does not exist!")});
        QCOMPARE(LinesOf(window.Box(Control::Memo2)), Addresses("9.9.9.9"));
        QCOMPARE(window.Caption(Control::Button4), QStringLiteral("Scan"));
        QVERIFY(window.Infos().isEmpty());
    }

    void runListsWhatAWalkOnOneThreadFinds()
    {
        FakeWindow window;
        SetDefaults(window, QStringLiteral("  ") + m_root + QStringLiteral("/ \t"));
        window.Box(Control::Memo2).Add("9.9.9.9"); // from an earlier run: cleared
        StopScan = true;                            // a Stop on another tab earlier: cleared
        QStringList busy;
        WorkerGate::Install(1); // the worker waits at its first match until the busy state is seen
        g_pump = [&] {
            if (busy.isEmpty() && WorkerGate::Holding()) {
                busy << window.Caption(Control::Button4) << QString::number(window.IsEnabled(Control::Button4))
                     << QString::number(window.IsEnabled(Control::Button5))
                     << QString::number(window.IsMoving(Control::ProgressBar2));
                WorkerGate::Open();
            }
        };
        RunFolderScan(window);

        const QStringList expected = DirectWalk(m_root);
        QCOMPARE(expected.size(), 10 * 20 * 2 + 2);
        QCOMPARE(LinesOf(window.Box(Control::Memo2)), expected);
        QCOMPARE(busy, (QStringList{QStringLiteral("Wait..."), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")}));
        QCOMPARE(window.Caption(Control::Button4), QStringLiteral("Scan"));
        QVERIFY(window.IsEnabled(Control::Button4));
        QVERIFY(!window.IsEnabled(Control::Button5));
        QVERIFY(!window.IsMoving(Control::ProgressBar2));
        QCOMPARE(ResultButtonsEnabled(window), QStringList(4, QStringLiteral("on")));
        QCOMPARE(window.Infos(), QStringList{QStringLiteral("Scan finished. %1 IP(s) were found.").arg(expected.size())});
        QVERIFY(window.Warnings().isEmpty());
    }

    void nothingFoundDisablesResultButtons()
    {
        FakeWindow window;
        SetDefaults(window, m_dir.filePath(QStringLiteral("empty")));
        window.SetChecked(Control::CheckBox5, false);
        for (Control button : {Control::Button15, Control::Button12, Control::Button13, Control::Button14})
            window.SetEnabled(button, true);
        RunFolderScan(window);
        QCOMPARE(window.Box(Control::Memo2).Count(), 0);
        QCOMPARE(ResultButtonsEnabled(window), QStringList(4, QStringLiteral("off")));
        QVERIFY(window.Infos().isEmpty()); // CheckBox5 off: no finish message
    }

    void optionsChangedDuringTheRunApplyToTheNextOne()
    {
        FakeWindow window;
        SetDefaults(window, m_root);
        window.SetChecked(Control::CheckBox8, false); // hidden files scanned in this run
        WorkerGate::Install(1);
        g_pump = [&] {
            if (!WorkerGate::Holding())
                return;
            window.SetText(Control::Edit2, m_dir.filePath(QStringLiteral("empty")));
            window.SetText(Control::Edit3, QStringLiteral("*.none"));
            window.SetChecked(Control::CheckBox1, false);
            window.SetChecked(Control::CheckBox8, true);
            WorkerGate::Open();
        };
        RunFolderScan(window);
        const QStringList found = LinesOf(window.Box(Control::Memo2));
        QCOMPARE(found.size(), 10 * 20 * 2 + 3);
        QVERIFY(found.contains(QStringLiteral("6.6.6.6")));
    }

    void clearDuringTheRunListsLaterFindsAgain()
    {
        // The walk: top.txt (7.7.7.7, 1.1.1.1), then 200 files of three
        // matches each (7.7.7.7 and two new addresses). The worker is held
        // at the 51st of those files' first match; once everything before it
        // is in Memo2, Memo2 is cleared (Button14). The held 7.7.7.7 and all
        // later finds are then listed as new.
        const QStringList walk = DirectWalk(m_root);
        WorkerGate::Install(2 + 3 * 50 + 1);
        FakeWindow window;
        SetDefaults(window, m_root);
        bool cleared = false;
        g_pump = [&] {
            if (!cleared && WorkerGate::Holding() && window.Box(Control::Memo2).Count() == 2 + 50 * 2) {
                window.Box(Control::Memo2).Clear();
                cleared = true;
                WorkerGate::Open();
            }
        };
        RunFolderScan(window);
        QVERIFY(cleared);
        QCOMPARE(LinesOf(window.Box(Control::Memo2)), QStringList{QStringLiteral("7.7.7.7")} + walk.mid(2 + 50 * 2));
    }

    void stopDuringALongWalk()
    {
        // Held at the first new address of the 51st file; Stop is clicked.
        // The held match had passed its stop test and is listed; the walk
        // ends at the next match.
        const QStringList walk = DirectWalk(m_root);
        WorkerGate::Install(2 + 3 * 50 + 2);
        FakeWindow window;
        SetDefaults(window, m_root);
        g_pump = [&] {
            if (WorkerGate::Holding()) {
                RequestStop(); // Button5Click
                WorkerGate::Open();
            }
        };
        RunFolderScan(window);
        QCOMPARE(LinesOf(window.Box(Control::Memo2)), walk.mid(0, 2 + 50 * 2 + 1));
        QCOMPARE(window.Caption(Control::Button4), QStringLiteral("Scan"));
        QVERIFY(window.IsEnabled(Control::Button4));
        QVERIFY(!window.IsEnabled(Control::Button5));
        QVERIFY(!window.IsMoving(Control::ProgressBar2));
        QCOMPARE(window.Infos(), QStringList{QStringLiteral("Scan finished. 103 IP(s) were found.")});
    }

    void anyEventProcessingServesTheWorker()
    {
        // Another tab's run processes events while the folder run waits
        // inside it: the worker's finds reach Memo2 there too.
        FakeWindow window;
        SetDefaults(window, m_root);
        const qsizetype total = DirectWalk(m_root).size();
        qsizetype reachedInside = -1;
        WorkerGate::Install(1);
        bool nested = false;
        g_pump = [&] {
            if (nested || !WorkerGate::Holding())
                return;
            nested = true;
            WorkerGate::Open();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (window.Box(Control::Memo2).Count() < total && std::chrono::steady_clock::now() < until) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            reachedInside = window.Box(Control::Memo2).Count();
        };
        RunFolderScan(window);
        QVERIFY(nested);
        QCOMPARE(reachedInside, total);
        QCOMPARE(LinesOf(window.Box(Control::Memo2)), DirectWalk(m_root));
    }
};

QTEST_GUILESS_MAIN(TestFolderScan)
#include "tst_FolderScan.moc"
