#pragma once
// The regular-expression test of an exclusion word: PCRE2 in UTF mode, any line
// break counting as a newline, case-sensitive, not multi-line, searched
// anywhere in the address, only a non-empty match counts. It never fails: an
// empty word, a word that does not compile and an engine error all answer false.

#include <QStringView>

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

private:
    pcre2_real_code_8* m_code = nullptr;
    bool m_jit = false;
};

// Compiles word afresh for this one test.
bool RegExMatches(std::string_view address, QStringView word) noexcept;
