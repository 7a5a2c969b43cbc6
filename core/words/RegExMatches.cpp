#include "core/words/RegExMatches.h"

#include <QByteArray>

#include <limits>

#include <pcre2.h>

namespace {

// One match block per thread, so a compiled word can be shared read-only. The
// ovector of one pair is enough: only "is there a match" is asked, and PCRE2
// answers 0 (not an error) when a pattern's groups do not fit.
class ThreadMatchData
{
public:
    ThreadMatchData() { m_data = pcre2_match_data_create(1, nullptr); }
    ~ThreadMatchData() { pcre2_match_data_free(m_data); }
    ThreadMatchData(const ThreadMatchData&) = delete;
    ThreadMatchData& operator=(const ThreadMatchData&) = delete;
    pcre2_match_data* get() const { return m_data; }

private:
    pcre2_match_data* m_data = nullptr;
};

pcre2_match_data* matchData()
{
    thread_local ThreadMatchData data;
    return data.get();
}

// The bounds of every search, read-only once made and so shared by all
// threads. Without it (out of memory) a search is not made at all.
class Limits
{
public:
    Limits()
    {
        m_context = pcre2_match_context_create(nullptr);
        if (!m_context)
            return;
        pcre2_set_match_limit(m_context, RegExWord::kMatchLimit);
        pcre2_set_depth_limit(m_context, RegExWord::kDepthLimit);
        pcre2_set_heap_limit(m_context, RegExWord::kHeapLimitKiB);
    }
    ~Limits() { pcre2_match_context_free(m_context); }
    Limits(const Limits&) = delete;
    Limits& operator=(const Limits&) = delete;
    pcre2_match_context* get() const { return m_context; }

private:
    pcre2_match_context* m_context = nullptr;
};

pcre2_match_context* matchLimits()
{
    static const Limits limits;
    return limits.get();
}

// Machine code of every word in the process, against RegExWord::kJitBudgetBytes.
std::atomic<std::size_t> g_jitBytes{0};

} // namespace

bool isAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

RegExWord::RegExWord(QStringView word, Jit jit)
    : m_jit(jit)
{
    if (word.isEmpty())
        return; // no pattern
    try {
        const QByteArray utf8 = word.toUtf8();
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        if (!context)
            return;
        pcre2_set_newline(context, PCRE2_NEWLINE_ANY);
        int error = 0;
        PCRE2_SIZE errorOffset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.constData()), PCRE2_SIZE(utf8.size()), PCRE2_UTF,
                               &error, &errorOffset, context);
        pcre2_compile_context_free(context);
        if (!m_code)
            return;
        learnPrefilter();
        if (jit == Jit::Now)
            makeMachineCode();
    } catch (...) {
        // Out of memory while converting: the word does not compile.
    }
}

void RegExWord::learnPrefilter()
{
    m_prefilter = AsciiPrefilter();
    uint32_t options = 0;
    uint32_t minLength = 0;
    uint32_t firstType = 0;
    uint32_t firstUnit = 0;
    if (pcre2_pattern_info(m_code, PCRE2_INFO_ALLOPTIONS, &options) != 0
        || pcre2_pattern_info(m_code, PCRE2_INFO_MINLENGTH, &minLength) != 0
        || pcre2_pattern_info(m_code, PCRE2_INFO_FIRSTCODETYPE, &firstType) != 0)
        return;
    if (options & PCRE2_NO_START_OPTIMIZE)
        return; // the pattern asks for every attempt to be made
    // The shortest match counts characters: bytes, for an ASCII subject.
    m_prefilter.setLengths(minLength, std::numeric_limits<std::size_t>::max());
    // A letter may match in either case ((?i) inside the word); other ASCII
    // characters have no other case.
    const auto caseFree = [](uint32_t unit) { return unit < 0x80 && !((unit | 0x20) >= 'a' && (unit | 0x20) <= 'z'); };
    if (firstType == 1 && pcre2_pattern_info(m_code, PCRE2_INFO_FIRSTCODEUNIT, &firstUnit) == 0
        && caseFree(firstUnit)) {
        const char16_t first = char16_t(firstUnit);
        if (options & PCRE2_ANCHORED)
            m_prefilter.setFirst([first](char16_t c) { return c == first; });
        else
            m_prefilter.addRequired(char(first));
    }
    // The rightmost character every match must hold.
    uint32_t lastType = 0;
    uint32_t lastUnit = 0;
    if (pcre2_pattern_info(m_code, PCRE2_INFO_LASTCODETYPE, &lastType) == 0 && lastType == 1
        && pcre2_pattern_info(m_code, PCRE2_INFO_LASTCODEUNIT, &lastUnit) == 0 && caseFree(lastUnit))
        m_prefilter.addRequired(char(lastUnit));
}

void RegExWord::makeMachineCode() const noexcept
{
    pcre2_code* copy = pcre2_code_copy(m_code);
    if (!copy)
        return;
    std::size_t bytes = 0;
    if (pcre2_jit_compile(copy, PCRE2_JIT_COMPLETE) != 0 || pcre2_pattern_info(copy, PCRE2_INFO_JITSIZE, &bytes) != 0
        || bytes == 0) {
        pcre2_code_free(copy);
        return;
    }
    // Within the budget, or not at all: a list of a million words must not
    // turn into gigabytes of machine code.
    std::size_t used = g_jitBytes.load(std::memory_order_relaxed);
    do {
        if (used + bytes > kJitBudgetBytes) {
            pcre2_code_free(copy);
            return;
        }
    } while (!g_jitBytes.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    m_jitBytes = bytes;
    m_jitCode.store(copy, std::memory_order_release);
}

RegExWord::~RegExWord()
{
    if (pcre2_code* jit = m_jitCode.load(std::memory_order_acquire)) {
        pcre2_code_free(jit);
        g_jitBytes.fetch_sub(m_jitBytes, std::memory_order_relaxed);
    }
    pcre2_code_free(m_code);
}

bool RegExWord::interpreted(const unsigned char* subject, std::size_t length, uint32_t options) const noexcept
{
    pcre2_match_data* data = matchData();
    pcre2_match_context* limits = matchLimits();
    return data && limits
           && pcre2_match(m_code, subject, length, 0, PCRE2_NOTEMPTY | PCRE2_NO_JIT | options, data, limits) >= 0;
}

bool RegExWord::matches(std::string_view subject) const noexcept
{
    if (isAscii(subject))
        return matchesAscii(subject);
    return m_code && interpreted(reinterpret_cast<const unsigned char*>(subject.data()), subject.size(), 0);
}

bool RegExWord::matchesAscii(std::string_view subject) const noexcept
{
    return m_prefilter.mayPass(subject) && matchesPrefiltered(subject);
}

bool RegExWord::matchesPrefiltered(std::string_view subject) const noexcept
{
    if (!m_code)
        return false;
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    if (m_jit == Jit::WhenHot && m_searches.load(std::memory_order_relaxed) < kJitAfterSearches
        && m_searches.fetch_add(1, std::memory_order_relaxed) == kJitAfterSearches - 1)
        makeMachineCode(); // exactly one search makes it
    if (pcre2_code* jit = m_jitCode.load(std::memory_order_acquire)) {
        // The direct entry skips the checks that pcre2_match makes first; an
        // ASCII subject is valid UTF-8. Only "no match" is taken from it:
        // it counts its steps differently, so a match or a limit it reaches
        // is left to the interpreter.
        pcre2_match_data* data = matchData();
        pcre2_match_context* limits = matchLimits();
        if (data && limits
            && pcre2_jit_match(jit, text, subject.size(), 0, PCRE2_NOTEMPTY, data, limits) == PCRE2_ERROR_NOMATCH)
            return false;
    }
    // ASCII is valid UTF-8: spare the engine its check.
    return interpreted(text, subject.size(), PCRE2_NO_UTF_CHECK);
}

bool regExMatches(std::string_view address, QStringView word) noexcept
{
    try {
        return RegExWord(word).matches(address);
    } catch (...) {
        return false;
    }
}
