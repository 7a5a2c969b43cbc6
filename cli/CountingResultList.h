#pragma once
// The result list of --count, --sort, --json and --csv: each address once in
// first-found order with the number of times it was found (and, when asked,
// where it was first found), printed at the end in the format and order asked
// for. Memory grows with the distinct addresses only: an address written the
// usual way is kept as its 32-bit value, a count and a place in 32 bits each
// (the rare larger ones beside them), some 20 bytes an address with places.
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
#include <unordered_map>
#include <vector>

class CountingResultList : public ResultList
{
public:
    // countRepeats: the finds are counted (else each count stays 1, and a
    // scan may leave repeats out).
    explicit CountingResultList(bool countRepeats = true)
        : m_countRepeats(countRepeats)
    {
        m_keys.preferHugePages();
        m_counts.preferHugePages();
        m_firstFinds.preferHugePages();
    }

    qsizetype indexOf(std::string_view value) override;
    void add(std::string_view value) override;
    // One probe of the index for both the look-up and the insert.
    bool addIfMissing(std::string_view value, std::optional<uint32_t> plainValue) override;
    void prefetch(uint32_t plainValue) override { m_index.prefetch(plainValue); }
    void clear() override;
    qsizetype count() const override { return qsizetype(m_keys.size()); }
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
    // Appends value as a new address (plainValue as addIfMissing takes it);
    // the index is the caller's.
    void append(std::string_view value, std::optional<uint32_t> plainValue);
    // The text of the address at position; scratch holds it when it is kept as its value.
    std::string_view addressAt(std::size_t position, char (&scratch)[16]) const;
    // The count of the address at position, once settled.
    std::uint64_t countAt(std::size_t position) const
    {
        const std::uint64_t low = m_counts[position];
        if (m_highCounts.empty()) [[likely]]
            return low;
        const auto high = m_highCounts.find(position);
        return high == m_highCounts.end() ? low : low + high->second;
    }
    // Adds n finds to the count at position.
    void raiseCount(std::size_t position, std::uint64_t n) const
    {
        const std::uint64_t sum = std::uint64_t(m_counts[position]) + n;
        m_counts[position] = std::uint32_t(sum);
        if (sum >> 32) [[unlikely]]
            m_highCounts[position] += sum >> 32 << 32;
    }
    // One more find of the address at position: counted a few finds later.
    void countRepeat(std::size_t position)
    {
        std::size_t& slot = m_late[m_lateNext];
        if (m_lateHeld == kLate)
            raiseCount(slot, 1);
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
    // Per address its value when written the usual way
    // (AddressIndex::plainAddressValue, which gives its text back), else
    // where its text is among m_otherEnds; the bits of m_other tell which.
    MappedArray<std::uint32_t> m_keys;
    MappedArray<std::uint64_t> m_other; // one bit per address
    MappedArray<char> m_otherText;      // the other addresses, one after another
    MappedArray<std::size_t> m_otherEnds;
    std::size_t m_longestAddress = 0;
    // The low 32 bits of each count; what a count has beyond them, by position.
    mutable MappedArray<std::uint32_t> m_counts;
    mutable std::unordered_map<std::size_t, std::uint64_t> m_highCounts;
    bool m_countRepeats;
    // The counts of a list that outgrows the caches lie far apart: a repeat's
    // count is loaded as it is found and raised kLate repeats later, so that
    // the offering thread does not wait for memory on each.
    static constexpr std::size_t kLate = 16;
    mutable std::size_t m_late[kLate];
    mutable std::size_t m_lateHeld = 0;
    mutable std::size_t m_lateNext = 0; // held: m_late[0, m_lateHeld) until all are taken

    // Places only: the inputs named so far, and per address its first find.
    // A line or column past 32 bits is kept in m_farPlaces, its line here kFar.
    struct KeptFind
    {
        std::uint32_t input; // into m_inputs
        std::uint32_t line;
        std::uint32_t column;
    };
    static constexpr std::uint32_t kFar = UINT32_MAX;
    bool m_places = false;
    std::vector<QByteArray> m_inputs;
    MappedArray<KeptFind> m_firstFinds;
    std::unordered_map<std::size_t, TextPlace> m_farPlaces;
};
