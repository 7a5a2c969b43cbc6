#include "core/input/StreamedText.h"

#include "core/scan/ExtractionRun.h"
#include "core/scan/Ipv4Stream.h"

#include <algorithm>
#include <cstring>

StreamedText::StreamedText(Reader read, std::size_t pieceSize)
    : m_read(std::move(read))
    , m_pieceSize(pieceSize)
{
}

bool StreamedText::hasText()
{
    std::vector<char> piece(m_pieceSize);
    for (;;) {
        const ssize_t n = m_read(piece.data(), piece.size());
        if (n <= 0)
            return false;
        // A byte above 127 is part of a character above 32 (or, malformed,
        // stands for one): only the ASCII bytes up to 32 trim away.
        const auto first =
            std::find_if(piece.begin(), piece.begin() + n, [](char c) { return static_cast<unsigned char>(c) > 32; });
        // What is skipped still counts for places: each byte is one character.
        for (auto c = piece.begin(); c != first; ++c)
            m_startPlace = *c == '\n' ? TextPlace{m_startPlace.line + 1, 0}
                                      : TextPlace{m_startPlace.line, m_startPlace.column + 1};
        if (first != piece.begin() + n) {
            m_start.assign(first, piece.begin() + n);
            return true;
        }
    }
}

void StreamedText::extract(ResultList& results, const RunContext& context)
{
    try {
        ExtractionRun run(results, context);
        Ipv4Stream stream(run, m_pieceSize, context.rules);
        stream.startPlacesAt(m_startPlace);
        // Bytes go to the scanner as they are: ASCII stays itself when
        // decoded, and any other byte can only separate.
        // Before each read, which may wait, every address that the text so
        // far decides is offered.
        std::memcpy(stream.space(), m_start.data(), m_start.size());
        bool going = stream.commit(m_start.size()) && stream.settle();
        m_start = {};
        while (going && !context.stop.stopping()) {
            const ssize_t n = m_read(stream.space(), stream.pieceSize());
            if (n <= 0)
                break;
            going = stream.commit(std::size_t(n)) && stream.settle();
        }
        if (going)
            stream.finish();
    } catch (...) {
        // The run ends quietly; the lines added so far stay.
    }
}
