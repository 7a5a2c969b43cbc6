#include "runs/UrlFetch.h"

#include "core/RunFlags.h"
#include "net/GetUrlText.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace {

// Joins the worker on every path, so an error while waiting can never leave
// it running against a job that is gone: it is abandoned and waited for.
class WorkerGuard
{
public:
    WorkerGuard(std::thread& worker, UrlFetchJob& job)
        : m_worker(worker)
        , m_job(job)
    {
    }
    ~WorkerGuard()
    {
        if (m_worker.joinable()) {
            m_job.abandoned = true;
            m_worker.join();
        }
    }
    WorkerGuard(const WorkerGuard&) = delete;
    WorkerGuard& operator=(const WorkerGuard&) = delete;

private:
    std::thread& m_worker;
    UrlFetchJob& m_job;
};

} // namespace

void runUrlFetch(UrlFetchJob& job)
{
    try {
        const QString url = job.url;
        job.result = GetUrlText(
            url, [&job] { return job.abandoned.load(); }, job.timeLimit);
    } catch (...) {
        // Exceptions never leave the worker; the page simply brings nothing.
        job.result.clear();
    }
    job.ended.store(true, std::memory_order_release);
}

QString fetchUrlText(const QString& url, const StopToken& stop, std::chrono::milliseconds timeLimit)
{
    UrlFetchJob job;
    job.url = url;
    job.timeLimit = timeLimit;
    std::thread worker;
    try {
        worker = std::thread(runUrlFetch, std::ref(job));
    } catch (const std::system_error&) {
        return {};
    }
    {
        WorkerGuard guard(worker, job);
        while (!job.ended.load(std::memory_order_acquire)) {
            ProcessMessages();
            if (stop.stopping())
                job.abandoned = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worker.join();
    }
    if (job.abandoned)
        return {};
    return job.result;
}
