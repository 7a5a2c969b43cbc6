#include "core/parallel/OrderedScans.h"

#include "core/util/DecoderMemory.h"
#include "core/results/MappedArray.h"
#include "core/parallel/SettledAddresses.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Matches per chunk: big enough that handing a chunk over costs nothing
// against scanning it, small enough that the offering starts early.
constexpr std::size_t kChunkFinds = 4096;
// Offered chunks kept for the readers to fill again, so chunks are not
// allocated and grown anew all the time.
constexpr std::size_t kSpareChunks = 16;
// Chunks a piece may hold before its reader waits for the offering to catch up.
constexpr std::size_t kChunksAhead = 4;
// Recorded bytes all pieces after the one being offered may hold together;
// the reader of the piece being offered never waits for this, so the
// offering always goes on.
constexpr std::size_t kBytesAhead = std::size_t(8) << 20;
// Matches offered in one go, as the stream does for a file read on the
// offering thread.
constexpr std::size_t kBatch = 16;
// Finished pieces at the front that wake the offering thread: with many small
// files, waking it (and the lister) for each one cost more than the files.
constexpr std::size_t kWakeAfterPieces = 8;
// The addresses the offering has settled (see SettledAddresses): room for the
// ones a log's files have in common, 256 KiB.
constexpr unsigned kSharedSettledBits = 16;

struct Find
{
    std::uint32_t offset; // into the chunk's text
    std::uint16_t length;
    bool plain;
    // Plain, and met by the same reader in an earlier piece (not known to be settled).
    bool metEarlier : 1;
    // What the reader knew of it being a repeat, when repeats are marked.
    RepeatMark repeat : 2;
    std::uint32_t value; // AddressIndex::plainAddressValue when plain
};

struct Chunk
{
    std::string text;
    std::vector<Find> finds;
    std::vector<TextPlace> places; // one per find, when places are kept

    std::size_t bytes() const { return text.size() + finds.size() * sizeof(Find) + places.size() * sizeof(TextPlace); }
};

struct PieceJob
{
    ScanPiece scan;
    QByteArray name;          // the input, told to the sink before its matches
    bool places = false;      // the reader records places
    std::deque<Chunk> chunks; // recorded and not yet offered
    bool done = false;        // the reader has finished; outcome is set
    ScanPieceOutcome outcome;
};

thread_local bool t_onReaderThread = false;

} // namespace

struct OrderedScansState
{
    OrderedScans::Pieces pieces = OrderedScans::Pieces::Files;
    std::optional<SettledAddresses> settled; // when readers drop or mark repeats
    bool markRepeats = false;                // repeats are marked, not dropped
    std::size_t maxInFlight = 1;
    bool besideWindow = false; // readers give way to a window's thread

    std::mutex mutex;
    std::condition_variable offererWakes;            // the first piece has a chunk or has ended, or the end
    std::condition_variable piecesReady;             // a piece to read, or the end
    std::condition_variable roomMade;                // chunks were offered, or the end
    std::condition_variable listerWakes;             // room for another piece, or the end
    std::deque<std::shared_ptr<PieceJob>> inFlight;  // queued and not wholly offered, in order
    std::deque<std::shared_ptr<PieceJob>> unclaimed; // not yet taken by a reader, in order
    std::vector<Chunk> spare;                        // offered chunks kept for their room
    std::size_t bytesAhead = 0;                      // recorded in chunks not yet offered
    unsigned readersWaitingForRoom = 0;              // readers held until chunks are offered
    bool listerWaiting = false;                      // Queue waits for the pieces in flight to halve
    bool closed = false;                             // no more pieces follow
    std::atomic<bool> ended{false};                  // the offering has ended: everyone leaves

    std::vector<std::thread> readers;

    void end()
    {
        {
            std::lock_guard lock(mutex);
            ended.store(true, std::memory_order_relaxed);
        }
        offererWakes.notify_all();
        piecesReady.notify_all();
        roomMade.notify_all();
        listerWakes.notify_all();
    }

    // Under the lock: whether job is the one being offered.
    bool isFirst(const PieceJob& job) const { return !inFlight.empty() && inFlight.front().get() == &job; }

    // Under the lock: whether the offering thread can go on: the piece in
    // hand has a chunk or is finished, or the offering is over.
    bool headReady() const
    {
        if (ended.load(std::memory_order_relaxed))
            return true;
        if (inFlight.empty())
            return closed;
        const PieceJob& head = *inFlight.front();
        return !head.chunks.empty() || head.done;
    }

    // Under the lock: whether to wake the offering thread. Finished small
    // pieces wait for a few more, so that it wakes once for several; chunks
    // of the piece in hand, a reader held for room, the end of the listing
    // and pieces that are all finished wake it at once.
    bool offererHasWork() const
    {
        if (!headReady())
            return false;
        if (ended.load(std::memory_order_relaxed) || inFlight.empty() || !inFlight.front()->chunks.empty())
            return true;
        if (closed || readersWaitingForRoom > 0)
            return true;
        std::size_t finished = 0;
        for (const auto& job : inFlight) {
            if (!job->done || ++finished == kWakeAfterPieces)
                break;
        }
        return finished == kWakeAfterPieces || finished == inFlight.size();
    }
};

namespace {

// The plain addresses a reader has met, as far as room allows. A log names
// the same addresses again and again: where a repeat cannot add anything, the
// reader drops it instead of recording it for the offering thread, whose work
// is the part that does not spread over cores. A repeat within the piece in
// hand is dropped at once; one met in an earlier piece only once the
// offering thread has settled that address (SettledAddresses), since the
// earlier piece may not have been offered yet.
class RepeatFilter
{
public:
    enum class Seen {
        New,
        InThisPiece,
        InEarlierPiece, // and not known to be settled
        Settled,        // known to be settled (see markSettled)
    };

    RepeatFilter()
        : m_slots(kSlots)
        , m_settled(kSettledBits)
    {
    }

    void nextPiece()
    {
        m_held = 0;
        if (++m_piece == 0) { // wrapped: old marks would pass for this piece's
            m_slots = MappedArray<Slot>(kSlots);
            m_piece = 1;
        }
    }

    // Where value was met before; remembers it for this piece.
    Seen look(std::uint32_t value)
    {
        if (m_settled.contains(value))
            return Seen::Settled;
        std::uint32_t at = (value * 0x9E3779B1U) >> (32 - kSlotBits);
        for (;;) {
            Slot& slot = m_slots[at];
            if (slot.piece != m_piece) {
                // Slots of earlier pieces are free for this one's, but still
                // tell of the value they hold.
                const bool earlier = slot.piece != 0 && slot.value == value;
                if (m_held < kMostHeld) {
                    slot = Slot{m_piece, value};
                    ++m_held;
                }
                return earlier ? Seen::InEarlierPiece : Seen::New;
            }
            if (slot.value == value)
                return Seen::InThisPiece;
            at = (at + 1) & (kSlots - 1);
        }
    }

    // value turned out to be settled: it stays so, and later finds need not
    // ask again. Kept apart from the addresses met, which the many that are
    // met once would soon push out.
    void markSettled(std::uint32_t value) { m_settled.add(value); }

private:
    // Room for the addresses met across a log's files; within one piece at
    // most a quarter of it is taken, which keeps probe chains short.
    static constexpr unsigned kSlotBits = 14;
    static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;
    static constexpr std::size_t kMostHeld = kSlots / 4;
    // The settled addresses this reader knows of: the shared table's keys
    // are written by another thread, and asking there costs more.
    static constexpr unsigned kSettledBits = 15;

    struct Slot
    {
        std::uint32_t piece = 0; // the piece that last met it; 0: never written
        std::uint32_t value = 0;
    };
    MappedArray<Slot> m_slots; // pages cost nothing until used
    SettledAddresses m_settled;
    std::uint32_t m_piece = 1;
    std::size_t m_held = 0;
};

// Keeps a reader's matches for the offering thread.
class Recorder final : public MatchSink
{
public:
    // repeats: leaves out the plain addresses met before in the piece, and
    // those the offering has settled; nullptr to record every match.
    Recorder(OrderedScansState& shared, PieceJob& job, RepeatFilter* repeats)
        : m_shared(shared)
        , m_job(job)
        , m_repeats(repeats)
    {
        if (m_repeats)
            m_repeats->nextPiece();
    }

    bool offer(std::string_view address, std::optional<uint32_t> plainValue) override
    {
        if (m_shared.ended.load(std::memory_order_relaxed))
            return false;
        return record(address, plainValue.has_value(), plainValue.value_or(0));
    }

    // A batch is recorded as it is: the hint that helps a list's look-ups
    // means nothing here, and one call takes the whole batch.
    bool offerMatches(const char* text, const Ipv4Match* matches, std::size_t count) override
    {
        if (m_shared.ended.load(std::memory_order_relaxed))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            const Ipv4Match& match = matches[i];
            if (!record(std::string_view(text + match.start, match.length), match.plain, match.value))
                return false;
        }
        return true;
    }

    bool wantsPlaces() const override { return m_job.places; }
    bool offerPlacedMatches(const char* text, const Ipv4Match* matches, const TextPlace* places,
                            std::size_t count) override
    {
        if (m_shared.ended.load(std::memory_order_relaxed))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            const Ipv4Match& match = matches[i];
            if (!record(std::string_view(text + match.start, match.length), match.plain, match.value, &places[i]))
                return false;
        }
        return true;
    }
    void endText(const TextPlace& end) override { m_end = end; }
    const TextPlace& endPlace() const { return m_end; }

    // Hands over what is left when the piece is done; within the same bound
    // as every chunk, or many small pieces ahead would hold memory without one.
    void flush()
    {
        if (!m_chunk.finds.empty())
            hand();
    }

private:
    // Keeps one match (value: its plain value when plain); false once the
    // offering has ended.
    bool record(std::string_view address, bool plain, std::uint32_t value, const TextPlace* place = nullptr)
    {
        bool metEarlier = false;
        RepeatMark repeat = RepeatMark::None;
        if (m_repeats && plain) {
            switch (m_repeats->look(value)) {
            case RepeatFilter::Seen::New:
                break;
            case RepeatFilter::Seen::InThisPiece:
                repeat = RepeatMark::InPiece;
                break;
            case RepeatFilter::Seen::Settled:
                repeat = RepeatMark::Settled;
                break;
            case RepeatFilter::Seen::InEarlierPiece:
                if (m_shared.settled->contains(value)) {
                    m_repeats->markSettled(value);
                    repeat = RepeatMark::Settled;
                    break;
                }
                metEarlier = true; // the offering thread settles it
                break;
            }
            if (repeat != RepeatMark::None && !m_shared.markRepeats)
                return true;
        }
        if (m_chunk.finds.capacity() == 0)
            takeSpare();
        Find find{std::uint32_t(m_chunk.text.size()), std::uint16_t(address.size()), plain, metEarlier, repeat, value};
        m_chunk.finds.push_back(find);
        m_chunk.text.append(address);
        if (place)
            m_chunk.places.push_back(*place);
        if (m_chunk.finds.size() < kChunkFinds)
            return true;
        return hand();
    }

    // An offered chunk's room, when one is kept: a piece's first chunk then
    // does not grow from nothing.
    void takeSpare()
    {
        std::lock_guard lock(m_shared.mutex);
        if (!m_shared.spare.empty()) {
            m_chunk = std::move(m_shared.spare.back());
            m_shared.spare.pop_back();
        }
    }

    // Under the lock: whether this piece may hand over another chunk.
    bool hasRoom() const
    {
        if (m_shared.ended.load(std::memory_order_relaxed))
            return true;
        if (m_job.chunks.size() >= kChunksAhead)
            return false;
        return m_shared.isFirst(m_job) || m_shared.bytesAhead < kBytesAhead;
    }

    // Hands the chunk to the offering, first waiting for room.
    bool hand()
    {
        bool wake = false;
        {
            std::unique_lock lock(m_shared.mutex);
            if (!hasRoom()) {
                ++m_shared.readersWaitingForRoom;
                m_shared.offererWakes.notify_one();
                m_shared.roomMade.wait(lock, [this] { return hasRoom(); });
                --m_shared.readersWaitingForRoom;
            }
            if (m_shared.ended.load(std::memory_order_relaxed))
                return false;
            m_shared.bytesAhead += m_chunk.bytes();
            m_job.chunks.push_back(std::move(m_chunk));
            m_chunk = Chunk();
            wake = m_shared.isFirst(m_job);
        }
        if (wake)
            m_shared.offererWakes.notify_one();
        return true;
    }

    OrderedScansState& m_shared;
    PieceJob& m_job;
    RepeatFilter* m_repeats;
    Chunk m_chunk;
    TextPlace m_end;
};

// While a window is to stay responsive, the readers give way to
// its event handling and to the offering thread: on a machine with few cores
// they would otherwise lengthen the window's pauses.
constexpr int kNiceWhileWindowShown = 5;

void giveWayToTheWindow()
{
    const id_t thread = id_t(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, nice + kNiceWhileWindowShown);
}

void readPieces(const std::shared_ptr<OrderedScansState>& shared)
{
    t_onReaderThread = true;
    if (shared->besideWindow)
        giveWayToTheWindow();
    std::optional<RepeatFilter> repeats;
    if (shared->settled)
        repeats.emplace();
    for (;;) {
        std::shared_ptr<PieceJob> job;
        {
            std::unique_lock lock(shared->mutex);
            shared->piecesReady.wait(lock, [&] {
                return shared->ended.load(std::memory_order_relaxed) || !shared->unclaimed.empty() || shared->closed;
            });
            if (shared->ended.load(std::memory_order_relaxed) || shared->unclaimed.empty())
                return;
            job = std::move(shared->unclaimed.front());
            shared->unclaimed.pop_front();
        }
        // A reader waiting for decoder memory may be what the holders wait
        // for (their files come later, and wait to be listed): the file being
        // listed goes ahead.
        DecoderMemory::setThreadPolicy([&shared = *shared, &piece = *job] {
            std::lock_guard lock(shared.mutex);
            if (shared.ended.load(std::memory_order_relaxed))
                return DecoderMemory::Wait::GiveUp;
            return shared.isFirst(piece) ? DecoderMemory::Wait::GoPast : DecoderMemory::Wait::Wait;
        });
        ScanPieceOutcome outcome;
        try {
            Recorder recorder(*shared, *job, repeats ? &*repeats : nullptr);
            outcome = job->scan(recorder);
            recorder.flush();
            outcome.end = recorder.endPlace();
        } catch (...) {
            outcome.failed = true; // lack of memory ends the piece where it is
        }
        DecoderMemory::setThreadPolicy(nullptr);
        job->scan = nullptr; // what it holds goes now, not when the piece is offered
        bool wake = false;
        {
            std::lock_guard lock(shared->mutex);
            job->outcome = std::move(outcome);
            job->done = true;
            wake = shared->offererHasWork();
        }
        if (wake)
            shared->offererWakes.notify_one();
    }
}

// Offers one chunk's matches, in batches as the scanner finds them; false
// when the sink ends the run. settled: takes the plain addresses of a batch
// offered whole that a reader met in an earlier piece, so that readers drop
// their later finds (null when repeats matter).
// base: with places, where the piece's text starts in the whole text.
bool offerChunk(MatchSink& run, const Chunk& chunk, SettledAddresses* settled, const TextPlace& base)
{
    const std::size_t count = chunk.finds.size();
    const bool placed = !chunk.places.empty();
    Ipv4Match batch[kBatch];
    TextPlace places[kBatch];
    for (std::size_t first = 0; first < count; first += kBatch) {
        const std::size_t n = std::min(count - first, kBatch);
        for (std::size_t i = 0; i < n; ++i) {
            const Find& find = chunk.finds[first + i];
            batch[i] = Ipv4Match{find.offset, find.length, find.plain, find.repeat, find.value};
        }
        if (placed) {
            for (std::size_t i = 0; i < n; ++i)
                places[i] = base.followedBy(chunk.places[first + i]);
        }
        if (!(placed ? run.offerPlacedMatches(chunk.text.data(), batch, places, n)
                     : run.offerMatches(chunk.text.data(), batch, n)))
            return false;
        // Only addresses met again are worth the room: most that are met once
        // never come back.
        if (settled) {
            for (std::size_t i = 0; i < n; ++i) {
                const Find& find = chunk.finds[first + i];
                if (find.metEarlier)
                    settled->add(find.value);
            }
        }
    }
    return true;
}

} // namespace

OrderedScans::OrderedScans(Pieces pieces, unsigned readers, std::size_t piecesAhead, Repeats repeats, bool besideWindow)
    : m_shared(std::make_shared<OrderedScansState>())
{
    m_shared->pieces = pieces;
    if (repeats != Repeats::Offer)
        m_shared->settled.emplace(kSharedSettledBits);
    m_shared->markRepeats = repeats == Repeats::Mark;
    m_shared->maxInFlight = std::max<std::size_t>(piecesAhead, 1);
    m_shared->besideWindow = besideWindow;
    readers = std::max(readers, 1U);
    try {
        for (unsigned i = 0; i < readers; ++i)
            m_shared->readers.emplace_back([shared = m_shared] { readPieces(shared); });
    } catch (const std::system_error&) {
        if (m_shared->readers.empty()) {
            m_shared->end();
            throw; // nothing to read with: the caller scans on its own thread
        }
    }
}

OrderedScans::~OrderedScans()
{
    m_shared->end();
    for (std::thread& reader : m_shared->readers)
        reader.join();
}

unsigned OrderedScans::defaultReaders()
{
    return std::max(std::thread::hardware_concurrency(), 1U);
}

bool OrderedScans::onReaderThread()
{
    return t_onReaderThread;
}

bool OrderedScans::queue(ScanPiece piece, QByteArray name)
{
    auto job = std::make_shared<PieceJob>();
    job->scan = std::move(piece);
    job->name = std::move(name);
    job->places = m_keepPlaces;
    OrderedScansState& shared = *m_shared;
    {
        std::unique_lock lock(shared.mutex);
        if (shared.inFlight.size() >= shared.maxInFlight) {
            // Once full, wait for room for many: the lister then wakes once
            // per batch, not once per piece offered.
            shared.listerWaiting = true;
            shared.listerWakes.wait(lock, [&] {
                return shared.ended.load(std::memory_order_relaxed) || shared.inFlight.size() <= shared.maxInFlight / 2;
            });
            shared.listerWaiting = false;
        }
        if (shared.ended.load(std::memory_order_relaxed))
            return false;
        shared.inFlight.push_back(job);
        shared.unclaimed.push_back(std::move(job));
    }
    shared.piecesReady.notify_one();
    return true;
}

void OrderedScans::close()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->closed = true;
    }
    m_shared->piecesReady.notify_all();
    m_shared->offererWakes.notify_all();
}

void OrderedScans::abandon()
{
    m_shared->end();
}

void OrderedScans::offerAll(MatchSink& sink, const FileProblemReporter& reportProblem)
{
    OrderedScansState& shared = *m_shared;
    const bool oneText = shared.pieces == Pieces::OneText;
    // An error in the run's steps ends the file in hand, as it ends a file
    // scanned directly; with the pieces of one file, that is the whole offering.
    bool pieceFailed = false;
    Chunk chunk;
    // Places: where the piece in hand starts in the whole text (one text),
    // and the piece whose input the sink was told last (files).
    TextPlace base;
    const PieceJob* told = nullptr;
    const PieceJob* begun = nullptr; // the piece the sink was told of last
    for (;;) {
        QByteArray beginInput;
        bool beginPiece = false;
        std::shared_ptr<PieceJob> finished;
        bool wakeLister = false;
        {
            std::unique_lock lock(shared.mutex);
            // The chunk just offered keeps its room for a reader's next one.
            if (chunk.finds.capacity() > 0 && shared.spare.size() < kSpareChunks) {
                chunk.finds.clear();
                chunk.text.clear();
                chunk.places.clear();
                shared.spare.push_back(std::move(chunk));
            }
            chunk = Chunk();
            // Once woken, the offering goes on through every piece that is ready.
            if (!shared.headReady())
                shared.offererWakes.wait(lock, [&] { return shared.offererHasWork(); });
            if (shared.ended.load(std::memory_order_relaxed) || shared.inFlight.empty())
                return;
            PieceJob& head = *shared.inFlight.front();
            if (!head.chunks.empty()) {
                if (told != &head && !head.name.isEmpty()) {
                    told = &head;
                    beginInput = head.name;
                }
                beginPiece = begun != &head;
                begun = &head;
                chunk = std::move(head.chunks.front());
                head.chunks.pop_front();
                shared.bytesAhead -= chunk.bytes();
            } else {
                finished = std::move(shared.inFlight.front());
                shared.inFlight.pop_front();
                wakeLister = shared.listerWaiting && shared.inFlight.size() <= shared.maxInFlight / 2;
            }
        }
        if (finished) {
            if (wakeLister)
                shared.listerWakes.notify_one();
            shared.roomMade.notify_all(); // the next piece's reader never waits for the others
            const ScanPieceOutcome& outcome = finished->outcome;
            if (oneText)
                base = base.followedBy(outcome.end);
            told = nullptr;
            begun = nullptr;
            if (!pieceFailed && reportProblem && !outcome.problem.isEmpty())
                reportProblem(outcome.nativePath, outcome.problem);
            if (oneText && (pieceFailed || outcome.failed || outcome.textEnded)) {
                shared.end();
                return;
            }
            pieceFailed = false;
            continue;
        }
        shared.roomMade.notify_all();
        if (pieceFailed)
            continue;
        bool going = true;
        try {
            if (!beginInput.isEmpty())
                sink.beginInput(beginInput);
            if (beginPiece)
                sink.beginPiece();
            going = offerChunk(sink, chunk, shared.settled ? &*shared.settled : nullptr, base);
        } catch (...) {
            pieceFailed = true;
        }
        if (!going) {
            shared.end();
            return;
        }
    }
}
