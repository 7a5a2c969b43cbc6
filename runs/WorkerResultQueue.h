#pragma once
// Carries a worker thread's finds to a result list that belongs to the UI
// thread, without making the worker wait for the UI thread. The worker keeps
// an index of what it has handed over, so only addresses new to the list
// cross, in batches of up to a quarter megabyte; the UI thread appends
// them whenever it processes events (a few milliseconds' worth at a time, so
// the events behind never wait long) and whenever its run serves the queue,
// and still skips a line the list already holds (one listed before the run).
// A list that was empty needs no such look-up (the worker's index has done
// it), so the UI thread then only appends.
// So the list gets exactly the lines that a walk on the UI thread would have
// given it, in the same order, each once. A Clear of the list meanwhile takes
// effect at the worker's next find: what it handed over before is dropped
// unless already listed, and its later finds are all listed again, as if the
// Clear had been made at that point of a walk on the UI thread.
//
// The worker holds only the queue's shared worker side and the list's clear
// counter, never the UI list, so a run that ends while its worker still runs
// (the window closing) leaves nothing behind that the worker could reach once
// freed.

#include "core/results/AddressIndex.h"
#include "core/results/ResultList.h"
#include "core/util/StopToken.h"

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;

// The worker's side. indexOf and addIfMissing look up what this side has
// handed over since the UI list was last cleared.
class QueuedResultList final : public ResultList
{
public:
    // closing: a worker waiting for room gives up once the window closes.
    QueuedResultList(const StopToken& stop, ClearCounter uiClears);

    qsizetype indexOf(std::string_view value) override;
    void add(std::string_view value) override;
    bool addIfMissing(std::string_view value, std::optional<uint32_t> plainValue) override;
    void prefetch(uint32_t plainValue) override { m_handed.prefetch(plainValue); }
    void clear() override;
    // The UI list's count when the queue was last served.
    qsizetype count() const override;
    // The UI list's Clears and this side's own.
    std::uint64_t changeCount() const override
    {
        return m_uiClears->load(std::memory_order_acquire) + m_ownClears;
    }
    // The UI list may be cleared, and the words changed, while the worker runs.
    bool mayChangeDuringRun() const override { return true; }

    // Called once by the worker as its last act.
    void markWorkerEnded();

private:
    friend class WorkerResultQueue;

    // Forgets what was handed over when the UI list was cleared since the last look.
    void followUiClears();
    void push(std::string_view value, std::uint32_t length);

    const StopToken m_stop;
    const ClearCounter m_uiClears;
    // The worker's own: what it handed over since the UI list's clear number m_seenClears.
    AddressIndex m_handed;
    qsizetype m_handedCount = 0;
    std::uint64_t m_seenClears = 0;
    std::uint64_t m_ownClears = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_spaceFreed; // the worker waits here while the queue is full
    std::condition_variable m_uiWake;     // the UI thread's wait
    std::vector<char> m_pending;          // guarded by m_mutex: entries not yet served
    std::function<void()> m_postServe;    // guarded by m_mutex: asks the UI thread to serve; empty once detached
    bool m_servePosted = false;           // guarded by m_mutex: a serve request waits in the event queue
    bool m_detached = false;              // guarded by m_mutex
    bool m_workerEnded = false;           // guarded by m_mutex
    bool m_workerWaiting = false;         // guarded by m_mutex: the worker waits for room
    qsizetype m_servedCount = 0;          // guarded by m_mutex
};

// The UI thread's side; create it on the UI thread.
class WorkerResultQueue
{
public:
    // The flags behind stop must outlive the worker, which may outlive the run.
    WorkerResultQueue(ResultList& uiList, const StopToken& stop);
    ~WorkerResultQueue();
    WorkerResultQueue(const WorkerResultQueue&) = delete;
    WorkerResultQueue& operator=(const WorkerResultQueue&) = delete;

    // Hand this to the worker; it keeps the worker side alive as long as it needs.
    std::shared_ptr<QueuedResultList> worker() const { return m_worker; }

    // Carries out what is queued on the UI list, in order, for at most about
    // budget (so a worker far ahead never freezes the window); true when
    // nothing queued is left. What is left is served at the next call or the
    // next event processing.
    bool serve(std::chrono::microseconds budget = std::chrono::microseconds::max());
    // True when everything queued has been carried out.
    bool idle() const;
    // Sleeps up to timeout; wakes early when the worker ends or has queued a lot.
    void waitForWorker(std::chrono::microseconds timeout);
    bool workerEnded() const;
    // From now on finds are dropped and the UI list is never touched again.
    void detach();
    // Called once on this thread, by the serve that finds the worker ended
    // and everything it queued carried out, as that serve's last act (it may
    // destroy the queue). The worker's end asks for such a serve.
    void setWhenDone(std::function<void()> whenDone) { m_whenDone = std::move(whenDone); }

private:
    // A serve request posted by the worker, or the pause after a serve, is due.
    void takeServeRequest();

    ResultList& m_uiList;
    std::shared_ptr<QueuedResultList> m_worker;
    std::unique_ptr<QObject> m_receiver; // serves on the UI thread's event processing, when there is an event loop
    std::vector<char> m_batch;           // taken from the worker side, served from m_batchPos on
    std::size_t m_batchPos = 0;
    // While the UI list holds only what this queue listed since the list was
    // last empty, the worker's own index has kept every entry served new:
    // they are appended without a look-up. m_listed counts them, so that a
    // line added to the list by anyone else is noticed.
    bool m_onlyListedHere = false;
    qsizetype m_listed = 0;
    // Entries handed over while the worker had seen fewer than m_floor clears
    // of the list were found before a Clear of the user's: they are dropped.
    std::uint64_t m_entryClears = 0; // the worker's count for the entries being served
    std::uint64_t m_floor = 0;
    std::uint64_t m_uiSeenClears = 0; // the list's count at the last look
    bool m_serving = false;
    std::function<void()> m_whenDone;
};
