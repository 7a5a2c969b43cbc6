// Typed text scanned as it arrives: the same finds as the whole text, the
// trim rule kept without the text, and every address that the text so far
// decides is listed before the next read, which may wait.

#include "core/scan/ExtractIPs.h"
#include "core/input/StreamedText.h"
#include "core/util/Trim.h"
#include "tests/support/ResultListHelpers.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>

// Every test starts with a fresh stop (init).
static StopToken kStop;

namespace {

// Hands out text in the pieces given, one piece per read.
class PieceReader
{
public:
    explicit PieceReader(QList<QByteArray> pieces)
        : m_pieces(std::move(pieces))
    {
    }

    // A piece longer than len goes out over several reads: its front is cut off and the rest stays
    // at the head of the queue. A return of 0 stands for the end, so no piece may be empty, or it
    // would look like the end while later pieces still wait.
    ssize_t operator()(char* buffer, std::size_t len)
    {
        // Counted before the check for the end, so the read that returns 0 counts too. Inside a
        // callback that has not yet called this reader, reads() is the number of reads already
        // finished.
        ++m_reads;
        if (m_next == m_pieces.size())
            return 0;
        QByteArray& piece = m_pieces[m_next];
        const std::size_t n = std::min(len, std::size_t(piece.size()));
        std::memcpy(buffer, piece.constData(), n);
        piece.remove(0, qsizetype(n));
        if (piece.isEmpty())
            ++m_next;
        return ssize_t(n);
    }

    int reads() const { return m_reads; }

private:
    QList<QByteArray> m_pieces;
    qsizetype m_next = 0;
    int m_reads = 0;
};

// Asks hasText() before extract(), the order used in all these tests, and extracts only if there
// is text. A blank text therefore gives an empty list without any scan.
QStringList streamedLines(const QList<QByteArray>& pieces, bool* hadText = nullptr, std::size_t pieceSize = 1 << 16)
{
    PieceReader reader(pieces);
    StreamedText text([&](char* buffer, std::size_t len) { return reader(buffer, len); }, pieceSize);
    MemoryResultList list;
    const bool any = text.hasText();
    if (hadText)
        *hadText = any;
    if (any)
        text.extract(list, plainRun(kStop));
    return linesOf(list);
}

} // namespace


class TestStreamedText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Without it, the stop
    // requested in stopEndsTheReading would still be set for whatever runs next.
    void init() { kStop = StopToken(); }

    void randomTextInRandomPiecesMatchesTheWholeText()
    {
        QRandomGenerator rng(2718);
        const QList<QByteArray> parts = {
            "1", "2",    "5",  "0",  "9",        "25",   "255",      "1.2.3.4",           ".", ".", ".",
            " ", "\r\n", "\n", "\t", "\xC3\xA9", "\xFF", "\xE2\x82", QByteArray(1, '\0'), "x"};
        for (int i = 0; i < 5000; ++i) {
            QByteArray bytes;
            const int count = int(rng.bounded(60));
            for (int k = 0; k < count; ++k)
                bytes += parts[rng.bounded(int(parts.size()))];
            QList<QByteArray> pieces;
            for (qsizetype at = 0; at < bytes.size();) {
                // Cuts of 1 to 20 bytes fall anywhere, also between the CR and LF of a line break
                // or between the two bytes of \xC3\xA9.
                const qsizetype n = qMin<qsizetype>(bytes.size() - at, 1 + rng.bounded(20));
                pieces.append(bytes.mid(at, n));
                at += n;
            }
            const QString whole = QString::fromUtf8(bytes);
            MemoryResultList expected;
            extractIPsFromText(whole, expected, plainRun(kStop));
            bool hadText = false;
            // A small piece size makes the scanner carry text across reads too.
            const QStringList streamed = streamedLines(pieces, &hadText, 1 + rng.bounded(40));
            // Two rules are checked at once: hadText must agree with trimControl() on the whole
            // text, and the addresses must come in the same order. The text is printed as hex
            // because it can hold zero bytes and malformed UTF-8.
            if (hadText != !trimControl(whole).isEmpty() || streamed != linesOf(expected))
                QFAIL(qPrintable(QString::fromLatin1(bytes.toHex(' '))));
        }
    }

    void decidedAddressesAreListedBeforeTheNextRead_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("line of its own") << QByteArray("5.6.7.8\n") << addresses("5.6.7.8");
        QTest::newRow("two on a line") << QByteArray("1.2.3.4 5.6.7.8 ") << addresses("1.2.3.4 5.6.7.8");
        // Undecided: the next text may add a digit, or a dot and more octets.
        QTest::newRow("at the very end") << QByteArray("x 5.6.7.8") << QStringList();
        QTest::newRow("after a dot") << QByteArray("x 5.6.7.8.") << QStringList();
    }
    void decidedAddressesAreListedBeforeTheNextRead()
    {
        QFETCH(QByteArray, first);
        QFETCH(QStringList, listed);
        PieceReader reader({first, "9 end"});
        MemoryResultList list;
        QStringList atSecondRead;
        StreamedText text([&](char* buffer, std::size_t len) {
            // One finished read means that this call is the second one, so the list is copied
            // before any byte of "9 end" is handed over.
            if (reader.reads() == 1)
                atSecondRead = linesOf(list);
            return reader(buffer, len);
        });
        QVERIFY(text.hasText());
        text.extract(list, plainRun(kStop));
        QCOMPARE(atSecondRead, listed);
    }

    void blankTextReadsToItsEndAndDoesNothing()
    {
        // Starts as true, so that the check below passes only if the call really set it to false.
        bool hadText = true;
        // The middle piece needs its length given, since a plain literal would end at the zero
        // byte.
        QCOMPARE(streamedLines({" \r\n", QByteArray("\0\t", 2), "\x1F "}, &hadText), QStringList());
        QVERIFY(!hadText);
    }

    void readErrorEndsTheText()
    {
        int reads = 0;
        StreamedText text([&](char* buffer, std::size_t) {
            // The first read delivers an address with a blank after it; the second one fails. What
            // was read before the failure must still be scanned.
            if (++reads > 1)
                return ssize_t(-1);
            std::memcpy(buffer, "1.2.3.4 ", 8);
            return ssize_t(8);
        });
        MemoryResultList list;
        QVERIFY(text.hasText());
        text.extract(list, plainRun(kStop));
        QCOMPARE(linesOf(list), addresses("1.2.3.4"));
        // One good read and one failed read: after the failure the source is not asked again.
        QCOMPARE(reads, 2);
    }

    void stopEndsTheReading()
    {
        // This source never ends and never fails, so only the stop can end the run.
        int reads = 0;
        StreamedText text([&](char* buffer, std::size_t) {
            ++reads;
            std::memcpy(buffer, "1.2.3.4 ", 8);
            return ssize_t(8);
        });
        MemoryResultList list;
        QVERIFY(text.hasText());
        // A list that stops the run at its first address, as a closed output does.
        struct StoppingList : MemoryResultList
        {
            void add(std::string_view value) override
            {
                // The address is stored before the stop is requested, so the one that triggers the
                // stop is still in the list.
                MemoryResultList::add(value);
                kStop.requestStop();
            }
        } stopping;
        text.extract(stopping, plainRun(kStop));
        QCOMPARE(linesOf(stopping), addresses("1.2.3.4"));
        // The only read is the one made for hasText(). extract() works on those bytes first, and
        // the stop comes before it would need more.
        QCOMPARE(reads, 1);
    }
};

QTEST_GUILESS_MAIN(TestStreamedText)
#include "tst_StreamedText.moc"


