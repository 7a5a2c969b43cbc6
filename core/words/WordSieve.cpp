/*
 * Narrows a list to the words that could match an address by combining bit sets, one bit per word.
 * Each word's two prefilters are turned into bits when its block is first asked for, and a query
 * then picks the sets for the address's length, first and last symbol and missing symbols. Asking
 * for candidates may build a block without any locking, so threads must not share a sieve.
 */
#include "core/words/WordSieve.h"

#include <algorithm>

namespace {

// The symbol of an address character, or -1.
int symbolOf(unsigned c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    return c == '.' ? 10 : -1;
}

unsigned character(int symbol)
{
    return symbol < 10 ? unsigned('0' + symbol) : unsigned('.');
}

} // namespace

AddressShape::AddressShape(std::string_view text)
{
    if (text.empty() || text.size() > WordSieve::kMaxLength)
        return;
    for (char c : text) {
        const int symbol = symbolOf(static_cast<unsigned char>(c));
        if (symbol < 0)
            return;
        m_present |= 1u << symbol;
    }
    m_length = unsigned(text.size());
    m_first = unsigned(symbolOf(static_cast<unsigned char>(text.front())));
    m_last = unsigned(symbolOf(static_cast<unsigned char>(text.back())));
    m_known = true;
}

void WordSieve::reset(const Words* words)
{
    m_words = words;
    // Cleared before resizing so that no block built from the previous words survives; the size
    // rounds up, so 65 words give 2 blocks.
    m_blocks.clear();
    m_blocks.resize(words ? (words->size() + 63) / 64 : 0);
}

void WordSieve::learn(Side& side, unsigned bit, const AsciiPrefilter& filter)
{
    const uint64_t mask = uint64_t(1) << bit;
    bool possible = true;
    for (int index = 0; index < 2; ++index) {
        const int required = filter.required(index);
        if (required < 0)
            continue;
        const int symbol = symbolOf(unsigned(required));
        if (symbol < 0)
            possible = false; // no address holds that character
        else
            side.needing[symbol] |= mask;
    }
    // A word that needs, say, a letter gets no byLength bit, so pass drops it whatever was already
    // added to needing.
    if (!possible)
        return;
    for (std::size_t length = 0; length <= kMaxLength; ++length)
        if (filter.lengthAccepts(length))
            side.byLength[length] |= mask;
    for (int symbol = 0; symbol < AddressShape::kSymbols; ++symbol) {
        if (filter.firstAccepts(character(symbol)))
            side.byFirst[symbol] |= mask;
        if (filter.lastAccepts(character(symbol)))
            side.byLast[symbol] |= mask;
    }
}

const WordSieve::Block& WordSieve::builtBlock(std::size_t block)
{
    std::unique_ptr<Block>& slot = m_blocks[block];
    if (!slot) {
        auto built = std::make_unique<Block>(); // all bits clear
        const std::size_t begin = block * 64;
        const std::size_t end = std::min(m_words->size(), begin + 64);
        for (std::size_t w = begin; w < end; ++w) {
            const ExcludeWord& word = *(*m_words)[w];
            const unsigned bit = unsigned(w - begin);
            learn(built->regex, bit, word.regExFilter());
            learn(built->mask, bit, word.maskFilter());
        }
        // Stored only when complete: if building throws, the slot stays empty and the next call
        // starts the block again.
        slot = std::move(built);
    }
    return *slot;
}

uint64_t WordSieve::pass(const Side& side, const AddressShape& shape)
{
    uint64_t bits = side.byLength[shape.m_length] & side.byFirst[shape.m_first] & side.byLast[shape.m_last];
    for (int symbol = 0; symbol < AddressShape::kSymbols; ++symbol)
        if (!(shape.m_present >> symbol & 1))
            bits &= ~side.needing[symbol];
    return bits;
}

uint64_t WordSieve::candidates(std::size_t block, const AddressShape& shape)
{
    const Block& built = builtBlock(block);
    // The sides are joined only after each is judged alone: a word may fail one test's conditions
    // and still succeed by the other.
    return pass(built.mask, shape) | pass(built.regex, shape);
}
