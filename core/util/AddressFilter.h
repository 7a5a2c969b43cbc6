#pragma once
// The test every found address passes before the duplicate test: whether the
// run leaves it out. The window's is its word list (WordFilter); the command
// line adds its --only words; tests make their own.

#include "core/util/StopToken.h"

#include <cstdint>
#include <string_view>

// What a test found. Stopped: it saw a stop or the close between two of its
// words and gave up; the run that asked ends there.
enum class ExclusionVerdict { Kept, Excluded, Stopped };

class AddressFilter
{
public:
    virtual ~AddressFilter() = default;

    // May throw: an error ends the extraction run that asked (see extractIPs).
    // Called on any thread, by several at once.
    virtual ExclusionVerdict test(std::string_view address, const StopToken& stop) const = 0;
    // A hint that the address of this 32-bit value (one written the usual
    // way) is tested soon, so the test may start loading what it remembers of it.
    virtual void prefetch(std::uint32_t plainValue) const { static_cast<void>(plainValue); }
    // Moves with every change that may give an address another verdict, and
    // moves before the change can be seen by a test.
    virtual std::uint64_t changeCount() const { return 0; }
};
