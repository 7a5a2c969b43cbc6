#include "RegExMatches.h"

#include <QByteArray>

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

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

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
        if (m_code && jit)
            m_jit = pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE) == 0;
    } catch (...) {
        // Out of memory while converting: the word does not compile.
    }
}

RegExWord::~RegExWord()
{
    pcre2_code_free(m_code);
}

bool RegExWord::Matches(std::string_view subject) const noexcept
{
    if (!m_code)
        return false;
    pcre2_match_data* data = MatchData();
    if (!data)
        return false;
    uint32_t options = PCRE2_NOTEMPTY;
    if (IsAscii(subject))
        options |= PCRE2_NO_UTF_CHECK; // ASCII is valid UTF-8: spare the engine its check
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    int rc = pcre2_match(m_code, text, subject.size(), 0, options | (m_jit ? 0 : PCRE2_NO_JIT), data, nullptr);
    if (m_jit && rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(m_code, text, subject.size(), 0, options | PCRE2_NO_JIT, data, nullptr);
    return rc >= 0;
}

bool RegExMatches(std::string_view address, QStringView word) noexcept
{
    try {
        return RegExWord(word).Matches(address);
    } catch (...) {
        return false;
    }
}
