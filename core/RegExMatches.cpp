#include "RegExMatches.h"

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
    pcre2_match_data* Get() const { return m_data; }

private:
    pcre2_match_data* m_data = nullptr;
};

pcre2_match_data* MatchData()
{
    thread_local ThreadMatchData data;
    return data.Get();
}

} // namespace

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

RegExWord::RegExWord(QStringView word, bool jit)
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
        if (jit)
            m_jit = pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE) == 0;
        LearnPrefilter();
    } catch (...) {
        // Out of memory while converting: the word does not compile.
    }
}

void RegExWord::LearnPrefilter()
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
    m_prefilter.SetLengths(minLength, std::numeric_limits<std::size_t>::max());
    // A letter may match in either case ((?i) inside the word); other ASCII
    // characters have no other case.
    const auto caseFree = [](uint32_t unit) { return unit < 0x80 && !((unit | 0x20) >= 'a' && (unit | 0x20) <= 'z'); };
    if (firstType == 1 && pcre2_pattern_info(m_code, PCRE2_INFO_FIRSTCODEUNIT, &firstUnit) == 0
        && caseFree(firstUnit)) {
        const char16_t first = char16_t(firstUnit);
        if (options & PCRE2_ANCHORED)
            m_prefilter.SetFirst([first](char16_t c) { return c == first; });
        else
            m_prefilter.AddRequired(char(first));
    }
    // The rightmost character every match must hold.
    uint32_t lastType = 0;
    uint32_t lastUnit = 0;
    if (pcre2_pattern_info(m_code, PCRE2_INFO_LASTCODETYPE, &lastType) == 0 && lastType == 1
        && pcre2_pattern_info(m_code, PCRE2_INFO_LASTCODEUNIT, &lastUnit) == 0 && caseFree(lastUnit))
        m_prefilter.AddRequired(char(lastUnit));
}

RegExWord::~RegExWord()
{
    pcre2_code_free(m_code);
}

bool RegExWord::Matches(std::string_view subject) const noexcept
{
    if (IsAscii(subject))
        return MatchesAscii(subject);
    if (!m_code)
        return false;
    pcre2_match_data* data = MatchData();
    return data && pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                               PCRE2_NOTEMPTY | PCRE2_NO_JIT, data, nullptr) >= 0;
}

bool RegExWord::MatchesAscii(std::string_view subject) const noexcept
{
    return m_prefilter.MayPass(subject) && MatchesPrefiltered(subject);
}

bool RegExWord::MatchesPrefiltered(std::string_view subject) const noexcept
{
    if (!m_code)
        return false;
    pcre2_match_data* data = MatchData();
    if (!data)
        return false;
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    if (m_jit) {
        // The direct entry skips the checks that pcre2_match makes first; an
        // ASCII subject is valid UTF-8, and the answer is the same.
        const int rc = pcre2_jit_match(m_code, text, subject.size(), 0, PCRE2_NOTEMPTY, data, nullptr);
        if (rc != PCRE2_ERROR_JIT_STACKLIMIT)
            return rc >= 0;
    }
    // ASCII is valid UTF-8: spare the engine its check.
    return pcre2_match(m_code, text, subject.size(), 0, PCRE2_NOTEMPTY | PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT, data,
                       nullptr) >= 0;
}

bool RegExMatches(std::string_view address, QStringView word) noexcept
{
    try {
        return RegExWord(word).Matches(address);
    } catch (...) {
        return false;
    }
}
