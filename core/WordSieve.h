#pragma once
// Which words of a list can decide the exclusion test for a short ASCII text
// (an address), as a bit set over word positions. Built once per list from
// the quick conditions of each word's two tests, it answers for all words at
// once with a few dozen word-wide operations, so a new address costs little
// more than the words that really have to be tried.

#include "AsciiPrefilter.h"

#include <cstdint>
#include <string_view>
#include <vector>

class WordSieve
{
public:
    struct WordFilters
    {
        const AsciiPrefilter* mask;
        const AsciiPrefilter* regex;
    };

    // Longer texts (and texts with other than ASCII characters) are not sieved.
    static constexpr std::size_t kMaxLength = 15;

    void Build(const std::vector<WordFilters>& words);

    // Sets candidates to the words whose mask or regular-expression test may
    // succeed for text; every other word certainly fails both. False when
    // text is outside what the sieve knows: then every word is a candidate.
    bool Candidates(std::string_view text, const AsciiChars& chars, std::vector<uint64_t>& candidates) const;

    static bool Has(const std::vector<uint64_t>& set, std::size_t position)
    {
        return (set[position / 64] >> (position % 64) & 1) != 0;
    }
    // The first member at or after position, or size when there is none.
    static std::size_t Next(const std::vector<uint64_t>& set, std::size_t position, std::size_t size);

private:
    // One of the two tests of every word, as bit sets.
    struct Side
    {
        std::vector<uint64_t> byLength; // [length][block]
        std::vector<uint64_t> byFirst;  // [char][block]
        std::vector<uint64_t> byLast;   // [char][block]
        // Words that need a character, for each character some word needs.
        std::vector<std::pair<unsigned, std::vector<uint64_t>>> needing;
    };

    void BuildSide(Side& side, const std::vector<const AsciiPrefilter*>& filters);
    // The words of one block (64 positions) that pass this side's conditions.
    uint64_t Pass(const Side& side, std::size_t block, std::string_view text, const AsciiChars& chars) const;

    std::size_t m_blocks = 0;
    Side m_mask;
    Side m_regex;
};
