#pragma once
// Holds a folder-walk worker at a chosen match, through the filter that the
// worker asks about every address (give filter() to the run), so a test can
// act at a known point of the walk: the worker waits there until the test
// opens the gate.

#include "core/util/AddressFilter.h"

#include <memory>

#include <condition_variable>
#include <mutex>

struct WorkerGateState
{
    std::mutex mutex;
    std::condition_variable released;
    int matches = 0;
    int holdAt = -1;
    bool holding = false;
    bool open = false;
};

class WorkerGate
{
public:
    // Holds the worker when it asks about its holdAt-th match (from 1).
    static void install(int holdAt)
    {
        std::lock_guard lock(s.mutex);
        s.matches = 0;
        s.holdAt = holdAt;
        s.holding = false;
        s.open = false;
    }
    // The gate as a run's filter: it keeps every address.
    static std::shared_ptr<const AddressFilter> filter()
    {
        struct Gate final : AddressFilter
        {
            ExclusionVerdict test(std::string_view, const StopToken&) const override
            {
                WorkerGate::test();
                return ExclusionVerdict::Kept;
            }
        };
        return std::make_shared<const Gate>();
    }

    static bool holding()
    {
        std::lock_guard lock(s.mutex);
        return s.holding && !s.open;
    }
    static void open()
    {
        std::lock_guard lock(s.mutex);
        s.open = true;
        s.released.notify_all();
    }

private:
    static void test()
    {
        std::unique_lock lock(s.mutex);
        if (++s.matches == s.holdAt) {
            s.holding = true;
            s.released.wait(lock, [] { return s.open; });
        }
    }

    static inline WorkerGateState& s =
        *new WorkerGateState; // lives as long as the process: a worker may still be held at exit
};
