// The queue that carries a worker's finds to a list of the UI thread: order,
// duplicates, a Clear between serves, its memory bound and its detach.

#include "core/results/MemoryResultList.h"
#include "runs/WorkerResultQueue.h"
#include "tests/support/ResultListHelpers.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

std::string nthAddress(int n)
{
    return "10." + std::to_string((n >> 16) & 255) + '.' + std::to_string((n >> 8) & 255) + '.'
           + std::to_string(n & 255);
}

// What the extraction does with each find.
void offer(ResultList& list, std::string_view address)
{
    if (list.indexOf(address) == -1)
        list.add(address);
}

// A list whose appends take a few microseconds each, so a worker finds
// faster than the UI thread lists.
class SlowList : public MemoryResultList
{
public:
    void add(std::string_view value) override
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(5);
        while (std::chrono::steady_clock::now() < until) {
        }
        MemoryResultList::add(value);
    }
};

// Counts the queued calls delivered on this thread while it lives.
class QueuedCallCounter : public QObject
{
public:
    QueuedCallCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

} // namespace

class TestWorkerResultQueue : public QObject
{
    Q_OBJECT

private:
    // The test's own flags; the workers share them.
    StopToken m_stop;

private slots:
    void listsEachFindOnceInOrder()
    {
        MemoryResultList ui;
        ui.add("3.3.3.3"); // already listed before the worker starts
        WorkerResultQueue queue(ui, m_stop);
        std::thread worker([list = queue.worker()] {
            for (const char* a : {"1.1.1.1", "2.2.2.2", "1.1.1.1", "3.3.3.3", "4.4.4.4", "2.2.2.2"})
                offer(*list, a);
            list->markWorkerEnded();
        });
        while (!queue.workerEnded())
            queue.waitForWorker(std::chrono::milliseconds(1));
        worker.join();
        queue.serve();
        QCOMPARE(linesOf(ui), addresses("3.3.3.3 1.1.1.1 2.2.2.2 4.4.4.4"));
        QCOMPARE(queue.worker()->count(), 4);
    }

    void serveWithinItsBudgetKeepsTheRestInOrder()
    {
        MemoryResultList ui;
        WorkerResultQueue queue(ui, m_stop);
        const auto list = queue.worker();
        for (int i = 0; i < 3000; ++i)
            offer(*list, nthAddress(i));
        // A spent budget still serves a slice, and leaves the rest queued.
        QVERIFY(!queue.serve(std::chrono::microseconds(0)));
        QVERIFY(ui.count() > 0 && ui.count() < 3000);
        QVERIFY(!queue.idle());
        offer(*list, nthAddress(7)); // queued behind the rest: a duplicate by then
        offer(*list, "9.9.9.9");
        int serves = 1;
        while (!queue.serve(std::chrono::microseconds(0)))
            ++serves;
        QVERIFY(serves > 2);
        QVERIFY(queue.idle());
        QCOMPARE(ui.count(), 3001);
        for (int i = 0; i < 3000; ++i)
            QCOMPARE(ui.lines()[std::size_t(i)], nthAddress(i));
        QCOMPARE(ui.lines().back(), std::string("9.9.9.9"));
    }

    void clearBetweenServesListsLaterFindsAgain()
    {
        MemoryResultList ui;
        WorkerResultQueue queue(ui, m_stop);
        const auto list = queue.worker();
        offer(*list, "1.1.1.1");
        offer(*list, "2.2.2.2");
        queue.serve();
        ui.clear(); // the user's Clear
        offer(*list, "2.2.2.2");
        offer(*list, "5.5.5.5");
        offer(*list, "2.2.2.2");
        queue.serve();
        QCOMPARE(linesOf(ui), addresses("2.2.2.2 5.5.5.5"));
    }

    // The UI thread appends without a look-up only while the list holds
    // nothing but what the worker handed over since the list was empty.
    void appendsWithoutLookUpOnlyWhileThatIsSafe()
    {
        // firstRound: the worker's finds up to the first serve; between: what
        // happens to the list before the worker finds 2.2.2.2 and 3.3.3.3.
        const auto run = [this](const std::function<void(QueuedResultList&)>& firstRound,
                                const std::function<void(MemoryResultList&)>& between) {
            MemoryResultList ui;
            WorkerResultQueue queue(ui, m_stop);
            const auto list = queue.worker();
            firstRound(*list);
            queue.serve();
            between(ui);
            offer(*list, "2.2.2.2");
            offer(*list, "3.3.3.3");
            queue.serve();
            return linesOf(ui);
        };
        // The worker's own Clear: it forgets what it handed over both at the
        // Clear and once it sees the list cleared.
        const auto ownClear = [](QueuedResultList& list) {
            offer(list, "1.1.1.1");
            list.clear();
            offer(list, "1.1.1.1");
            offer(list, "2.2.2.2");
        };
        QCOMPARE(run(ownClear, [](MemoryResultList&) {}), addresses("1.1.1.1 2.2.2.2 3.3.3.3"));
        // A line listed by someone else between two serves.
        const auto listedElsewhere = [](MemoryResultList& ui) { ui.add("2.2.2.2"); };
        QCOMPARE(run([](QueuedResultList& list) { offer(list, "1.1.1.1"); }, listedElsewhere),
                 addresses("1.1.1.1 2.2.2.2 3.3.3.3"));
    }

    void clearWithFindsStillQueuedDropsThem()
    {
        // The Clear reaches the worker at its next find: what it handed over
        // before and is not listed yet goes with the Clear, as it would have
        // in a walk on the UI thread with the Clear made at that find.
        MemoryResultList ui;
        WorkerResultQueue queue(ui, m_stop);
        const auto list = queue.worker();
        offer(*list, "1.1.1.1");
        offer(*list, "2.2.2.2");
        ui.clear(); // the user's Clear before anything was served
        offer(*list, "2.2.2.2");
        offer(*list, "3.3.3.3");
        offer(*list, "1.1.1.1");
        queue.serve();
        QCOMPARE(linesOf(ui), addresses("2.2.2.2 3.3.3.3 1.1.1.1"));
        QCOMPARE(list->count(), 3);
    }

    void duplicatesTakeNoRoomInTheQueue()
    {
        // Far more repeated finds than the queue holds, while the UI thread
        // serves nothing: only the new ones are queued, so the worker never
        // waits for room and ends.
        MemoryResultList ui;
        WorkerResultQueue queue(ui, m_stop);
        std::atomic<bool> done{false};
        std::thread worker([list = queue.worker(), &done] {
            for (int i = 0; i < 1000000; ++i)
                offer(*list, nthAddress(i % 100));
            done = true;
            list->markWorkerEnded();
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool endedUnserved = done;
        if (!endedUnserved)
            queue.detach(); // releases a worker held at the bound
        worker.join();
        QVERIFY2(endedUnserved, "the worker waited for room with only 100 distinct finds");
        queue.serve();
        QCOMPARE(ui.count(), 100);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(ui.lines()[std::size_t(i)], nthAddress(i));
    }

    void workerWaitsWhenFarAheadAndLosesNothing()
    {
        // About 3 MB of finds while the UI thread serves nothing: the
        // worker stops at the queue's bound and goes on once served.
        constexpr int kFinds = 200000;
        MemoryResultList ui;
        WorkerResultQueue queue(ui, m_stop);
        std::atomic<int> pushed{0};
        std::thread worker([list = queue.worker(), &pushed] {
            for (int i = 0; i < kFinds; ++i) {
                offer(*list, nthAddress(i));
                pushed = i + 1;
            }
            list->markWorkerEnded();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int aheadUnserved = pushed;
        QVERIFY2(aheadUnserved < kFinds, "the worker ran on without bound");
        while (!queue.workerEnded()) {
            queue.waitForWorker(std::chrono::milliseconds(1));
            queue.serve();
        }
        worker.join();
        queue.serve();
        QCOMPARE(ui.count(), qsizetype(kFinds));
        QCOMPARE(ui.lines().front(), nthAddress(0));
        QCOMPARE(ui.lines().back(), nthAddress(kFinds - 1));
    }

    void detachReleasesAWaitingWorkerAndDropsLaterFinds()
    {
        MemoryResultList ui;
        auto queue = std::make_unique<WorkerResultQueue>(ui, m_stop);
        std::atomic<bool> done{false};
        std::thread worker([list = queue->worker(), &done] {
            for (int i = 0; i < 200000; ++i)
                offer(*list, nthAddress(i));
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QVERIFY(!done); // held at the bound
        queue->detach();
        queue.reset(); // the run is over; the worker still holds its side
        worker.join();
        QVERIFY(done);
        QCOMPARE(ui.count(), 0);
    }

    // A worker that keeps the queue full: one event processing serves a
    // slice of it and returns, so the events behind it are handled, and the
    // next processing goes on where it stopped.
    void eventProcessingServesASliceWhileTheWorkerKeepsFinding()
    {
        SlowList ui;
        WorkerResultQueue queue(ui, m_stop);
        std::atomic<bool> stop{false};
        std::atomic<bool> finding{true};
        std::thread worker([list = queue.worker(), &stop, &finding] {
            // Bounded, so a processing that never returns fails the test instead of hanging it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            for (int i = 0; !stop && std::chrono::steady_clock::now() < until; ++i)
                offer(*list, nthAddress(i));
            finding = false;
            list->markWorkerEnded();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QCoreApplication::processEvents();
        const bool returnedWhileFinding = finding;
        const qsizetype afterFirst = ui.count();
        QCoreApplication::processEvents();
        const qsizetype afterSecond = ui.count();
        stop = true;
        queue.detach(); // lets a worker that waits for room go
        worker.join();
        QVERIFY(returnedWhileFinding);
        QVERIFY(afterFirst > 0);
        QVERIFY(afterSecond > afterFirst);
        for (qsizetype i = 0; i < afterSecond; ++i)
            QCOMPARE(ui.lines()[std::size_t(i)], nthAddress(int(i)));
    }

    // The run's own serves take the finds while the request that the first
    // find posted still waits in the event queue: no second request is
    // posted meanwhile, so one event processing serves one slice, not one
    // slice per serve the run made.
    void oneServeRequestWaitsAtATime()
    {
        MemoryResultList ui;
        WorkerResultQueue queue(ui, m_stop);
        const auto list = queue.worker();
        for (int i = 0; i < 20; ++i) {
            offer(*list, nthAddress(i));
            queue.serve();
        }
        QCOMPARE(ui.count(), 20);
        QueuedCallCounter requests;
        QCoreApplication::processEvents();
        QCOMPARE(requests.count, 1);
        // Served, the request is gone: the next find posts a new one.
        offer(*list, "9.9.9.9");
        QCoreApplication::processEvents();
        QCOMPARE(requests.count, 2);
        QCOMPARE(ui.lines().back(), std::string("9.9.9.9"));
    }

    void servedByAnyEventProcessing()
    {
        MemoryResultList ui;
        WorkerResultQueue queue(ui, m_stop);
        std::thread worker([list = queue.worker()] {
            offer(*list, "8.8.8.8");
            offer(*list, "9.9.9.9");
        });
        worker.join();
        QTRY_COMPARE(linesOf(ui), addresses("8.8.8.8 9.9.9.9")); // QTRY_ processes events, never calls Serve
    }
};

QTEST_GUILESS_MAIN(TestWorkerResultQueue)
#include "tst_WorkerResultQueue.moc"
