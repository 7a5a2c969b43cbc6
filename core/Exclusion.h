#pragma once
// The exclusion test that every found address passes before the duplicate test.
// It is a replaceable hook so the extraction core does not depend on where the
// words live; without a test installed nothing is excluded.

#include <string_view>

// May throw: an error ends the extraction run that asked (see ExtractIPs).
using ExclusionTest = bool (*)(std::string_view address);

void SetExclusionTest(ExclusionTest test);
bool IsExcluded(std::string_view address);
