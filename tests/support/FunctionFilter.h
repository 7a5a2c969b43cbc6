#pragma once
// A run's filter made of a test's own function: true leaves the address out.

#include "core/util/AddressFilter.h"

#include <functional>
#include <memory>
#include <string_view>

inline std::shared_ptr<const AddressFilter> functionFilter(std::function<bool(std::string_view)> excludes)
{
    struct Filter final : AddressFilter
    {
        std::function<bool(std::string_view)> excludes;
        ExclusionVerdict test(std::string_view address, const StopToken&) const override
        {
            return excludes && excludes(address) ? ExclusionVerdict::Excluded : ExclusionVerdict::Kept;
        }
    };
    auto filter = std::make_shared<Filter>();
    filter->excludes = std::move(excludes);
    return filter;
}
