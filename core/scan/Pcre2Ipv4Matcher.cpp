/*
 * Searches UTF-8 text for IPv4Pattern with PCRE2. The constructor compiles the pattern and makes
 * one match data block, next() runs a single search from an offset, and findAll() repeats next()
 * until it fails. Every search writes into that one block, although next() is const, so two
 * threads must not search with the same object at once.
 */
#include "core/scan/Pcre2Ipv4Matcher.h"

#include "core/scan/Ipv4Pattern.h"

#include <stdexcept>

Pcre2Ipv4Matcher::Pcre2Ipv4Matcher()
{
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (!context)
        throw std::runtime_error("out of memory");
    pcre2_set_newline(context, IPv4PatternNewline);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(IPv4Pattern), PCRE2_ZERO_TERMINATED, IPv4PatternCompileOptions,
                           &error, &errorOffset, context);
    pcre2_compile_context_free(context);
    if (!m_code)
        throw std::runtime_error("IPv4Pattern does not compile");
    pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE); // the interpreter serves when JIT is missing
    m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
    if (!m_matchData) {
        // The destructor does not run when the constructor throws, so the compiled code is freed
        // here.
        pcre2_code_free(m_code);
        throw std::runtime_error("out of memory");
    }
}

Pcre2Ipv4Matcher::~Pcre2Ipv4Matcher()
{
    pcre2_match_data_free(m_matchData);
    pcre2_code_free(m_code);
}

bool Pcre2Ipv4Matcher::next(std::string_view utf8, std::size_t offset, Ipv4Match& match) const
{
    uint32_t options = IPv4PatternMatchOptions;
    // A later offset relies on a search from 0 having checked this same text: with this option,
    // PCRE2's behaviour on invalid UTF-8 is undefined.
    if (offset > 0)
        options |= PCRE2_NO_UTF_CHECK;
    const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), offset, options,
                               m_matchData, nullptr);
    if (rc < 0)
        return false;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_matchData);
    match.start = ovector[0];
    match.length = ovector[1] - ovector[0];
    return true;
}

std::vector<Ipv4Match> Pcre2Ipv4Matcher::findAll(std::string_view utf8) const
{
    std::vector<Ipv4Match> matches;
    std::size_t offset = 0;
    Ipv4Match match;
    while (next(utf8, offset, match)) {
        matches.push_back(match);
        // A match at 5 of length 7 resumes at 12.
        offset = match.start + match.length;
    }
    return matches;
}
