#pragma once
// Where a scan's matches go, in the order they are found: the steps of an
// extraction run, or a recording that a folder walk's reader keeps for later.

#include "core/scan/Ipv4Scanner.h"
#include "core/util/TextPlace.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

class MatchSink
{
public:
    virtual ~MatchSink() = default;

    // Takes one match; plainValue is AddressIndex::plainAddressValue(address).
    // False when the scan is to end here.
    virtual bool offer(std::string_view address, std::optional<uint32_t> plainValue) = 0;
    // A hint that the address of this plain value is offered soon. Changes nothing.
    virtual void expect(uint32_t plainValue) { static_cast<void>(plainValue); }

    // Whether offering a plain address again, after it was offered earlier in
    // the same run, can change anything. When not, a scan on other threads
    // may leave such repeats out and spare the sink's thread their steps.
    virtual bool repeatsMatter() const { return true; }
    // For a sink whose repeats matter only through a change of what its
    // steps decide on (a window's run: a Clear of the list, an edit of the
    // words): readers then mark repeats (Ipv4Match::repeat) instead of leaving
    // them out, and the sink skips a marked one while nothing has changed.
    virtual bool skipsUnchangedRepeats() const { return false; }
    // The offering of a new piece of text begins: repeats marked InPiece
    // count from here.
    virtual void beginPiece() { }
    // Whether a marked repeat may be skipped now: nothing its earlier find
    // went through can have changed since. Asked as it would be offered.
    virtual bool skipRepeat(RepeatMark mark)
    {
        static_cast<void>(mark);
        return false;
    }

    // Takes the matches the scanner found together in text, in order: tells
    // of all of them first (their look-ups then overlap instead of each
    // waiting for memory in turn), then offers each. False when the scan is
    // to end here. A sink that keeps matches for later takes them as they are.
    // Whether the sink wants each match's place in its text; a stream then
    // works them out and offers its matches through offerPlacedMatches.
    virtual bool wantsPlaces() const { return false; }
    // The same as offerMatches, places[i] being where matches[i] begins.
    virtual bool offerPlacedMatches(const char* text, const Ipv4Match* matches, const TextPlace* places,
                                    std::size_t count)
    {
        static_cast<void>(places);
        return offerMatches(text, matches, count);
    }
    // A text scanned on its own has ended at this place (measured from its
    // start); told only to a sink that wants places.
    virtual void endText(const TextPlace& end) { static_cast<void>(end); }
    // The matches offered next come from the named input (a file's path in
    // the file system's bytes, "-", a URL).
    virtual void beginInput(const QByteArray& name) { static_cast<void>(name); }

    virtual bool offerMatches(const char* text, const Ipv4Match* matches, std::size_t count)
    {
        expectAll(matches, count);
        for (std::size_t i = 0; i < count; ++i) {
            if (skips(matches[i]))
                continue;
            const std::optional<uint32_t> value =
                matches[i].plain ? std::optional<uint32_t>(matches[i].value) : std::nullopt;
            if (!offer(std::string_view(text + matches[i].start, matches[i].length), value))
                return false;
        }
        return true;
    }

protected:
    // Tells of a batch's plain matches before any is offered, so that their
    // look-ups overlap instead of each waiting for memory in turn; marked
    // repeats are left out, being mostly skipped.
    void expectAll(const Ipv4Match* matches, std::size_t count)
    {
        if (count < 2)
            return;
        for (std::size_t i = 0; i < count; ++i) {
            if (matches[i].plain && matches[i].repeat == RepeatMark::None)
                expect(matches[i].value);
        }
    }
    // Whether match is a marked repeat that may be skipped now.
    bool skips(const Ipv4Match& match) { return match.repeat != RepeatMark::None && skipRepeat(match.repeat); }
};
