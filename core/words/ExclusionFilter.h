#pragma once
// The word filter: while its switch is on, an address is left out when any
// word of its ExcludeList matches it as a wildcard mask or as a regular
// expression. The words are tried in list
// order; the number of words is taken once per test. Network-block words
// (A.B.C.D/N) are looked up instead of tried, so they cost the same however
// many there are: the first block word that holds the address ends the words
// to try.
//
// Verdicts are remembered per address for the words in force (one cache per
// thread, for the filter it last served), and a remembered verdict gives what a fresh test would give: the
// same answer, the same failure at the same word. The words may change on
// another thread (the word box) during a test: it then goes on by position
// in the new words.
//
// Stop and close are checked between words too. A test that sees one gives
// up (Stopped), and the extraction run ends there without listing the address.

#include "core/util/AddressFilter.h"
#include "core/words/ExcludeList.h"

#include <QMutex>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

class StopToken;
class WordIndex;

class WordFilter final : public AddressFilter
{
public:
    // The list may change while the filter is used; a run on another thread
    // may outlive whoever made the filter, so the filter keeps the list.
    explicit WordFilter(std::shared_ptr<const ExcludeList> list);

    // The Filters tab's switch, read once per test; on until told otherwise
    // (the switch starts checked).
    void setEnabled(bool enabled)
    {
        if (m_enabled.load(std::memory_order_relaxed) == enabled)
            return;
        // Counted first: a run that sees the new state sees the count moved.
        m_switches.fetch_add(1, std::memory_order_release);
        m_enabled.store(enabled, std::memory_order_release);
    }
    bool enabled() const { return m_enabled.load(std::memory_order_acquire); }

    // Throws InvalidMaskError for a word that is no valid mask, and AppError
    // when the list shrank below the position being read; either ends the run.
    ExclusionVerdict test(std::string_view address, const StopToken& stop) const override;
    void prefetch(uint32_t plainValue) const override;
    // Every edit of the words and every turn of the switch.
    uint64_t changeCount() const override { return m_list->generation() + m_switches.load(std::memory_order_acquire); }
    // Test without a stop answered Excluded.
    bool isExcluded(std::string_view address) const;

    const ExcludeList& list() const { return *m_list; }
    // The split of the newest words, made by the first thread to test them
    // and shared by the others.
    std::shared_ptr<const WordIndex> sharedIndex(ExcludeList::Snapshot snapshot) const;
    // Different for every filter made, so a thread can tell whose verdicts it keeps.
    uint64_t number() const { return m_number; }

private:
    const std::shared_ptr<const ExcludeList> m_list;
    const uint64_t m_number;
    std::atomic<bool> m_enabled{true};
    std::atomic<uint64_t> m_switches{0}; // turns of the switch so far
    mutable QMutex m_indexMutex;
    mutable std::shared_ptr<const WordIndex> m_latest; // guarded by m_indexMutex
};
