#include "core/scan/ExtractionRun.h"

#include "core/results/AddressIndex.h"

#include <algorithm>

namespace {
// The batch of a stream or a chunk.
constexpr std::size_t kOfferedTogether = 16;
} // namespace

bool ExtractionRun::offer(std::string_view address)
{
    return offer(address, AddressIndex::plainAddressValue(address));
}

bool ExtractionRun::offerPlacedMatches(const char* text, const Ipv4Match* matches, const TextPlace* places,
                                       std::size_t count)
{
    expectAll(matches, count);
    // The values are made before the offers, not each just before its own:
    // the compiler writes an optional in two stores and reads it back whole,
    // which stalls when the stores are that fresh.
    std::optional<uint32_t> values[kOfferedTogether];
    for (std::size_t from = 0; from < count; from += kOfferedTogether) {
        const std::size_t n = std::min(count - from, kOfferedTogether);
        for (std::size_t i = 0; i < n; ++i) {
            if (matches[from + i].plain)
                values[i] = matches[from + i].value;
            else
                values[i].reset();
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Ipv4Match& match = matches[from + i];
            if (skips(match))
                continue;
            m_results.setNextPlace(places[from + i]);
            if (!offer(std::string_view(text + match.start, match.length), values[i]))
                return false;
        }
    }
    return true;
}

bool ExtractionRun::offer(std::string_view address, std::optional<uint32_t> plainValue)
{
    if (m_context.stop.stopping())
        return false;
    if (m_filter) {
        switch (m_filter->test(address, m_context.stop)) {
        case ExclusionVerdict::Excluded:
            return true;
        case ExclusionVerdict::Stopped:
            return false; // seen between two words: the address in hand is not listed
        case ExclusionVerdict::Kept:
            break;
        }
    }
    // The list is asked afresh every time: a Clear made meanwhile lets later
    // finds be listed again.
    m_results.addIfMissing(address, plainValue);
    return true;
}
