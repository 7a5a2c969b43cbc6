#pragma once
// Typed text that arrives in pieces (a terminal's or a pipe's standard
// input), scanned as it comes and never held whole: the same finds as
// extractIPsFromText on the whole text, with memory that does not grow.

#include "core/results/ResultList.h"
#include "core/util/RunContext.h"
#include "core/util/TextPlace.h"

#include <cstddef>
#include <functional>
#include <sys/types.h>
#include <vector>

class StreamedText
{
public:
    // Reads up to len bytes into buffer as soon as some are there: the count,
    // 0 at the end, or -1 on an error, which ends the text too.
    using Reader = std::function<ssize_t(char* buffer, std::size_t len)>;

    explicit StreamedText(Reader read, std::size_t pieceSize = std::size_t(1) << 16);

    // Reads on until a character whose code is above 32 has come. False when
    // the text ends before one: its trimmed text is empty. Nothing that is
    // skipped can be part of an address.
    bool hasText();

    // Scans the text from that character to its end. Never reports an error:
    // a failure, a stop or a close ends the run and keeps what was added.
    void extract(ResultList& results, const RunContext& context);

private:
    Reader m_read;
    std::size_t m_pieceSize;
    std::vector<char> m_start; // what hasText read from the first character on
    TextPlace m_startPlace;    // where that character is in the text
};
