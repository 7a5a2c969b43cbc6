#pragma once
// The exclusion test that every found address passes before the duplicate test.
// It is a replaceable hook so the extraction core does not depend on where the
// words live; without a test installed nothing is excluded.

#include <cstdint>
#include <string_view>

// What a test found. Stopped: it saw StopScan or AppClosing set between two
// of its words and gave up; the run that asked ends there.
enum class ExclusionVerdict { Kept, Excluded, Stopped };

// May throw: an error ends the extraction run that asked (see ExtractIPs).
using ExclusionTest = bool (*)(std::string_view address);
using StoppableExclusionTest = ExclusionVerdict (*)(std::string_view address);

void SetExclusionTest(ExclusionTest test);
void SetStoppableExclusionTest(StoppableExclusionTest test);
ExclusionVerdict RunExclusionTest(std::string_view address);
// RunExclusionTest answered Excluded.
bool IsExcluded(std::string_view address);

// A hint that the address of this 32-bit value (one written the usual way)
// is tested soon, so the test may start loading what it remembers of it.
// Installing a test removes the hint's handler; none does nothing.
using ExclusionPrefetch = void (*)(uint32_t plainValue);
void SetExclusionPrefetch(ExclusionPrefetch prefetch);
void PrefetchExclusion(uint32_t plainValue);
