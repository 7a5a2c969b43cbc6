#pragma once
// Where in a text a match begins, as grep -n and an editor count: lines end
// at each LF, and columns count the characters (code points) of the decoded
// text. Both count from 0 here; what is shown adds 1. Kept only when a list
// asks for places (the command line's --json and --csv): working them out
// costs a pass over the text's bytes.

#include <cstdint>

struct TextPlace
{
    std::uint64_t line = 0;   // LFs before the match
    std::uint64_t column = 0; // characters between the last of them (or the text's start) and the match

    // The place reached by a text that starts here and ends at `end`, measured
    // from its own start: for the parts of one text scanned one by one.
    TextPlace followedBy(const TextPlace& end) const
    {
        return end.line > 0 ? TextPlace{line + end.line, end.column} : TextPlace{line, column + end.column};
    }
};
