#pragma once
// A plain scan tab (FakeScanView) whose runs are jobs, as the window's are:
// the work on a thread of its own, its finds served into the box and the
// finishing steps taken by the event loop. A test starts a run, then waits
// for its end in the event loop, acting on the way as a user would.

#include "runs/RunJob.h"
#include "tests/support/FakeScanView.h"

#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

template <class View>
class JobScanViewOf : public FakeScanViewOf<View>
{
public:
    explicit JobScanViewOf(const StopToken& stop)
        : m_job(this->results(), stop)
    {
    }

    void runWork(RunWork work, std::function<void()> finish) override
    {
        if (this->duringWork)
            this->duringWork();
        m_finished = false;
        m_started = m_job.start(std::move(work), [this, finish] {
            finish();
            m_finished = true;
        });
    }

    // Runs the event loop until the run has finished its steps (true), or for
    // timeoutMs at most. meanwhile, when given, is called about every
    // millisecond on the way, from the event loop.
    bool waitForFinish(const std::function<void()>& meanwhile = {}, int timeoutMs = 30000)
    {
        if (!m_started)
            return false;
        QTimer user;
        if (meanwhile) {
            QObject::connect(&user, &QTimer::timeout, meanwhile);
            user.start(1);
        }
        return QTest::qWaitFor([this] { return m_finished; }, timeoutMs);
    }
    RunJob& job() { return m_job; }

private:
    RunJob m_job;
    bool m_started = false;
    bool m_finished = false;
};

using JobScanView = JobScanViewOf<ScanView>;
