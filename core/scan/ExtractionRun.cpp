#include "core/scan/ExtractionRun.h"

#include "core/results/AddressIndex.h"

bool ExtractionRun::offer(std::string_view address)
{
    return offer(address, AddressIndex::plainAddressValue(address));
}

bool ExtractionRun::offerPlacedMatches(const char* text, const Ipv4Match* matches, const TextPlace* places,
                                       std::size_t count)
{
    // As offerMatches: the look-ups of a batch overlap.
    if (count > 1) {
        for (std::size_t i = 0; i < count; ++i) {
            if (matches[i].plain && matches[i].repeat == RepeatMark::None)
                expect(matches[i].value);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (matches[i].repeat != RepeatMark::None && skipRepeat(matches[i].repeat))
            continue;
        m_results.setNextPlace(places[i]);
        const std::optional<uint32_t> value =
            matches[i].plain ? std::optional<uint32_t>(matches[i].value) : std::nullopt;
        if (!offer(std::string_view(text + matches[i].start, matches[i].length), value))
            return false;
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
