#pragma once
// Where a scan's matches go, in the order they are found: the steps of an
// extraction run, or a recording that a folder walk's reader keeps for later.

#include <cstdint>
#include <optional>
#include <string_view>

class MatchSink
{
public:
    virtual ~MatchSink() = default;

    // Takes one match; plainValue is AddressIndex::PlainAddressValue(address).
    // False when the scan is to end here.
    virtual bool Offer(std::string_view address, std::optional<uint32_t> plainValue) = 0;
    // A hint that the address of this plain value is offered soon. Changes nothing.
    virtual void Expect(uint32_t plainValue) { static_cast<void>(plainValue); }
};
