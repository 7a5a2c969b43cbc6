// Closing the window during a folder run: the run ends at the next pass of
// its wait without waiting for the worker, and the worker, still running,
// never reaches the window that is gone. Its own executable, because the
// close flag is never cleared.

#include "core/RunFlags.h"
#include "runs/FolderScan.h"
#include "tests/support/FakeScanView.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/WorkerGate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

std::function<void()> g_pump;
void TestPump()
{
    if (g_pump)
        g_pump();
}

qsizetype ThreadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

bool WaitForThreadCount(qsizetype count)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ThreadCount() != count) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

class TestFolderScanClosing : public QObject
{
    Q_OBJECT

private slots:
    void closingDuringAWalkEndsTheRunAndLeavesTheWorkerHarmless()
    {
        QTemporaryDir dir;
        const TreeFixture tree(QFile::encodeName(dir.path()));
        for (int i = 0; i < 50; ++i)
            tree.File("tree/f" + QByteArray::number(i) + ".txt",
                      "10.0.0." + QByteArray::number(i) + " 10.0.1." + QByteArray::number(i));

        SetMessagePump(&TestPump);
        const qsizetype threadsBefore = ThreadCount();
        // The worker is held at its fifth match: the window closes meanwhile.
        WorkerGate::Install(5);
        auto view = std::make_unique<FakeScanView>();
        FolderScanOptions options;
        options.Folder = dir.filePath(QStringLiteral("tree"));
        options.Mask = QStringLiteral("*.*");
        g_pump = [] {
            if (WorkerGate::Holding())
                AppClosing = true; // the window's close
        };
        // The walk reads the process's flags.
        runFolderScan(*view, options, processStopToken());

        // The run performed its closing steps with the four finds served.
        QCOMPARE(view->Box().Count(), 4);
        QVERIFY(!view->Running());
        QCOMPARE(view->Infos(), QStringList{QStringLiteral("Scan finished. 4 IP(s) were found.")});
        // The worker (with the walk's lister and readers) still runs, held;
        // the tab goes away before it goes on.
        QVERIFY(ThreadCount() > threadsBefore);
        view.reset();
        WorkerGate::Open();
        // It sees the close at its next check and ends on its own.
        QVERIFY(WaitForThreadCount(threadsBefore));
    }
};

QTEST_GUILESS_MAIN(TestFolderScanClosing)
#include "tst_FolderScanClosing.moc"
