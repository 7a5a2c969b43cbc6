#include "ExcludeWord.h"

#include "InvalidMaskError.h"

ExcludeWord::ExcludeWord(QString text)
    : m_text(std::move(text))
{
}

ExcludeWord::~ExcludeWord() = default;

void ExcludeWord::CompileOnce() const
{
    std::call_once(m_compiled, [this] {
        try {
            m_mask.emplace(m_text);
            m_maskFilter = m_mask->Prefilter();
        } catch (const InvalidMaskError& error) {
            m_maskError = error.Text();
        }
        m_regex = std::make_unique<RegExWord>(m_text, true);
        m_regexFilter = m_regex->Prefilter();
        m_ready.store(true, std::memory_order_release);
    });
}

bool ExcludeWord::MaskMatches(std::string_view address) const
{
    Compile();
    if (!m_mask)
        throw InvalidMaskError(m_maskError);
    return m_mask->Matches(address);
}

bool ExcludeWord::RegExMatches(std::string_view address) const noexcept
{
    try {
        Compile();
    } catch (...) {
        return false;
    }
    return m_regex && m_regex->Matches(address);
}

bool ExcludeWord::RegExMatchesFiltered(std::string_view address) const noexcept
{
    // RegExFilter() compiled the word already.
    return m_regex && m_regex->MatchesPrefiltered(address);
}
