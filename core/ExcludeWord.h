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
    // The regular-expression test; never throws. ascii: the caller knows
    // every byte of address to be below 0x80.
    bool RegExMatches(std::string_view address, bool ascii = false) const noexcept;

    // False when the test cannot succeed for this ASCII address, so it need
    // not run; an invalid mask always lets the mask test run, to fail.
    bool MaskMayMatchAscii(std::string_view address, const AsciiChars& chars) const
    {
        Compile();
        return m_maskFilter.MayPass(address, chars);
    }
    bool RegExMayMatchAscii(std::string_view address, const AsciiChars& chars) const
    {
        Compile();
        return m_regexFilter.MayPass(address, chars);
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
