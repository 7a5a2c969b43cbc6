/*
 * Tests an address against one exclusion word, as a network block or wildcard mask and as a
 * regular expression. All forms are compiled together on first use and published through one
 * atomic pointer. MaskFilter() and RegExFilter() give cheap checks to run before the full tests.
 */
#include "core/ExcludeWord.h"

#include "core/InvalidMaskError.h"

#include <memory>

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

ExcludeWord::Compiled::Compiled(const QString& text)
    : regex(text, RegExWord::Jit::WhenHot)
    , block(NetworkBlock::Parse(text))
{
    // The failure is kept as text, so the regular expression stays usable and MaskMatches() can
    // throw at each call.
    try {
        mask.emplace(text);
    } catch (const InvalidMaskError& error) {
        maskError = error.Text();
    }
}

ExcludeWord::ExcludeWord(QString text)
    : m_text(std::move(text))
{
}

ExcludeWord::~ExcludeWord()
{
    delete m_compiled.load(std::memory_order_acquire);
}

const ExcludeWord::Compiled& ExcludeWord::Compile() const
{
    auto fresh = std::make_unique<const Compiled>(m_text);
    const Compiled* expected = nullptr;
    // When the exchange fails, expected receives the winner's pointer and fresh frees this copy.
    if (m_compiled.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return *fresh.release();
    return *expected; // another thread was first
}

const AsciiPrefilter& ExcludeWord::MaskFilter() const
{
    const Compiled& compiled = Get();
    // The block goes first here as in MaskMatches(), so that filter and test agree.
    if (compiled.block)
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
    if (!compiled.mask)
        throw InvalidMaskError(compiled.maskError);
    return compiled.mask->Matches(address);
}

bool ExcludeWord::RegExMatches(std::string_view address) const noexcept
{
    // A failed compile stores nothing, so the next call tries again.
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
