#pragma once
// Holds a folder-walk worker at a chosen address, through the filter that the
// worker asks about every address it takes through the run's steps (give
// filter() to the run), so a test can act at a known point of the walk: the
// worker waits there until the test opens the gate. Only the first ask about
// each address counts: while nothing changes, a run may skip repeats that a
// reader marked, so how often a repeat is asked about depends on timing.

#include "core/util/AddressFilter.h"

#include <memory>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

struct WorkerGateState
{
    std::mutex mutex;
    std::condition_variable released;
    std::set<std::string, std::less<>> asked;
    int holdAt = -1;
    bool holding = false;
    bool open = false;
};

class WorkerGate
{
public:
    // Holds the worker when it asks about its holdAt-th address (from 1).
    static void install(int holdAt)
    {
        std::lock_guard lock(s.mutex);
        s.asked.clear();
        s.holdAt = holdAt;
        s.holding = false;
        s.open = false;
    }
    // The gate as a run's filter: it keeps every address.
    static std::shared_ptr<const AddressFilter> filter()
    {
        struct Gate final : AddressFilter
        {
            ExclusionVerdict test(std::string_view address, const StopToken&) const override
            {
                WorkerGate::test(address);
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
    static void test(std::string_view address)
    {
        std::unique_lock lock(s.mutex);
        if (!s.asked.emplace(address).second)
            return;
        if (int(s.asked.size()) == s.holdAt) {
            s.holding = true;
            s.released.wait(lock, [] { return s.open; });
        }
    }

    static inline WorkerGateState& s =
        *new WorkerGateState; // lives as long as the process: a worker may still be held at exit
};
