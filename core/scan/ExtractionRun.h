#pragma once
// The steps every found address goes through, in this order: the stop test,
// the run's filter (which may see a stop between its words: then the run
// ends there too), the duplicate test against the list's current lines, and
// the append.

#include "core/scan/MatchSink.h"
#include "core/results/ResultList.h"
#include "core/util/RunContext.h"

#include <cstdint>
#include <optional>
#include <string_view>

class ExtractionRun final : public MatchSink
{
public:
    // context must outlive the run.
    ExtractionRun(ResultList& results, const RunContext& context)
        : m_results(results)
        , m_context(context)
        , m_filter(context.filter.get())
    {
    }

    // Handles one match; false when a stop or a close ends the run here.
    // Errors of the filter pass through: the caller's guard ends the run.
    bool offer(std::string_view address);
    // The same with AddressIndex::plainAddressValue(address) worked out already.
    bool offer(std::string_view address, std::optional<uint32_t> plainValue) override;
    // Tells the list that the address of this value is offered soon.
    void expect(uint32_t plainValue) override
    {
        if (m_filter)
            m_filter->prefetch(plainValue);
        m_results.prefetch(plainValue);
    }
    // A repeat finds its address listed, or excluded again (the words give
    // the same text the same verdict), unless the list counts finds, or a
    // Clear or a change of the words may come in between (a window's run).
    bool repeatsMatter() const override { return m_results.notesRepeats() || m_results.mayChangeDuringRun(); }

    bool wantsPlaces() const override { return m_results.wantsPlaces(); }
    bool offerPlacedMatches(const char* text, const Ipv4Match* matches, const TextPlace* places,
                            std::size_t count) override;
    void beginInput(const QByteArray& name) override { m_results.beginInput(name); }

    const RunContext& context() const { return m_context; }

private:
    ResultList& m_results;
    const RunContext& m_context;
    const AddressFilter* m_filter;
};
