#include "runs/WorkerResultQueue.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// How far the worker may run ahead of the list; a worker that gets this far
// ahead waits. Some fifteen thousand new addresses: the UI thread lists them
// in a few milliseconds, so a Stop still lists everything found before
// the worker saw it and the run ends promptly, while the hand-overs between
// the threads (each a wake-up whose delay grows with the machine's load) stay
// few however many addresses a run lists.
constexpr std::size_t kQueueLimit = std::size_t(256) << 10;
// Enough queued to wake the UI thread's wait before its millisecond is up.
constexpr std::size_t kWakeAt = std::size_t(64) << 10;
// A serve made by the UI thread's event processing ends after this long and
// asks for another one behind the events that are waiting: however fast the
// worker finds, input and repaints are handled in between.
constexpr std::chrono::milliseconds kEventServeBudget{5};
// After a serve that listed everything queued, the next waits this long, so
// that a worker finding fast is served in slices of thousands of finds: a
// wake-up of the UI thread costs as much as listing a hundred finds.
constexpr std::chrono::milliseconds kServePause{4};
// New lines handed to the list in one call.
constexpr std::size_t kFreshRun = 256;
// Served finds between two looks at the clock: a find can take tens of
// microseconds while the result list's fresh pages are first written.
constexpr int kClockEvery = 64;
// Entries are a 32-bit length and the line; these two lengths mark a Clear
// made through the worker side and, followed by a 64-bit count, the UI list's
// clears that the worker had seen when it handed over the entries that follow.
constexpr std::uint32_t kClearMark = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kClearsSeenMark = kClearMark - 1;

} // namespace

QueuedResultList::QueuedResultList(const StopToken& stop, ClearCounter uiClears)
    : m_stop(stop)
    , m_uiClears(std::move(uiClears))
    , m_seenClears(m_uiClears->load(std::memory_order_acquire))
{
}

void QueuedResultList::followUiClears()
{
    const std::uint64_t clears = m_uiClears->load(std::memory_order_acquire);
    if (clears == m_seenClears)
        return;
    m_seenClears = clears;
    m_handed.clear();
    m_handedCount = 0;
    char count[sizeof clears];
    std::memcpy(count, &clears, sizeof clears);
    push(std::string_view(count, sizeof count), kClearsSeenMark);
}

qsizetype QueuedResultList::indexOf(std::string_view value)
{
    followUiClears();
    return m_handed.find(value);
}

void QueuedResultList::add(std::string_view value)
{
    followUiClears();
    m_handed.insert(value, m_handedCount++);
    push(value, std::uint32_t(value.size()));
}

bool QueuedResultList::addIfMissing(std::string_view value, std::optional<uint32_t> plainValue)
{
    followUiClears();
    if (m_handed.findOrInsert(value, plainValue, m_handedCount) != -1)
        return false;
    ++m_handedCount;
    push(value, std::uint32_t(value.size()));
    return true;
}

void QueuedResultList::clear()
{
    ++m_ownClears;
    followUiClears();
    m_handed.clear();
    m_handedCount = 0;
    push(std::string_view(), kClearMark);
}

qsizetype QueuedResultList::count() const
{
    std::lock_guard lock(m_mutex);
    return m_servedCount;
}

void QueuedResultList::markWorkerEnded()
{
    std::lock_guard lock(m_mutex);
    m_workerEnded = true;
    m_uiWake.notify_all();
    // The UI thread hears of the end at its next event processing.
    if (!m_servePosted && m_postServe) {
        m_servePosted = true;
        m_postServe();
    }
}

void QueuedResultList::push(std::string_view value, std::uint32_t length)
{
    std::unique_lock lock(m_mutex);
    while (!m_detached && m_pending.size() >= kQueueLimit) {
        if (m_stop.closing())
            return;
        m_workerWaiting = true;
        m_uiWake.notify_all();
        m_spaceFreed.wait_for(lock, std::chrono::milliseconds(10));
        m_workerWaiting = false;
    }
    if (m_detached)
        return;
    if (m_pending.capacity() == 0)
        m_pending.reserve(kQueueLimit + 64); // no doubling beyond the limit for ordinary entries
    const std::size_t before = m_pending.size();
    const char* lengthBytes = reinterpret_cast<const char*>(&length);
    m_pending.insert(m_pending.end(), lengthBytes, lengthBytes + sizeof length);
    m_pending.insert(m_pending.end(), value.begin(), value.end());
    if (!m_servePosted && m_postServe) {
        m_servePosted = true;
        m_postServe();
    }
    if (before < kWakeAt && m_pending.size() >= kWakeAt) {
        m_uiWake.notify_all();
        // A lot is waiting: served now, not only once the UI thread's pause is over.
        if (m_postServe)
            m_postServe();
    }
}

WorkerResultQueue::WorkerResultQueue(ResultList& uiList, const StopToken& stop)
    : m_uiList(uiList)
    , m_worker(std::make_shared<QueuedResultList>(stop, uiList.clears()))
{
    m_entryClears = m_floor = m_uiSeenClears = m_worker->m_uiClears->load(std::memory_order_acquire);
    m_onlyListedHere = uiList.count() == 0;
    if (QCoreApplication::instance()) {
        // Every event processing of this thread serves the queue, also a
        // nested one (another tab's run, a dialog), not only the run's wait.
        m_receiver = std::make_unique<QObject>();
        QObject* receiver = m_receiver.get();
        m_worker->m_postServe = [this, receiver] {
            QMetaObject::invokeMethod(
                receiver, [this] { takeServeRequest(); }, Qt::QueuedConnection);
        };
    }
}

WorkerResultQueue::~WorkerResultQueue()
{
    detach();
    // m_receiver goes after this: its pending serve requests are dropped with it.
}

void WorkerResultQueue::takeServeRequest()
{
    {
        // Only taking the request clears the mark: the run's own serves
        // leave it, or every serve of theirs would let one more request into
        // the queue, and a single event processing would then serve slice
        // after slice.
        std::lock_guard lock(m_worker->m_mutex);
        m_worker->m_servePosted = false;
    }
    serve(kEventServeBudget);
}

bool WorkerResultQueue::serve(std::chrono::microseconds budget)
{
    if (m_serving)
        return false; // an event processing inside an append: the outer serve goes on and asks again if need be
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        budget == std::chrono::microseconds::max() ? Clock::time_point::max() : Clock::now() + budget;
    bool done = false;
    bool spent = false;
    int served = 0;
    // New lines go to the list a run at a time: one call, and one signal to
    // its views, for up to kFreshRun lines.
    std::string_view fresh[kFreshRun];
    std::size_t freshCount = 0;
    const auto flushFresh = [&] {
        if (freshCount == 0)
            return;
        const std::size_t count = std::exchange(freshCount, 0);
        m_uiList.addNewLines(fresh, count);
        m_listed += qsizetype(count);
    };
    m_serving = true;
    try {
        while (!spent) {
            if (m_batchPos >= m_batch.size()) {
                std::lock_guard lock(m_worker->m_mutex);
                if (m_worker->m_detached || m_worker->m_pending.empty()) {
                    done = true;
                    break;
                }
                m_batch.clear();
                m_batch.swap(m_worker->m_pending);
                m_batchPos = 0;
                if (m_worker->m_workerWaiting)
                    m_worker->m_spaceFreed.notify_all();
            }
            // The clock is read across batches too: a worker that keeps
            // refilling small batches must not keep this loop going.
            const char* data = m_batch.data();
            while (m_batchPos < m_batch.size()) {
                if (++served % kClockEvery == 0 && Clock::now() >= deadline) {
                    spent = true;
                    break;
                }
                std::uint32_t length;
                std::memcpy(&length, data + m_batchPos, sizeof length);
                m_batchPos += sizeof length;
                if (length == kClearMark) {
                    flushFresh();
                    m_uiList.clear();
                    // The worker's own Clear: what it hands over next is kept.
                    m_uiSeenClears = m_worker->m_uiClears->load(std::memory_order_acquire);
                    // The worker forgets what it handed over both now and
                    // once it sees this Clear: between the two it may hand
                    // over a line twice.
                    m_onlyListedHere = false;
                    continue;
                }
                if (length == kClearsSeenMark) {
                    std::memcpy(&m_entryClears, data + m_batchPos, sizeof m_entryClears);
                    m_batchPos += sizeof m_entryClears;
                    continue;
                }
                const std::string_view value(data + m_batchPos, length);
                m_batchPos += length;
                // A Clear of the user's (also one made inside an append's
                // event processing): what the worker handed over before it
                // saw the Clear is dropped.
                const std::uint64_t clears = m_worker->m_uiClears->load(std::memory_order_acquire);
                if (clears != m_uiSeenClears) {
                    m_floor = m_uiSeenClears = clears;
                    // What is served from now on was handed over after the
                    // worker forgot what it had handed over before.
                    m_onlyListedHere = m_uiList.count() == 0;
                    m_listed = 0;
                }
                if (m_entryClears < m_floor)
                    continue;
                if (m_onlyListedHere && m_uiList.count() == m_listed) {
                    fresh[freshCount++] = value;
                    if (freshCount == kFreshRun)
                        flushFresh();
                } else {
                    flushFresh();
                    m_onlyListedHere = false;
                    m_uiList.addIfMissing(value, AddressIndex::plainAddressValue(value));
                }
            }
            flushFresh(); // before the batch they lie in is let go
        }
    } catch (...) {
        // The list failed on the UI thread; the run goes on with what it holds.
        m_batch.clear();
        m_batchPos = 0;
    }
    m_serving = false;
    bool finished = false;
    {
        std::lock_guard lock(m_worker->m_mutex);
        m_worker->m_servedCount = m_uiList.count();
        if (!m_worker->m_servePosted && m_worker->m_postServe) {
            if (!done) {
                // Finish the rest at the next event processing, wherever it happens.
                m_worker->m_servePosted = true;
                m_worker->m_postServe();
            } else if (served > 0 && m_receiver) {
                // A pause before the next serve, while the mark keeps the
                // worker from asking: what it finds meanwhile is listed in
                // one go, not at a wake-up of this thread for every few finds.
                m_worker->m_servePosted = true;
                QTimer::singleShot(kServePause, m_receiver.get(), [this] { takeServeRequest(); });
            }
        }
        finished = done && m_worker->m_workerEnded && !m_worker->m_detached;
    }
    if (finished && m_whenDone) {
        // The last act: whoever is told may end the run and free this queue.
        const std::function<void()> whenDone = std::exchange(m_whenDone, nullptr);
        whenDone();
    }
    return done;
}

bool WorkerResultQueue::idle() const
{
    std::lock_guard lock(m_worker->m_mutex);
    return m_batchPos >= m_batch.size() && m_worker->m_pending.empty();
}

void WorkerResultQueue::waitForWorker(std::chrono::microseconds timeout)
{
    std::unique_lock lock(m_worker->m_mutex);
    m_worker->m_uiWake.wait_for(lock, timeout,
                                [this] { return m_worker->m_workerEnded || m_worker->m_pending.size() >= kWakeAt; });
}

bool WorkerResultQueue::workerEnded() const
{
    std::lock_guard lock(m_worker->m_mutex);
    return m_worker->m_workerEnded;
}

void WorkerResultQueue::detach()
{
    std::lock_guard lock(m_worker->m_mutex);
    m_worker->m_detached = true;
    m_worker->m_postServe = nullptr;
    m_batch.clear();
    m_batchPos = 0;
    m_worker->m_pending.clear();
    m_worker->m_pending.shrink_to_fit();
    m_worker->m_spaceFreed.notify_all();
}
