#pragma once
// The lines of one scan tab's result box, in first-found order. The extraction
// core only looks up and appends; the window supplies its own implementation.

#include "core/util/TextPlace.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class ResultList
{
public:
    ResultList() = default;
    // A copy has clears of its own.
    ResultList(const ResultList&) { }
    ResultList& operator=(const ResultList&) { return *this; }
    virtual ~ResultList() = default;

    // Position of a line equal to value (ignoring letter case), or -1.
    virtual qsizetype indexOf(std::string_view value) = 0;
    // Appends value as the new last line.
    virtual void add(std::string_view value) = 0;
    // Appends value unless a line equal to it is listed; true when appended.
    // plainValue is AddressIndex::plainAddressValue(value), worked out once
    // by the caller; a list with an index of its own overrides this to look
    // up only once.
    virtual bool addIfMissing(std::string_view value, std::optional<uint32_t> plainValue)
    {
        Q_UNUSED(plainValue);
        if (indexOf(value) != -1)
            return false;
        add(value);
        return true;
    }
    // Appends count values in order, which the caller knows are not listed
    // and differ from each other (a worker that checked them against
    // everything it handed over since the list was empty); a list may then
    // leave its index until someone looks up.
    virtual void addNewLines(const std::string_view* values, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            add(values[i]);
    }
    // A hint that the address of this plain value is offered soon, so a list
    // whose index outgrows the cache may start loading its place. Changes nothing.
    virtual void prefetch(uint32_t plainValue) { Q_UNUSED(plainValue); }
    virtual void clear() = 0;
    virtual qsizetype count() const = 0;
    // Whether the list notes every find, not only the first of each address
    // (it counts them).
    virtual bool notesRepeats() const { return false; }
    // Whether the list may be cleared, or the words change, while a run adds
    // to it (a window's box): a repeat must then go through every step again.
    virtual bool mayChangeDuringRun() const { return false; }

    // Whether the list keeps where each address was first found. The scans
    // then tell it the input (beginInput) and, before each match offered
    // to it, the match's place (setNextPlace; not virtual, as it comes with
    // every find: the list reads nextPlace() when it appends).
    virtual bool wantsPlaces() const { return false; }
    virtual void beginInput(const QByteArray& name) { Q_UNUSED(name); }
    void setNextPlace(const TextPlace& place) { m_nextPlace = place; }

    // How often the list has been cleared, readable from any thread and for
    // as long as the reader holds it (the list may be gone by then): a worker
    // that skips what it already handed to this list sees a Clear at once.
    using ClearCounter = std::shared_ptr<const std::atomic<std::uint64_t>>;
    ClearCounter clears() const { return m_clears; }
    // Moves with every Clear of the list, on whichever side it was made.
    virtual std::uint64_t changeCount() const { return m_clears->load(std::memory_order_acquire); }

protected:
    // Called by every Clear of a list that a worker may hand its finds to.
    void noteCleared() { m_clears->fetch_add(1, std::memory_order_release); }
    // The place told last by setNextPlace.
    const TextPlace& nextPlace() const { return m_nextPlace; }

private:
    TextPlace m_nextPlace;
    std::shared_ptr<std::atomic<std::uint64_t>> m_clears = std::make_shared<std::atomic<std::uint64_t>>(0);
};
