/*
 * Holds the installed exclusion hooks in atomic function pointers, so they can be swapped while
 * other threads run tests. A plain yes-or-no test is reached through PlainTest(), which turns its
 * answer into a verdict.
 */
#include "core/Exclusion.h"

#include <atomic>

namespace {

std::atomic<ExclusionTest> g_plainTest{nullptr};
std::atomic<StoppableExclusionTest> g_test{nullptr};
std::atomic<ExclusionPrefetch> g_prefetch{nullptr};

ExclusionVerdict PlainTest(std::string_view address)
{
    const ExclusionTest test = g_plainTest.load(std::memory_order_acquire);
    // The pointer can be null if the test was removed after a caller had picked up PlainTest().
    return test && test(address) ? ExclusionVerdict::Excluded : ExclusionVerdict::Kept;
}

} // namespace

void SetExclusionTest(ExclusionTest test)
{
    // Stored before g_test, so a thread that finds PlainTest() there also sees this pointer.
    g_plainTest.store(test, std::memory_order_release);
    g_test.store(test ? &PlainTest : nullptr, std::memory_order_release);
    g_prefetch.store(nullptr, std::memory_order_release);
}

void SetStoppableExclusionTest(StoppableExclusionTest test)
{
    g_test.store(test, std::memory_order_release);
    g_prefetch.store(nullptr, std::memory_order_release);
}

void SetExclusionPrefetch(ExclusionPrefetch prefetch)
{
    g_prefetch.store(prefetch, std::memory_order_release);
}

void PrefetchExclusion(uint32_t plainValue)
{
    if (const ExclusionPrefetch prefetch = g_prefetch.load(std::memory_order_acquire))
        prefetch(plainValue);
}

ExclusionVerdict RunExclusionTest(std::string_view address)
{
    const StoppableExclusionTest test = g_test.load(std::memory_order_acquire);
    return test ? test(address) : ExclusionVerdict::Kept;
}

bool IsExcluded(std::string_view address)
{
    return RunExclusionTest(address) == ExclusionVerdict::Excluded;
}
