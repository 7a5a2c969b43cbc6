#include "Exclusion.h"

#include <atomic>

namespace {
std::atomic<ExclusionTest> g_test{nullptr};
}

void SetExclusionTest(ExclusionTest test)
{
    g_test.store(test, std::memory_order_release);
}

bool IsExcluded(std::string_view address)
{
    ExclusionTest test = g_test.load(std::memory_order_acquire);
    return test ? test(address) : false;
}
