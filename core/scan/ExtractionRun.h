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
        , m_runChanges(changeCount())
        , m_pieceChanges(m_runChanges)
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
    bool skipsUnchangedRepeats() const override { return !m_results.notesRepeats() && m_results.mayChangeDuringRun(); }
    void beginPiece() override { m_pieceChanges = changeCount(); }
    // A stop is seen here too: a stretch of skipped repeats must not hide it.
    bool skipRepeat(RepeatMark mark) override
    {
        return !m_context.stop.stopping()
               && changeCount() == (mark == RepeatMark::InPiece ? m_pieceChanges : m_runChanges);
    }

    bool wantsPlaces() const override { return m_results.wantsPlaces(); }
    bool offerPlacedMatches(const char* text, const Ipv4Match* matches, const TextPlace* places,
                            std::size_t count) override;
    void beginInput(const QByteArray& name) override { m_results.beginInput(name); }

    const RunContext& context() const { return m_context; }

private:
    // Moves whenever a Clear or a change of the words may give a repeat
    // another outcome than its earlier find had.
    std::uint64_t changeCount() const { return m_results.changeCount() + (m_filter ? m_filter->changeCount() : 0); }

    ResultList& m_results;
    const RunContext& m_context;
    const AddressFilter* m_filter;
    const std::uint64_t m_runChanges; // at the start of the run
    std::uint64_t m_pieceChanges;     // at the start of the piece being offered
};
