#pragma once
// The run of a scan tab as a job: its work (the extraction, the walk, the
// fetches) goes on a thread of its own, and what it finds reaches the tab's
// result list on the UI thread through a WorkerResultQueue, served by the
// event loop a few milliseconds at a time, so the window never waits on the
// work. Once the work has ended and everything it found is listed, the run's
// finishing steps are called from the event loop. One job serves all the
// runs of one tab, one after another. Create and use on the UI thread.

#include "runs/ScanView.h"
#include "core/util/StopToken.h"

#include <functional>
#include <memory>

class QObject;
class ResultList;
class WorkerResultQueue;

class RunJob
{
public:
    // The flags behind stop must outlive the workers, which may outlive the job.
    RunJob(ResultList& uiList, const StopToken& stop);
    // A worker still running is left to end by itself; nothing it finds is
    // listed, and the finishing steps are not taken.
    ~RunJob();
    RunJob(const RunJob&) = delete;
    RunJob& operator=(const RunJob&) = delete;

    // Starts work on a thread of its own, when no run is under way; finish is
    // called from the event loop once it has ended and all it found is
    // listed. False when no thread could be started (then finish is never called).
    bool start(RunWork work, std::function<void()> finish);
    // From the start until finish is called.
    bool running() const { return bool(m_finish); }
    // The window closes: what the worker handed over is listed now, it is left
    // to see the close by itself, and the finishing steps follow.
    void finishNow();

private:
    void end();

    ResultList& m_uiList;
    const StopToken m_stop;
    std::unique_ptr<WorkerResultQueue> m_queue;
    std::unique_ptr<QObject> m_receiver; // the finishing steps are posted to it
    std::function<void()> m_finish;
    bool m_ending = false; // the work has ended; finish is posted
};
