#pragma once
// Defanged addresses (1[.]2[.]3[.]4, 10(dot)0{DOT}0\.1) read as plain ones:
// each separator of [.] (.) {.} [dot] (dot) {dot} (dot in any case) and \.
// becomes one '.', and the scanner then reads the text as it reads any other.
// No separator can begin inside another (none holds '[', '(', '{' or '\'
// after its first byte), so where they are does not depend on where the
// search for them starts.

#include <cstddef>
#include <vector>

// The longest separator, [dot]; a text that ends in a possible beginning of
// one holds back at most one byte less.
inline constexpr std::size_t kLongestSeparator = 5;

// Whether c can be a byte of a separator; any other byte is itself in the
// rewritten text, so no separator crosses it.
inline bool mayBeInSeparator(char c)
{
    switch (c) {
    case '[':
    case ']':
    case '(':
    case ')':
    case '{':
    case '}':
    case '\\':
    case '.':
    case 'd':
    case 'D':
    case 'o':
    case 'O':
    case 't':
    case 'T':
        return true;
    default:
        return false;
    }
}

// Rewrites data[0, len) in place, each separator into one '.', and returns
// the length of what it wrote there. Bytes at the end that begin a separator
// whose rest has not come are not written: they are moved to just after what
// was written, their count in held, to go in front of the next bytes (or,
// when the text ends there, to be taken as they are). When separatorDots is
// given, dotBase plus the index of each '.' written for a separator is
// appended to it, in order, and when separatorLengths is given too, the
// separator's length (the characters that '.' stands for) to that.
std::size_t refangInPlace(char* data, std::size_t len, std::size_t& held, std::vector<std::size_t>* separatorDots,
                          std::size_t dotBase, std::vector<unsigned char>* separatorLengths = nullptr);
