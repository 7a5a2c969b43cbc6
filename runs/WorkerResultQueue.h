#pragma once
// Carries a worker thread's finds to a result list that belongs to the UI
// thread, without making the worker wait for the UI thread. Each append is
// queued in order; the UI thread carries it out as the look-up followed, when
// the line is missing, by the append, whenever it processes events (a few
// milliseconds' worth at a time, so the events behind never wait long) and
// whenever its run serves the queue. So the list gets exactly the lines that a
// walk on the UI thread would have given it, in the same order, each once, and
// a Clear made meanwhile lets later finds be listed again.
//
// The worker holds only the queue's shared worker side, never the UI list, so
// a run that ends while its worker still runs (the window closing) leaves
// nothing behind that the worker could reach once freed.

#include "core/ResultList.h"
#include "runs/StopToken.h"

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;

// The worker's side. IndexOf answers "missing" at once: the real look-up is
// made on the UI thread just before the append, when the append is served.
class QueuedResultList final : public ResultList
{
public:
    // closing: a worker waiting for room gives up once the window closes.
    explicit QueuedResultList(const StopToken& stop)
        : m_stop(stop)
    {
    }

    qsizetype IndexOf(std::string_view) override { return -1; }
    void Add(std::string_view value) override;
    void Clear() override;
    // The UI list's count when the queue was last served.
    qsizetype Count() const override;

    // Called once by the worker as its last act.
    void MarkWorkerEnded();

private:
    friend class WorkerResultQueue;

    void Push(std::string_view value, bool clear);

    const StopToken m_stop;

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
    std::shared_ptr<QueuedResultList> Worker() const { return m_worker; }

    // Carries out what is queued on the UI list, in order, for at most about
    // budget (so a worker far ahead never freezes the window); true when
    // nothing queued is left. What is left is served at the next call or the
    // next event processing.
    bool Serve(std::chrono::microseconds budget = std::chrono::microseconds::max());
    // True when everything queued has been carried out.
    bool Idle() const;
    // Sleeps up to timeout; wakes early when the worker ends or has queued a lot.
    void WaitForWorker(std::chrono::microseconds timeout);
    bool WorkerEnded() const;
    // From now on finds are dropped and the UI list is never touched again.
    void Detach();

private:
    ResultList& m_uiList;
    std::shared_ptr<QueuedResultList> m_worker;
    std::unique_ptr<QObject> m_receiver; // serves on the UI thread's event processing, when there is an event loop
    std::vector<char> m_batch;           // taken from the worker side, served from m_batchPos on
    std::size_t m_batchPos = 0;
    bool m_serving = false;
};
