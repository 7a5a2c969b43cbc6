#pragma once
// The regular-expression test of an exclusion word: PCRE2 in UTF mode, any line
// break counting as a newline, case-sensitive, not multi-line, searched
// anywhere in the address, only a non-empty match counts. It never fails: an
// empty word, a word that does not compile and an engine error all answer false.

#include "AsciiPrefilter.h"

#include <QStringView>

#include <cstdint>
#include <string_view>

struct pcre2_real_code_8;

class RegExWord
{
public:
    // jit: also compile to machine code, for a word tested many times. Results
    // are those of the interpreter; a JIT-only failure falls back to it.
    explicit RegExWord(QStringView word, bool jit = false);
    ~RegExWord();
    RegExWord(const RegExWord&) = delete;
    RegExWord& operator=(const RegExWord&) = delete;

    bool IsValid() const { return m_code != nullptr; }
    // subject is UTF-8. Safe to call from several threads at once.
    bool Matches(std::string_view subject) const noexcept;
    // The same for a subject the caller knows to be ASCII.
    bool MatchesAscii(std::string_view subject) const noexcept;
    // The same for an ASCII subject that the caller has found to pass Prefilter().
    bool MatchesPrefiltered(std::string_view subject) const noexcept;
    // What an ASCII subject must look like for a match to be possible.
    const AsciiPrefilter& Prefilter() const { return m_prefilter; }

private:
    void LearnPrefilter();

    pcre2_real_code_8* m_code = nullptr;
    bool m_jit = false;
    // What PCRE2 itself checks before it searches, asked here so that most
    // words are ruled out for an address without a call into the engine.
    AsciiPrefilter m_prefilter = AsciiPrefilter::Never();
};

// True when every byte of text is below 0x80.
bool IsAscii(std::string_view text);

// Compiles word afresh for this one test.
bool RegExMatches(std::string_view address, QStringView word) noexcept;
