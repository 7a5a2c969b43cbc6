#pragma once
// What a run sees of stopping: the Stop buttons' request (cleared by each run
// at its start, set by every Stop) and the close of whatever shows the runs
// (the window, or the command line's output gone), which is never taken back.
// Copies share one pair of flags, which lives as long as any copy: a worker
// that outlives the window still reads them safely. The owner (the window, the
// command line, a test) makes one and hands it to each of its runs.

#include <atomic>
#include <memory>

class StopToken
{
public:
    StopToken()
        : m_flags(std::make_shared<Flags>())
    {
    }

    // Every run starts with no Stop pending.
    void reset() const { m_flags->stopRequested.store(false, std::memory_order_relaxed); }
    void requestStop() const { m_flags->stopRequested.store(true, std::memory_order_relaxed); }
    // Ends every run for good.
    void requestClose() const { m_flags->closing.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_flags->stopRequested.load(std::memory_order_relaxed); }
    bool closing() const { return m_flags->closing.load(std::memory_order_relaxed); }
    // A Stop or the close: the run ends at its next check.
    bool stopping() const { return closing() || stopRequested(); }

private:
    struct Flags
    {
        std::atomic<bool> stopRequested{false};
        std::atomic<bool> closing{false};
    };
    std::shared_ptr<Flags> m_flags;
};
