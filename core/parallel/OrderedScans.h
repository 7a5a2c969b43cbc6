#pragma once
// Scans pieces of text (the files of a folder walk, or the parts of one big
// file) on reader threads while their matches go to one sink on the calling
// thread, piece by piece in the order the pieces were queued: the sink sees
// exactly what scanning the pieces one after another there would give it.
//
// A reader records the matches of its piece in chunks; the calling thread
// hands them to the sink as they come, so the run's steps (the exclusion
// test, the duplicate test and the list) are only ever taken there.
// Memory is bounded: a piece holds at most a few chunks, and the pieces after
// the one being offered hold a few megabytes of chunks together before their
// readers wait.

#include "core/scan/MatchSink.h"
#include "core/util/RunContext.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

struct OrderedScansState;

// What scanning one piece found besides its matches.
struct ScanPieceOutcome
{
    QByteArray nativePath;  // the file, when there is a problem to report
    QString problem;        // what the run's reporter is told of the file; empty when all went well
    bool textEnded = false; // a zero byte ended the text within this piece
    bool failed = false;    // the scan ended early (lack of memory)
    TextPlace end;          // with places: where the piece's text ended, from its start
};

// Scans one piece into sink; run on a reader thread.
using ScanPiece = std::function<ScanPieceOutcome(MatchSink& sink)>;

class OrderedScans
{
public:
    // Files: a failure ends only the piece it happened in. One text: a failure,
    // or a zero byte that ends the text, ends the offering.
    enum class Pieces { Files, OneText };

    // What readers do with a plain address met before in the same piece, or
    // one that an earlier find has already taken through every step of the
    // sink: offer it like any other, leave it out (for a sink whose
    // repeatsMatter is false), or mark it (Ipv4Match::repeat) for a sink that
    // skipsUnchangedRepeats.
    enum class Repeats { Offer, Drop, Mark };
    // Which of them suits sink.
    static Repeats repeatsFor(const MatchSink& sink)
    {
        if (!sink.repeatsMatter())
            return Repeats::Drop;
        return sink.skipsUnchangedRepeats() ? Repeats::Mark : Repeats::Offer;
    }

    // readers: how many pieces are scanned at once (at least one); piecesAhead:
    // how many pieces may be queued and not yet offered before Queue waits.
    // Throws std::system_error when no reader thread can be started.
    // besideWindow: a window's thread shares the cores, and the readers give way to it.
    OrderedScans(Pieces pieces, unsigned readers, std::size_t piecesAhead, Repeats repeats,
                 bool besideWindow = false);
    // Ends the readers and waits for them; what is still queued is dropped.
    ~OrderedScans();
    OrderedScans(const OrderedScans&) = delete;
    OrderedScans& operator=(const OrderedScans&) = delete;

    // Before the first Queue: the readers record each match's place, and
    // the offering hands them to the sink (which wants places). The parts of
    // one text each count from their own start; the offering adds up what
    // the parts before them held.
    void keepPlaces() { m_keepPlaces = true; }

    // From the thread that lists the pieces: queues one. Waits while
    // piecesAhead pieces are queued; false once the offering has ended (the
    // piece is then not queued). name: the input the piece holds (told to
    // the sink as its matches start), empty for the parts of one text.
    bool queue(ScanPiece piece, QByteArray name = {});
    // From the same thread: no more pieces follow.
    void close();
    // From any thread: the offering ends; waiting readers and Queue return.
    void abandon();

    // On the thread that owns the sink: hands each queued piece's matches to
    // sink in queue order until Close was called and everything is offered,
    // or the sink answers false (a stop or a close). A file's problem goes
    // to reportProblem (when there is one) after that file's matches.
    void offerAll(MatchSink& sink, const FileProblemReporter& reportProblem = {});

    // Readers for this machine: one per core, at least one.
    static unsigned defaultReaders();
    // Whether this thread is one of the readers (which start no readers of their own).
    static bool onReaderThread();

private:
    std::shared_ptr<OrderedScansState> m_shared;
    bool m_keepPlaces = false;
};
