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
AsciiPrefilter BlockFilter()
{
    AsciiPrefilter filter;
    filter.SetLengths(7, 15);
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    filter.SetFirst(digit);
    filter.SetLast(digit);
    filter.AddRequired('.');
    return filter;
}
const AsciiPrefilter kBlockFilter = BlockFilter();
} // namespace

ExcludeWord::Compiled::Compiled(QStringView text)
    : regex(text, RegExWord::Jit::WhenHot)
    , block(NetworkBlock::Parse(text))
    , range(NamedRange::Find(text))
{
    try {
        mask.emplace(text);
    } catch (const InvalidMaskError& error) {
        maskError = error.Text();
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
            for (std::size_t at = 0; at < block.used;) {
                auto* word = reinterpret_cast<ExcludeWord*>(block.bytes.get() + at);
                at += Footprint(word->m_size);
                word->~ExcludeWord();
            }
        }
    }
};

std::shared_ptr<const ExcludeWord> ExcludeWord::Batch::Make(QStringView text)
{
    const std::size_t footprint = Footprint(text.size());
    if (!m_pool)
        m_pool = std::make_shared<Pool>();
    if (m_pool->blocks.empty() || m_pool->blocks.back().capacity - m_pool->blocks.back().used < footprint) {
        const std::size_t capacity = std::max(footprint, std::min(Pool::kBlock, m_reserved));
        m_pool->blocks.push_back(Pool::Block{std::make_unique_for_overwrite<std::byte[]>(capacity), 0, capacity});
    }
    Pool::Block& block = m_pool->blocks.back();
    const ExcludeWord* word = new (block.bytes.get() + block.used) ExcludeWord(text);
    block.used += footprint;
    m_reserved -= std::min(m_reserved, footprint);
    return std::shared_ptr<const ExcludeWord>(m_pool, word);
}

std::shared_ptr<const ExcludeWord> ExcludeWord::Make(QStringView text)
{
    Batch batch;
    batch.Reserve(text);
    return batch.Make(text);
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

const ExcludeWord::Compiled& ExcludeWord::Compile() const
{
    auto fresh = std::make_unique<const Compiled>(Text());
    const Compiled* expected = nullptr;
    if (m_compiled.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return *fresh.release();
    return *expected; // another thread was first
}

const AsciiPrefilter& ExcludeWord::MaskFilter() const
{
    const Compiled& compiled = Get();
    if (compiled.block || compiled.range)
        return kBlockFilter;
    return compiled.mask ? compiled.mask->Prefilter() : kPassAll;
}

const AsciiPrefilter& ExcludeWord::RegExFilter() const
{
    return Get().regex.Prefilter();
}

bool ExcludeWord::MaskMatches(std::string_view address) const
{
    const Compiled& compiled = Get();
    if (compiled.block)
        return compiled.block->Contains(address);
    if (compiled.range) {
        const std::optional<uint32_t> value = NetworkBlock::AddressValue(address);
        return value && std::any_of(compiled.range->begin(), compiled.range->end(), [&](const NetworkBlock& block) {
                   return block.Contains(*value);
               });
    }
    if (!compiled.mask)
        throw InvalidMaskError(compiled.maskError);
    return compiled.mask->Matches(address);
}

bool ExcludeWord::RegExMatches(std::string_view address) const noexcept
{
    try {
        return Get().regex.Matches(address);
    } catch (...) {
        return false; // out of memory while compiling
    }
}

bool ExcludeWord::RegExMatchesFiltered(std::string_view address) const noexcept
{
    // RegExFilter() compiled the word already.
    return Get().regex.MatchesPrefiltered(address);
}
