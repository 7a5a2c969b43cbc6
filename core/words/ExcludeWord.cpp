/*
 * Builds exclusion words in shared memory blocks and answers mask and regular-expression tests on
 * them. A batch places each word and its text in a pool, and the pointers it hands out keep that
 * pool alive. The first test or filter request compiles a word's forms and publishes them through
 * one atomic pointer, which later calls read without a lock. Mask tests try the network block
 * first, then the named range, then the wildcard mask.
 */
#include "core/words/ExcludeWord.h"

#include "core/words/InvalidMaskError.h"
#include "core/words/NamedRange.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {
const AsciiPrefilter kPassAll;

// What an address in a block looks like: four numbers of one to three digits.
AsciiPrefilter blockFilter()
{
    AsciiPrefilter filter;
    filter.setLengths(7, 15);
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    filter.setFirst(digit);
    filter.setLast(digit);
    filter.addRequired('.');
    return filter;
}
const AsciiPrefilter kBlockFilter = blockFilter();
} // namespace

ExcludeWord::Compiled::Compiled(QStringView text)
    : regex(text, RegExWord::Jit::WhenHot)
    , block(NetworkBlock::parse(text))
    , range(NamedRange::find(text))
{
    // An invalid mask must not stop the other forms from being compiled, so its message is kept
    // for maskMatches() to throw.
    try {
        mask.emplace(text);
    } catch (const InvalidMaskError& error) {
        maskError = error.text();
    }
}

// Blocks of words, each word followed by its text. Blocks of up to 32 KiB
// come from the heap, where the lines a long list was read from were: as they
// are let go of while the words are made, the words take their place.
struct ExcludeWord::Pool
{
    static constexpr std::size_t kBlock = 32 * 1024;

    struct Block
    {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t used = 0;
        std::size_t capacity = 0;
    };
    std::vector<Block> blocks;

    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool()
    {
        for (Block& block : blocks) {
            // The bytes know nothing of the words in them, so each is destroyed by hand. The step
            // to the next is worked out from m_size, which must be read before the destructor
            // runs.
            for (std::size_t at = 0; at < block.used;) {
                auto* word = reinterpret_cast<ExcludeWord*>(block.bytes.get() + at);
                at += footprintOf(word->m_size);
                word->~ExcludeWord();
            }
        }
    }
};

std::shared_ptr<const ExcludeWord> ExcludeWord::Batch::make(QStringView text)
{
    const std::size_t footprint = footprintOf(text.size());
    if (!m_pool)
        m_pool = std::make_shared<Pool>();
    if (m_pool->blocks.empty() || m_pool->blocks.back().capacity - m_pool->blocks.back().used < footprint) {
        // With 100000 bytes still reserved a block gets 32768; with 500 left, 500. A word larger
        // than either gets a block of exactly its footprint.
        const std::size_t capacity = std::max(footprint, std::min(Pool::kBlock, m_reserved));
        m_pool->blocks.push_back(Pool::Block{std::make_unique_for_overwrite<std::byte[]>(capacity), 0, capacity});
    }
    Pool::Block& block = m_pool->blocks.back();
    const ExcludeWord* word = new (block.bytes.get() + block.used) ExcludeWord(text);
    block.used += footprint;
    // Clamped, as an unreserved text would otherwise wrap the unsigned count.
    m_reserved -= std::min(m_reserved, footprint);
    // Points at the word but shares the pool's count, so any one word keeps all the blocks.
    return std::shared_ptr<const ExcludeWord>(m_pool, word);
}

std::shared_ptr<const ExcludeWord> ExcludeWord::make(QStringView text)
{
    Batch batch;
    batch.reserve(text);
    return batch.make(text);
}

ExcludeWord::ExcludeWord(QStringView text)
    : m_size(text.size())
{
    if (!text.isEmpty())
        std::memcpy(reinterpret_cast<char16_t*>(this + 1), text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
}

ExcludeWord::~ExcludeWord()
{
    delete m_compiled.load(std::memory_order_acquire);
}

const ExcludeWord::Compiled& ExcludeWord::compile() const
{
    auto fresh = std::make_unique<const Compiled>(text());
    const Compiled* expected = nullptr;
    // On failure expected receives the winner's pointer, and fresh frees the losing copy.
    if (m_compiled.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return *fresh.release();
    return *expected; // another thread was first
}

const AsciiPrefilter& ExcludeWord::maskFilter() const
{
    const Compiled& compiled = get();
    // The order of maskMatches(): the filter has to belong to the test that will run.
    if (compiled.block || compiled.range)
        return kBlockFilter;
    return compiled.mask ? compiled.mask->prefilter() : kPassAll;
}

const AsciiPrefilter& ExcludeWord::regExFilter() const
{
    return get().regex.prefilter();
}

bool ExcludeWord::maskMatches(std::string_view address) const
{
    const Compiled& compiled = get();
    if (compiled.block)
        return compiled.block->contains(address);
    if (compiled.range) {
        const std::optional<uint32_t> value = NetworkBlock::addressValue(address);
        return value && std::any_of(compiled.range->begin(), compiled.range->end(), [&](const NetworkBlock& block) {
                   return block.contains(*value);
               });
    }
    if (!compiled.mask)
        throw InvalidMaskError(compiled.maskError);
    return compiled.mask->matches(address);
}

bool ExcludeWord::regExMatches(std::string_view address) const noexcept
{
    try {
        return get().regex.matches(address);
    } catch (...) {
        // Nothing was published, so the next test compiles again.
        return false; // out of memory while compiling
    }
}

bool ExcludeWord::regExMatchesFiltered(std::string_view address) const noexcept
{
    // regExFilter() compiled the word already.
    return get().regex.matchesPrefiltered(address);
}
