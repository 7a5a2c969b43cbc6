#pragma once
// A compiled wildcard mask of the exclusion words. The whole text must match
// the whole mask: "*" any run, "?" one character (ignored after a "*"), "[..]"
// and "[!..]" sets with ranges, every other character itself, ASCII letters
// without regard to case. Validity is decided when the mask is compiled, so an
// invalid mask fails whatever the text.

#include "core/scan/AsciiPrefilter.h"

#include <QString>
#include <QStringView>

#include <string_view>
#include <vector>

class WildcardMask
{
public:
    // Throws InvalidMaskError when mask breaks a rule of the language.
    explicit WildcardMask(QStringView mask);

    bool matches(QStringView text) const;
    // Each byte is one character (Latin-1); addresses are plain ASCII.
    bool matches(std::string_view text) const;

    // What a text must look like for a match to be possible.
    const AsciiPrefilter& prefilter() const { return m_prefilter; }

    // More places than this where a "*" stands before an element (the end of
    // the mask counts as one) make a mask invalid.
    static constexpr int kMaxStarPlaces = 30;

private:
    enum class Kind : unsigned char { Star, Literal, Any, Set, NegatedSet };
    struct Range
    {
        char16_t low;
        char16_t high;
    };
    struct Token
    {
        Kind kind;
        char16_t literal = 0;  // Literal: already in upper case
        unsigned setBegin = 0; // Set: its ranges in m_ranges
        unsigned setEnd = 0;
    };

    template <typename Char>
    bool matchesText(const Char* text, std::size_t length) const;
    bool tokenAccepts(const Token& token, char16_t c) const;

    std::vector<Token> m_tokens;
    std::vector<Range> m_ranges;
    AsciiPrefilter m_prefilter;
};

// The wildcard test of an exclusion word, compiled afresh for every call.
// Throws InvalidMaskError when word is no valid mask.
bool maskMatches(std::string_view address, QStringView word);
bool maskMatches(QStringView address, QStringView word);
