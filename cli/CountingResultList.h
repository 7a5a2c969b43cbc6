#pragma once
// The result list of --count, --sort, --json and --csv: each address once in
// first-found order with the number of times it was found (and, when asked,
// where it was first found), printed at the end in the format and order asked
// for. Memory grows with the distinct addresses only.
//
// The extraction run asks addIfMissing exactly once for every match that
// passed the filters (a list without its own would ask indexOf, then Add), so
// a hit there is one more find of that address.

#include "cli/ListFormat.h"
#include "cli/ListOrder.h"
#include "core/results/AddressIndex.h"
#include "core/results/MappedArray.h"
#include "core/results/ResultList.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CountingResultList : public ResultList
{
public:
    // countRepeats: the finds are counted (else each count stays 1, and a
    // scan may leave repeats out).
    explicit CountingResultList(bool countRepeats = true)
        : m_countRepeats(countRepeats)
    {
        m_text.preferHugePages();
        m_ends.preferHugePages();
        m_counts.preferHugePages();
        m_firstInputs.preferHugePages();
        m_firstPlaces.preferHugePages();
    }

    qsizetype indexOf(std::string_view value) override;
    void add(std::string_view value) override;
    // One probe of the index for both the look-up and the insert.
    bool addIfMissing(std::string_view value, std::optional<uint32_t> plainValue) override;
    void prefetch(uint32_t plainValue) override { m_index.prefetch(plainValue); }
    void clear() override;
    qsizetype count() const override { return qsizetype(m_counts.size()); }
    bool notesRepeats() const override { return m_countRepeats; }

    // merge: count more finds of value (plainValue as addIfMissing takes it),
    // appending it when it is new (at the place and input told last).
    void addFinds(std::string_view value, std::optional<uint32_t> plainValue, std::uint64_t count);

    // Each address's first find is kept (before the run).
    void keepPlaces() { m_places = true; }
    bool wantsPlaces() const override { return m_places; }
    void beginInput(const QByteArray& name) override;

    // The list in the given format and order; false when it could not all be written.
    bool print(std::FILE* out, ListOrder order = ListOrder::FirstFound, ListFormat format = ListFormat::Counts) const;
    // The positions of the addresses (in first-found order) in the given order.
    std::vector<std::uint32_t> orderedPositions(ListOrder order) const;

private:
    // Appends value as a new address; the index is the caller's.
    void append(std::string_view value);
    // One more find of the address at position: counted a few finds later.
    void countRepeat(std::size_t position)
    {
        std::size_t& slot = m_late[m_lateNext];
        if (m_lateHeld == kLate)
            ++m_counts[slot];
        else
            ++m_lateHeld;
        slot = position;
        m_lateNext = (m_lateNext + 1) % kLate;
        __builtin_prefetch(&m_counts[position], 1);
    }
    // Counts the repeats still held in m_late; before anything reads the counts.
    void settleCounts() const;

    AddressIndex m_index;
    // Mapped: growing them moves no bytes (a million addresses are tens of megabytes).
    MappedArray<char> m_text;        // the addresses, one after another
    MappedArray<std::size_t> m_ends; // where each ends in m_text
    std::size_t m_longestAddress = 0;
    mutable MappedArray<uint64_t> m_counts;
    bool m_countRepeats;
    // The counts of a list that outgrows the caches lie far apart: a repeat's
    // count is loaded as it is found and raised kLate repeats later, so that
    // the offering thread does not wait for memory on each.
    static constexpr std::size_t kLate = 16;
    mutable std::size_t m_late[kLate];
    mutable std::size_t m_lateHeld = 0;
    mutable std::size_t m_lateNext = 0; // held: m_late[0, m_lateHeld) until all are taken

    // Places only: the inputs named so far, and per address its first find.
    bool m_places = false;
    std::vector<QByteArray> m_inputs;
    MappedArray<std::uint32_t> m_firstInputs; // into m_inputs
    MappedArray<TextPlace> m_firstPlaces;
};
