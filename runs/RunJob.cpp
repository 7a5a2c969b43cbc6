#include "runs/RunJob.h"

#include "runs/WorkerResultQueue.h"

#include <QObject>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The work gives way to the window's thread: on a machine with few cores it
// would otherwise lengthen the window's pauses. Threads the work starts (a
// folder run's readers) inherit it.
constexpr int kNiceBesideWindow = 5;

void giveWayToTheWindow()
{
    const id_t thread = id_t(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, nice + kNiceBesideWindow);
}

} // namespace

RunJob::RunJob(ResultList& uiList, const StopToken& stop)
    : m_uiList(uiList)
    , m_stop(stop)
    , m_receiver(std::make_unique<QObject>())
{
}

// The queue is detached before the receiver goes, with any finish still posted to it.
RunJob::~RunJob() = default;

bool RunJob::start(RunWork work, std::function<void()> finish)
{
    if (running())
        return false;
    auto queue = std::make_unique<WorkerResultQueue>(m_uiList, m_stop);
    std::shared_ptr<QueuedResultList> worker = queue->worker();
    queue->setWhenDone([this] { end(); });
    try {
        // Detached at once: the worker owns its share of the queue and its
        // work, so it may outlive the job (the window closing) without
        // reaching anything the job frees.
        std::thread([worker, work = std::move(work)] {
            giveWayToTheWindow();
            try {
                work(*worker);
            } catch (...) {
                // Nothing leaves the worker; the run ends with what was found.
            }
            worker->markWorkerEnded();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    // The previous run's queue is done with: its last serve has returned.
    m_queue = std::move(queue);
    m_finish = std::move(finish);
    m_ending = false;
    return true;
}

void RunJob::finishNow()
{
    if (!running() || m_ending)
        return;
    m_queue->serve();
    end();
}

void RunJob::end()
{
    if (!running() || m_ending)
        return;
    m_ending = true;
    m_queue->detach();
    // The finishing steps may show a message in a loop of their own, and a
    // run started from there replaces the queue: they are taken from the
    // event loop, outside the serve that saw the end.
    QMetaObject::invokeMethod(
        m_receiver.get(),
        [this] {
            const std::function<void()> finish = std::exchange(m_finish, nullptr);
            m_ending = false;
            finish();
        },
        Qt::QueuedConnection);
}
