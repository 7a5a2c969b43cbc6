/*
 * Rules out words by cheap conditions on a text's length, first and last character and needed
 * characters. Build turns the filters of each word into bit tables, one Side per kind of test,
 * with 64 words to a block. Candidates then combines table rows block by block, and Next walks the
 * resulting set.
 */
#include "WordSieve.h"

#include <algorithm>
#include <bit>

void WordSieve::BuildSide(Side& side, const std::vector<const AsciiPrefilter*>& filters)
{
    const std::size_t blocks = m_blocks;
    side.byLength.assign((kMaxLength + 1) * blocks, 0);
    side.byFirst.assign(128 * blocks, 0);
    side.byLast.assign(128 * blocks, 0);
    side.needing.clear();
    for (std::size_t w = 0; w < filters.size(); ++w) {
        const AsciiPrefilter& filter = *filters[w];
        // Word 70 is bit 6 of block 1.
        const std::size_t block = w / 64;
        const uint64_t bit = uint64_t(1) << (w % 64);
        for (std::size_t length = 0; length <= kMaxLength; ++length)
            if (filter.LengthAccepts(length))
                side.byLength[length * blocks + block] |= bit;
        for (unsigned c = 0; c < 128; ++c) {
            if (filter.FirstAccepts(c))
                side.byFirst[c * blocks + block] |= bit;
            if (filter.LastAccepts(c))
                side.byLast[c * blocks + block] |= bit;
        }
        for (int index = 0; index < 2; ++index) {
            const int required = filter.Required(index);
            if (required < 0)
                continue;
            auto entry = side.needing.begin();
            while (entry != side.needing.end() && entry->first != unsigned(required))
                ++entry;
            // emplace_back may move the elements, so entry is taken anew afterwards.
            if (entry == side.needing.end()) {
                side.needing.emplace_back(unsigned(required), std::vector<uint64_t>(blocks, 0));
                entry = side.needing.end() - 1;
            }
            entry->second[block] |= bit;
        }
    }
}

void WordSieve::Build(const std::vector<WordFilters>& words)
{
    // Rounded up: 65 words need two blocks.
    m_blocks = (words.size() + 63) / 64;
    std::vector<const AsciiPrefilter*> masks;
    std::vector<const AsciiPrefilter*> regexes;
    for (const WordFilters& word : words) {
        masks.push_back(word.mask);
        regexes.push_back(word.regex);
    }
    BuildSide(m_mask, masks);
    BuildSide(m_regex, regexes);
}

uint64_t WordSieve::Pass(const Side& side, std::size_t block, std::string_view text, const AsciiChars& chars) const
{
    const std::size_t blocks = m_blocks;
    // The row index relies on Candidates having refused longer texts and bytes of 128 or more;
    // either would read past the tables.
    uint64_t bits = side.byLength[text.size() * blocks + block];
    // An empty text has no first or last character, so only length and needed characters decide.
    if (!text.empty())
        bits &= side.byFirst[static_cast<unsigned char>(text.front()) * blocks + block]
                & side.byLast[static_cast<unsigned char>(text.back()) * blocks + block];
    // A word drops out as soon as one character it needs is absent from the text.
    for (const auto& [c, needing] : side.needing)
        if (!chars.Has(c))
            bits &= ~needing[block];
    return bits;
}

bool WordSieve::Candidates(std::string_view text, const AsciiChars& chars, std::vector<uint64_t>& candidates) const
{
    if (text.size() > kMaxLength)
        return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 128)
            return false;
    candidates.resize(m_blocks);
    for (std::size_t b = 0; b < m_blocks; ++b)
        candidates[b] = Pass(m_mask, b, text, chars) | Pass(m_regex, b, text, chars);
    return true;
}

std::size_t WordSieve::Next(const std::vector<uint64_t>& set, std::size_t position, std::size_t size)
{
    while (position < size) {
        const uint64_t rest = set[position / 64] >> (position % 64);
        // With members 3 and 70, a search from 4 finds nothing left in block 0, jumps to 64 and
        // finds bit 6 there, giving 70. The min keeps a member beyond size from being returned.
        if (rest != 0)
            return std::min(size, position + std::size_t(std::countr_zero(rest)));
        position = (position / 64 + 1) * 64;
    }
    return size;
}
