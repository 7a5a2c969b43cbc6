#pragma once
// Which words of a list can decide the exclusion test for an address, as bit
// sets over word positions, 64 words to a block. A block is built from the
// quick conditions of its words' two tests the first time an address reaches
// it, compiling those words then: a new list costs nothing until it is used,
// and a long one is compiled a block at a time, as tests reach it.
//
// It knows only texts of 1 to 15 digits and full stops (what the extraction
// finds), so a block takes a few hundred bytes; other texts are not sieved.
// Network-block words are looked up elsewhere (BlockWordIndex); here they
// pass every address their block could hold.

#include "core/words/ExcludeWord.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The shape of a text as the sieve sees it.
class AddressShape
{
public:
    explicit AddressShape(std::string_view text);
    // False for a text the sieve knows nothing about.
    bool known() const { return m_known; }

private:
    friend class WordSieve;
    static constexpr int kSymbols = 11; // the digits, then the full stop
    bool m_known = false;
    unsigned m_length = 0;
    unsigned m_first = 0;   // symbol
    unsigned m_last = 0;    // symbol
    unsigned m_present = 0; // bit per symbol
};

class WordSieve
{
public:
    using Words = std::vector<std::shared_ptr<const ExcludeWord>>;

    static constexpr std::size_t kMaxLength = 15;

    // Forgets every block; from now on the sieve is of words, which must
    // stay alive and unchanged while it is used.
    void reset(const Words* words);

    // The words of block (positions 64 * block + bit) whose mask or
    // regular-expression test may succeed for a text of shape, which must
    // be known(); every other word certainly fails both tests.
    uint64_t candidates(std::size_t block, const AddressShape& shape);

    // The first candidate at or after position in bits (a block's set), or 64.
    static unsigned nextIn(uint64_t bits, unsigned position)
    {
        const uint64_t rest = position < 64 ? bits >> position : 0;
        return rest == 0 ? 64 : position + unsigned(std::countr_zero(rest));
    }

private:
    // One of the two tests of every word of a block, as bit sets.
    struct Side
    {
        uint64_t byLength[kMaxLength + 1];
        uint64_t byFirst[AddressShape::kSymbols];
        uint64_t byLast[AddressShape::kSymbols];
        uint64_t needing[AddressShape::kSymbols]; // words that need the symbol
    };
    struct Block
    {
        Side mask;
        Side regex;
    };

    static void learn(Side& side, unsigned bit, const AsciiPrefilter& filter);
    static uint64_t pass(const Side& side, const AddressShape& shape);
    const Block& builtBlock(std::size_t block);

    const Words* m_words = nullptr;
    std::vector<std::unique_ptr<Block>> m_blocks;
};
