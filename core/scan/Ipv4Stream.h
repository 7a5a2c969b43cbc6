#pragma once
// Carries a text through the scanner in pieces, so a text never has to be held
// whole and a match may cross the border between two pieces.

#include "core/scan/Ipv4Scanner.h"
#include "core/scan/MatchSink.h"

#include <cstddef>
#include <memory>

class Ipv4Stream
{
public:
    explicit Ipv4Stream(MatchSink& sink, std::size_t pieceSize = std::size_t(1) << 20);

    // Room for the next piece, PieceSize() bytes long.
    char* Space();
    std::size_t PieceSize() const { return m_pieceSize; }
    // Scans the n bytes just written into Space(); false once the run has ended.
    bool Commit(std::size_t n);
    // Scans what is left as the end of the text.
    void Finish();
    // Scans the text up to its last byte that is neither a digit nor a dot as
    // if the text ended there: no address crosses such a byte, so what comes
    // later cannot change those finds. For a caller about to wait for more
    // text. False once the run has ended.
    bool Settle();

private:
    bool Scan(bool final);
    // Offers the matches found in one go; false once the run has ended.
    bool OfferAll(const Ipv4Match* matches, std::size_t count);

    MatchSink& m_sink;
    std::size_t m_pieceSize;
    std::unique_ptr<char[]> m_buffer; // not zero-filled: a scan of many small files must not pay for that
    std::size_t m_len = 0;            // bytes held
    std::size_t m_pos = 0;            // where the next search starts
    bool m_ended = false;
};
