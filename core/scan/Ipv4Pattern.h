#pragma once
// The one pattern that defines what an address is, and the options every search
// of it uses. The fast scanner (Ipv4Scanner) must find exactly what PCRE2 finds
// with these settings; tests compare the two.

#include <pcre2.h>

inline constexpr char IPv4Pattern[] =
    "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
    "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)";

inline constexpr uint32_t IPv4PatternCompileOptions = PCRE2_UTF | PCRE2_CASELESS | PCRE2_MULTILINE;
inline constexpr uint32_t IPv4PatternNewline = PCRE2_NEWLINE_ANY;
inline constexpr uint32_t IPv4PatternMatchOptions = PCRE2_NOTEMPTY;
