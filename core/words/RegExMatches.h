#pragma once
// The regular-expression test of an exclusion word: PCRE2 in UTF mode, any line
// break counting as a newline, case-sensitive, not multi-line, searched
// anywhere in the address, only a non-empty match counts. It never fails: an
// empty word, a word that does not compile and an engine error all answer false.
//
// Every search is bounded: a word that needs more than kMatchLimit steps of
// the engine's backtracking (or nests deeper than kDepthLimit, or needs more
// than kHeapLimitKiB of memory) to decide a text does not match it, like a
// word that does not compile. The interpreter's count decides: the machine
// code form (JIT), where a word has one, only answers "no match" on its own,
// so a word's answer never depends on whether it has been turned into
// machine code yet.

#include "core/scan/AsciiPrefilter.h"

#include <QStringView>

#include <atomic>
#include <cstdint>
#include <string_view>

struct pcre2_real_code_8;

class RegExWord
{
public:
    // When the word is also compiled to machine code, for a word tested many
    // times: never; at once; or once it has been searched kJitAfterSearches
    // times, while the process's machine code stays within kJitBudgetBytes.
    enum class Jit { Never, Now, WhenHot };

    explicit RegExWord(QStringView word, Jit jit = Jit::Never);
    ~RegExWord();
    RegExWord(const RegExWord&) = delete;
    RegExWord& operator=(const RegExWord&) = delete;

    bool isValid() const { return m_code != nullptr; }
    // subject is UTF-8. Safe to call from several threads at once.
    bool matches(std::string_view subject) const noexcept;
    // The same for a subject the caller knows to be ASCII.
    bool matchesAscii(std::string_view subject) const noexcept;
    // The same for an ASCII subject that the caller has found to pass prefilter().
    bool matchesPrefiltered(std::string_view subject) const noexcept;
    // What an ASCII subject must look like for a match to be possible.
    const AsciiPrefilter& prefilter() const { return m_prefilter; }
    // True once the word has its machine code form.
    bool hasMachineCode() const { return m_jitCode.load(std::memory_order_acquire) != nullptr; }

    // The bounds of one search (see the note at the top).
    static constexpr uint32_t kMatchLimit = 50'000;
    static constexpr uint32_t kDepthLimit = 10'000;
    static constexpr uint32_t kHeapLimitKiB = 4'096;
    static constexpr uint32_t kJitAfterSearches = 64;
    static constexpr std::size_t kJitBudgetBytes = std::size_t(8) << 20;

private:
    void learnPrefilter();
    void makeMachineCode() const noexcept;
    bool interpreted(const unsigned char* subject, std::size_t length, uint32_t options) const noexcept;

    pcre2_real_code_8* m_code = nullptr;
    Jit m_jit = Jit::Never;
    // The machine code form: a copy of m_code compiled by one thread and then
    // published, so the shared m_code is never written while others search it.
    mutable std::atomic<pcre2_real_code_8*> m_jitCode{nullptr};
    mutable std::atomic<uint32_t> m_searches{0};
    mutable std::size_t m_jitBytes = 0; // charged to the budget; written before m_jitCode is published
    // What PCRE2 itself checks before it searches, asked here so that most
    // words are ruled out for an address without a call into the engine.
    AsciiPrefilter m_prefilter = AsciiPrefilter::never();
};

// True when every byte of text is below 0x80.
bool isAscii(std::string_view text);

// Compiles word afresh for this one test.
bool regExMatches(std::string_view address, QStringView word) noexcept;
