#pragma once
// A search specialised to IPv4Pattern. It finds exactly the matches that PCRE2
// finds with the pattern's options when searching leftmost-first and resuming
// at the end of each match, but works on bytes and only looks closer where a
// dot has a digit on both sides.
//
// Why it is exact: the first three octets are each followed by a literal dot
// and hold only digits, so each must cover its whole digit run up to that dot
// (the first may start inside its run: the leftmost valid tail of at most three
// digits wins). The last octet takes the first alternative that matches, with
// greedy optional parts. Only ASCII digits and '.' can take part in a match,
// so any other byte (also of a multi-byte character) only separates.
//
// The text may arrive in pieces: a call that is not told the text ends stops
// before any dot whose outcome depends on bytes not yet seen, and says where
// the next call must resume once more bytes are appended.

#include <cstddef>
#include <cstdint>

// What a reader of a parallel scan knew of a plain match it recorded: the
// same address earlier in its piece, or one already taken through every step
// of the run (see MatchSink::skipRepeat). The scanner leaves it None.
enum class RepeatMark : std::uint8_t { None, InPiece, Settled };

struct Ipv4Match
{
    std::size_t start = 0;
    std::size_t length = 0;
    // Whether the match is written the usual way (no octet with a leading
    // zero), and then its 32-bit value: AddressIndex::plainAddressValue of
    // the match, worked out while the match is checked.
    bool plain = false;
    RepeatMark repeat = RepeatMark::None;
    std::uint32_t value = 0;
};

enum class ScanStep {
    Match,    // match filled in; pos is its end
    NeedMore, // keep data[pos..len) and append more text before calling again
    End,      // the text holds no further match
};

// Searches data[pos..len) for the next match. final says that len is the end
// of the whole text.
ScanStep nextIpv4(const char* data, std::size_t len, std::size_t& pos, bool final, Ipv4Match& match);

// Up to max matches in a row, as that many calls of nextIpv4 would find them;
// returns how many, and in step what the call after the last of them would
// answer (Match when max were found). Where the processor allows, it tests
// the text a block at a time without starting over after each match.
std::size_t nextIpv4s(const char* data, std::size_t len, std::size_t& pos, bool final, Ipv4Match* matches,
                      std::size_t max, ScanStep& step);

// Longest stretch of text a call may leave for the next one.
inline constexpr std::size_t Ipv4ScanCarryMax = 16;

// The ways of finding candidate dots; the best the processor offers is used.
// Tests switch between them to check each against PCRE2. Not thread-safe.
enum class Ipv4ScanImpl { Scalar, Sse2, Avx2 };
void useIpv4ScanImpl(Ipv4ScanImpl impl);
