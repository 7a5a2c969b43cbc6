/*
 * Splits a list's words once, in the constructor, into blocks to look up and other words to try
 * one by one. A first pass classifies the words and counts blocks by prefix length; the block
 * index is then filled, and a last pass collects the rest with their list positions. When no word
 * is a block, the snapshot's own vector serves as the others and no positions are stored.
 */
#include "core/words/WordIndex.h"

#include "core/words/NamedRange.h"

#include <algorithm>

// m_others is set from m_snapshot, not from the moved-from parameter, so m_snapshot must stay
// declared before it.
WordIndex::WordIndex(ExcludeList::Snapshot snapshot)
    : m_snapshot(std::move(snapshot))
    , m_others(m_snapshot.words.get())
{
    const ExcludeList::WordVector& words = *m_snapshot.words;
    // Parsed from the text: a block word never needs its compiled forms.
    // Counted first, so that each array is made once at its size.
    std::vector<bool> isBlock(words.size());
    std::vector<std::pair<NetworkBlock, uint32_t>> found;
    found.reserve(words.size()); // only the pages used are taken
    std::size_t byPrefix[33] = {};
    std::vector<std::pair<const std::vector<NetworkBlock>*, uint32_t>> outsideWords;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (const std::optional<NetworkBlock> block = NetworkBlock::parse(words[i]->text())) {
            ++byPrefix[block->prefixLength()];
            isBlock[i] = true;
            found.emplace_back(*block, uint32_t(i));
        } else if (const std::vector<NetworkBlock>* outside = NamedRange::outside(words[i]->text())) {
            isBlock[i] = true;
            outsideWords.emplace_back(outside, uint32_t(i));
        } else if (const std::vector<NetworkBlock>* range = NamedRange::find(words[i]->text())) {
            // A named range is its blocks, each at the word's position.
            isBlock[i] = true;
            for (const NetworkBlock& one : *range) {
                ++byPrefix[one.prefixLength()];
                found.emplace_back(one, uint32_t(i));
            }
        }
    }
    // Counts words, not network blocks: a named range of several blocks counts once, so
    // words.size() - blocks is exactly the number of other words.
    const std::size_t blocks = std::size_t(std::count(isBlock.begin(), isBlock.end(), true));
    if (blocks == 0)
        return;
    for (int prefix = 0; prefix <= 32; ++prefix)
        if (byPrefix[prefix] != 0)
            m_blocks.reserve(prefix, byPrefix[prefix]);
    for (const auto& [block, position] : found)
        m_blocks.add(block, position);
    for (const auto& [outside, position] : outsideWords)
        m_blocks.addOutside(*outside, position);
    found = {};
    m_blocks.finish();
    m_otherWords.reserve(words.size() - blocks);
    m_positions.reserve(words.size() - blocks);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!isBlock[i]) {
            m_otherWords.push_back(words[i]);
            m_positions.push_back(uint32_t(i));
        }
    }
    m_others = &m_otherWords;
}

std::size_t WordIndex::othersBefore(qsizetype position) const
{
    if (position <= 0)
        return 0;
    // No positions means that no word is a block, so index and position agree, or that every word
    // is one, and then the size of 0 caps the result.
    if (m_positions.empty())
        return std::min(std::size_t(position), m_others->size());
    // With other words at positions 1, 4 and 6, position 4 gives 1: the word at position itself is
    // not counted.
    return std::size_t(std::lower_bound(m_positions.begin(), m_positions.end(), uint64_t(position)) -
                       m_positions.begin());
}
