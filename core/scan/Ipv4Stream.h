#pragma once
// Carries a text through the scanner in pieces, so a text never has to be held
// whole and a match may cross the border between two pieces.

#include "core/scan/Ipv4Scanner.h"
#include "core/scan/MatchSink.h"
#include "core/util/MatchRules.h"

#include <cstddef>
#include <memory>
#include <vector>

class Ipv4Stream
{
public:
    // rules.strict: a match is offered only when it stands alone: no ASCII
    // letter, digit or '_' next to it, no '.' between it and a digit. The
    // matches themselves are found as without it. rules.canonical: a match
    // with leading zeros is offered written without them, as a plain address.
    // rules.refang: defanged separators ([.], (dot), \. ...) are read as dots
    // (see Refang.h): the text is rewritten as each piece comes, and what is
    // found is what the text rewritten whole would give; strict then looks
    // at the text as written, where a separator beside a match is no dot.
    explicit Ipv4Stream(MatchSink& sink, std::size_t pieceSize = std::size_t(1) << 20, MatchRules rules = {});

    // Room for the next piece, pieceSize() bytes long.
    char* space();
    std::size_t pieceSize() const { return m_pieceSize; }
    // Scans the n bytes just written into space(); false once the run has ended.
    bool commit(std::size_t n);
    // Scans what is left as the end of the text.
    void finish();
    // Scans the text up to its last byte that is neither a digit nor a dot as
    // if the text ended there: no address crosses such a byte, so what comes
    // later cannot change those finds. For a caller about to wait for more
    // text. False once the run has ended.
    bool settle();

    // The byte of the text just before the first byte written, for a part of
    // a text scanned on its own (strict only looks at it).
    void setByteBefore(char c);
    // For a sink that wants places: the place of the first byte written
    // (bytes read before it that the stream never sees).
    void startPlacesAt(const TextPlace& place) { m_counted = place; }

private:
    bool scan(bool final);
    // Offers the matches found in one go; false once the run has ended.
    bool offerAll(Ipv4Match* matches, std::size_t count, bool final);
    // Strict: drops the matches that do not stand alone (and their places,
    // when given); a last match whose next bytes have not come yet is kept
    // back in m_pending.
    std::size_t keepStandingAlone(Ipv4Match* matches, TextPlace* places, std::size_t count, bool final);
    // Strict: decides the match kept back once new bytes (from index `from`
    // on) or the end of the text have come; false once the run has ended.
    bool decidePending(std::size_t from, bool final);
    // Hands matches in text to the sink (with their places, when given),
    // canonical ones rewritten; false once the run has ended.
    bool deliver(const char* text, const Ipv4Match* matches, const TextPlace* places, std::size_t count);
    // Places: counts the lines and characters of the bytes before index in
    // m_buffer that are not counted yet; the place of that byte.
    TextPlace placeAt(std::size_t index);
    // Places with refang: the characters beyond one that the separators in
    // m_buffer[from, to) stood for.
    std::uint64_t separatorExtra(std::size_t from, std::size_t to) const;
    // Refang: rewrites the bytes held back and the n bytes just written
    // after them; returns how many bytes of text that gives.
    std::size_t refangCommitted(std::size_t n);
    // Strict with refang: whether the '.' at m_buffer[at] stands for a separator.
    bool separatorDotAt(std::size_t at) const;

    MatchSink& m_sink;
    std::size_t m_pieceSize;
    std::unique_ptr<char[]> m_buffer; // not zero-filled: a scan of many small files must not pay for that
    std::size_t m_len = 0;            // bytes held
    std::size_t m_pos = 0;            // where the next search starts
    bool m_ended = false;

    // Places only: counted from the text's start up to m_buffer[m_countedTo].
    bool m_places = false;
    TextPlace m_counted;
    std::size_t m_countedTo = 0;

    // Strict only: the two bytes of text before m_buffer[0] (m_before[1] the
    // nearer; a blank where the text had none), and a match whose following
    // bytes had not come when it was found.
    bool m_strict = false;
    bool m_canonical = false;
    char m_before[2] = {' ', ' '};
    bool m_beforeIsSeparator = false; // refang: m_before[1] was a separator
    struct Pending
    {
        bool active = false;
        char text[16];
        Ipv4Match match; // start 0 in text
        TextPlace place; // where it begins, when places are asked for
        char after[2];
        std::size_t known = 0;         // bytes of after seen
        bool afterIsSeparator = false; // refang: after[0] was a separator
    } m_pending;

    // Refang only: the bytes after m_len that may begin a separator, and for
    // strict and places where in m_buffer the dots written for separators
    // are (sorted); for places also how many characters each stood for.
    bool m_refang = false;
    std::size_t m_held = 0;
    std::vector<std::size_t> m_separatorDots;
    std::vector<unsigned char> m_separatorLengths;
};
