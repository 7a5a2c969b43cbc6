/*
 * Sorts the words of a list snapshot into network blocks, held with their list positions in
 * m_blocks, and all others. Without blocks m_others stays on the snapshot's own list; otherwise it
 * points to a filtered copy, whose original positions m_positions keeps in ascending order.
 */
#include "core/WordIndex.h"

#include <algorithm>

WordIndex::WordIndex(ExcludeList::Snapshot snapshot)
    : m_snapshot(std::move(snapshot))
    , m_others(m_snapshot.words.get())
{
    const ExcludeList::WordVector& words = *m_snapshot.words;
    // Parsed from the text: a block word never needs its compiled forms.
    std::vector<bool> isBlock(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (const std::optional<NetworkBlock> block = NetworkBlock::Parse(words[i]->Text())) {
            m_blocks.Add(*block, uint32_t(i));
            isBlock[i] = true;
        }
    }
    if (m_blocks.Empty())
        return;
    m_blocks.Finish();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!isBlock[i]) {
            m_otherWords.push_back(words[i]);
            m_positions.push_back(uint32_t(i));
        }
    }
    m_otherWords.shrink_to_fit();
    m_positions.shrink_to_fit();
    m_others = &m_otherWords;
}

std::size_t WordIndex::OthersBefore(qsizetype position) const
{
    if (position <= 0)
        return 0;
    // Either no word is a block, so positions equal indexes, or all are, and size() is 0.
    if (m_positions.empty())
        return std::min(std::size_t(position), m_others->size());
    // With m_positions 0, 2, 5, position 3 gives 2.
    return std::size_t(std::lower_bound(m_positions.begin(), m_positions.end(), uint64_t(position)) -
                       m_positions.begin());
}
