#pragma once
// IPv4Pattern compiled by PCRE2 with the program's options: the engine of
// record that the fast scanner is checked against.

#include "core/scan/Ipv4Scanner.h"

#include <string_view>
#include <vector>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

class Pcre2Ipv4Matcher
{
public:
    Pcre2Ipv4Matcher(); // throws std::runtime_error when the pattern does not compile
    ~Pcre2Ipv4Matcher();
    Pcre2Ipv4Matcher(const Pcre2Ipv4Matcher&) = delete;
    Pcre2Ipv4Matcher& operator=(const Pcre2Ipv4Matcher&) = delete;

    // Leftmost match in utf8 at or after offset. False when there is none or
    // the matcher reports an error (which ends a run like the end of the text).
    // The subject's UTF-8 is checked only when offset is 0, so that searching a
    // text match by match stays linear.
    bool next(std::string_view utf8, std::size_t offset, Ipv4Match& match) const;

    // Every match, each search resuming at the end of the previous one.
    std::vector<Ipv4Match> findAll(std::string_view utf8) const;

private:
    pcre2_real_code_8* m_code = nullptr;
    pcre2_real_match_data_8* m_matchData = nullptr;
};
