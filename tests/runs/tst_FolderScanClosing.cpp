// Closing the window during a folder run: the run lists what the worker
// handed over and finishes without waiting for it, and the worker, still
// running, never reaches the window that is gone. Its own executable, because the
// close flag is never cleared.

#include "runs/FolderScan.h"
#include "tests/support/JobScanView.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/WorkerGate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

namespace {

qsizetype threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

bool waitForThreadCount(qsizetype count)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (threadCount() != count) {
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
            tree.file("tree/f" + QByteArray::number(i) + ".txt",
                      "10.0.0." + QByteArray::number(i) + " 10.0.1." + QByteArray::number(i));

        const qsizetype threadsBefore = threadCount();
        // The worker is held at its fifth match: the window closes meanwhile.
        WorkerGate::install(5);
        const StopToken kStop;
        auto view = std::make_unique<JobScanView>(kStop);
        FolderScanOptions options;
        options.Folder = dir.filePath(QStringLiteral("tree"));
        options.Mask = QStringLiteral("*.*");
        bool closed = false;
        const auto user = [&] {
            if (closed || !WorkerGate::holding())
                return;
            // The window's close: the flag, then every run finishes at once.
            closed = true;
            kStop.requestClose();
            view->job().finishNow();
        };
        RunContext context = plainRun(kStop);
        context.filter = WorkerGate::filter();
        runFolderScan(*view, options, context);
        QVERIFY(view->waitForFinish(user));

        // The run performed its closing steps with the four finds served.
        QCOMPARE(view->box().count(), 4);
        QVERIFY(!view->running());
        QCOMPARE(view->infos(), QStringList{QStringLiteral("Scan finished. 4 IP(s) were found.")});
        // The worker (with the walk's lister and readers) still runs, held;
        // the tab goes away before it goes on.
        QVERIFY(threadCount() > threadsBefore);
        view.reset();
        WorkerGate::open();
        // It sees the close at its next check and ends on its own.
        QVERIFY(waitForThreadCount(threadsBefore));
    }
};

QTEST_GUILESS_MAIN(TestFolderScanClosing)
#include "tst_FolderScanClosing.moc"
