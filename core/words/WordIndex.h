#pragma once
// The words of one generation of a list, split for the exclusion test: the
// network-block words and the named ranges (as their blocks, each at the
// word's position; @public as outside @bogon's) go into a BlockWordIndex and
// are looked up, never compiled; the other words stay in list order with
// their list positions, to be tried one by one (through a WordSieve). Built
// once from an immutable snapshot and read by any number of threads.

#include "core/words/BlockWordIndex.h"
#include "core/words/ExcludeList.h"

#include <cstdint>
#include <vector>

class WordIndex
{
public:
    explicit WordIndex(ExcludeList::Snapshot snapshot);

    uint64_t generation() const { return m_snapshot.generation; }
    // Every word, in list order.
    const ExcludeList::WordVector& words() const { return *m_snapshot.words; }
    qsizetype count() const { return qsizetype(m_snapshot.words->size()); }

    const BlockWordIndex& blocks() const { return m_blocks; }
    // The words that are no network block, in list order.
    const ExcludeList::WordVector& others() const { return *m_others; }
    // The list position of others()[k].
    qsizetype otherPosition(std::size_t k) const
    {
        return m_positions.empty() ? qsizetype(k) : qsizetype(m_positions[k]);
    }
    // The number of other words before list position.
    std::size_t othersBefore(qsizetype position) const;

private:
    ExcludeList::Snapshot m_snapshot;
    BlockWordIndex m_blocks;
    ExcludeList::WordVector m_otherWords;      // empty when every word is another word
    std::vector<uint32_t> m_positions;         // of m_otherWords, empty in that case too
    const ExcludeList::WordVector* m_others;   // m_otherWords or the snapshot's words
};
