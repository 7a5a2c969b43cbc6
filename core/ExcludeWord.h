#pragma once
// One exclusion word with its mask and regular expression compiled once, on
// first use, and shared read-only by every thread that tests it. The results
// are those of compiling afresh for every test, the failure of an invalid mask
// included: it is thrown again at every mask test.
//
// Until it is first tested a word holds only its text, so a rebuild of a long
// list costs no compiling, and a word whose text survives a rebuild keeps its
// object (see ExcludeList) and with it its compiled forms.

#include "core/MaskMatches.h"
#include "core/NetworkBlock.h"
#include "core/RegExMatches.h"

#include <QString>

#include <atomic>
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
    // For a network-block word (A.B.C.D/N) it is the block test instead: as a
    // mask such a word could never match an address.
    bool MaskMatches(std::string_view address) const;
    // The regular-expression test; never throws.
    bool RegExMatches(std::string_view address) const noexcept;
    // The same for an ASCII address that passes RegExFilter().
    bool RegExMatchesFiltered(std::string_view address) const noexcept;

    // What an ASCII address must look like for each test to be able to
    // succeed; an invalid mask lets every address through to its test, to fail.
    const AsciiPrefilter& MaskFilter() const;
    const AsciiPrefilter& RegExFilter() const;

    // The network block the word spells, if it spells one.
    const std::optional<NetworkBlock>& Block() const { return Get().block; }

    // True once the word has been compiled.
    bool IsCompiled() const { return m_compiled.load(std::memory_order_acquire) != nullptr; }

private:
    struct Compiled
    {
        explicit Compiled(const QString& text);
        std::optional<WildcardMask> mask;
        QString maskError; // when the word is no valid mask
        RegExWord regex;
        std::optional<NetworkBlock> block;
    };
    // Compiles on first use; two threads may both compile, the first to
    // finish is kept and the other copy dropped.
    const Compiled& Get() const
    {
        const Compiled* compiled = m_compiled.load(std::memory_order_acquire);
        return compiled ? *compiled : Compile();
    }
    const Compiled& Compile() const;

    const QString m_text;
    mutable std::atomic<const Compiled*> m_compiled{nullptr};
};
