#pragma once
// One exclusion word with its mask and regular expression compiled once, on
// first use, and shared read-only by every thread that tests it. The results
// are those of compiling afresh for every test, the failure of an invalid mask
// included: it is thrown again at every mask test.

#include "MaskMatches.h"
#include "RegExMatches.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

class ExcludeWord
{
public:
    explicit ExcludeWord(QString text);
    ~ExcludeWord();
    ExcludeWord(const ExcludeWord&) = delete;
    ExcludeWord& operator=(const ExcludeWord&) = delete;

    const QString& Text() const { return m_text; }

    // The wildcard test; throws InvalidMaskError when the word is no valid mask.
    bool MaskMatches(std::string_view address) const;
    // The regular-expression test; never throws.
    bool RegExMatches(std::string_view address) const noexcept;
    // The same for an ASCII address that passes RegExFilter().
    bool RegExMatchesFiltered(std::string_view address) const noexcept;

    // What an ASCII address must look like for each test to be able to
    // succeed; an invalid mask lets every address through to its test, to fail.
    const AsciiPrefilter& MaskFilter() const
    {
        Compile();
        return m_maskFilter;
    }
    const AsciiPrefilter& RegExFilter() const
    {
        Compile();
        return m_regexFilter;
    }

private:
    void Compile() const
    {
        if (!m_ready.load(std::memory_order_acquire))
            CompileOnce();
    }
    void CompileOnce() const;

    const QString m_text;
    mutable std::once_flag m_compiled;
    mutable std::atomic<bool> m_ready{false}; // spares the once-flag's call on every test
    mutable std::optional<WildcardMask> m_mask; // set once under m_compiled
    mutable QString m_maskError;                // set once under m_compiled
    mutable std::unique_ptr<RegExWord> m_regex; // set once under m_compiled
    mutable AsciiPrefilter m_maskFilter;                                 // set once under m_compiled
    mutable AsciiPrefilter m_regexFilter = AsciiPrefilter::Never();      // set once under m_compiled
};
