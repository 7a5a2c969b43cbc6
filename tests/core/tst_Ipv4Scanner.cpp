// The fast scanner against PCRE2 with IPv4Pattern and its options, the engine
// of record: on random and adversarial texts, whole and cut into pieces, both
// must find the same matches at the same places.

#include "core/results/AddressIndex.h"
#include "core/scan/ExtractionRun.h"
#include "core/scan/Ipv4Scanner.h"
#include "core/scan/Ipv4Stream.h"
#include "core/scan/Pcre2Ipv4Matcher.h"
#include "core/results/ResultList.h"

#include <QRandomGenerator>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Records every match that reaches the list, duplicates included.
class RecordingList : public ResultList
{
public:
    // Answers that nothing is listed yet, so the run never drops a match as a duplicate and the
    // record can be compared with PCRE2's matches one by one.
    qsizetype indexOf(std::string_view) override { return -1; }
    void add(std::string_view value) override { lines.emplace_back(value); }
    void clear() override { lines.clear(); }
    qsizetype count() const override { return qsizetype(lines.size()); }
    std::vector<std::string> lines;
};

// Start and length are byte offsets, so text must be the very string that was scanned.
std::vector<std::string> strings(const std::string& text, const std::vector<Ipv4Match>& matches)
{
    std::vector<std::string> out;
    for (const Ipv4Match& m : matches)
        out.push_back(text.substr(m.start, m.length));
    return out;
}

// Each call takes up the search at pos, which the call before has moved on. Any step other than
// Match ends the loop.
std::vector<Ipv4Match> scanWhole(const std::string& text)
{
    std::vector<Ipv4Match> matches;
    std::size_t pos = 0;
    Ipv4Match m;
    while (nextIpv4(text.data(), text.size(), pos, true, m) == ScanStep::Match)
        matches.push_back(m);
    return matches;
}

// The same through nextIpv4s, max at a time.
std::vector<Ipv4Match> scanWholeInBatches(const std::string& text, std::size_t max)
{
    std::vector<Ipv4Match> matches;
    std::vector<Ipv4Match> batch(max);
    std::size_t pos = 0;
    ScanStep step = ScanStep::Match;
    while (step == ScanStep::Match) {
        // Reports both a count and a step. The last round may still bring matches along with a
        // step that ends the loop, so they are stored before the step is tested.
        const std::size_t n = nextIpv4s(text.data(), text.size(), pos, true, batch.data(), max, step);
        // Only the first n entries belong to this round; those behind them can be left over from
        // an earlier one.
        matches.insert(matches.end(), batch.begin(), batch.begin() + std::ptrdiff_t(n));
    }
    return matches;
}

// Feeds the text through the stream as a reader would, piece bytes at a time, and returns what
// reaches the list. The result holds strings without their places.
std::vector<std::string> scanInPieces(const std::string& text, std::size_t piece)
{
    RecordingList list;
    const RunContext context;
    ExtractionRun run(list, context);
    Ipv4Stream stream(run, piece);
    for (std::size_t at = 0; at < text.size(); at += piece) {
        // The last piece may be shorter: 100 bytes in pieces of 13 end with one of 9.
        const std::size_t n = std::min(piece, text.size() - at);
        // The bytes must be in the stream's space before commit tells how many there are. n is
        // never more than the piece size the stream was made with.
        std::memcpy(stream.space(), text.data() + at, n);
        stream.commit(n);
    }
    stream.finish();
    return list.lines;
}

// Makes a failing text readable in the message: a line feed appears as \xa, the bytes of é as
// \xc3\xa9. The loop variable is unsigned so that bytes from 128 up do not turn negative.
std::string printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += (c >= 32 && c < 127) ? std::string(1, char(c)) : "\\x" + QByteArray::number(c, 16).toStdString();
    return out;
}

std::string randomText(QRandomGenerator& rng, int maxLength)
{
    // Entries given more than once come up more often: 14 of the 25 are digits and 3 are dots. The
    // é is one entry of two bytes, so a text can have more bytes than its drawn length.
    static const std::vector<std::string> alphabet = {
        "0", "1", "2", "3", "4", "5", "6",  "7",  "8",        "9", "2", "5", "0",
        "1", ".", ".", ".", "a", " ", "\n", "\r", "\xC3\xA9", "/", "-", ",",
    };
    std::string text;
    // The upper bound of bounded() is excluded, hence the + 1. Empty texts occur too.
    const int length = int(rng.bounded(maxLength + 1));
    for (int i = 0; i < length; ++i)
        text += alphabet[rng.bounded(int(alphabet.size()))];
    return text;
}

std::string tokenText(QRandomGenerator& rng)
{
    // Octets at the edges of the range, with and without leading zeros, joined without separators.
    // Neighbours merge into new numbers: 25 and 255 give 25255, whose valid tail is 255.
    static const std::vector<std::string> tokens = {
        "25",  "255", "256", "2",   "0",    "1",    "00", "01", "001", "199", "249", "250",
        "259", "299", "300", "999", "1234", "2555", ".",  ".",  ".",   "..",  "x",   "\xE2\x80\xA8",
    };
    std::string text;
    const int count = int(rng.bounded(14));
    for (int i = 0; i < count; ++i)
        text += tokens[rng.bounded(int(tokens.size()))];
    return text;
}

// One to eight numbers joined by dots. About one joint in ten is a double dot, which no address
// may span.
std::string digitRuns(QRandomGenerator& rng)
{
    std::string text;
    const int runs = 1 + int(rng.bounded(8));
    for (int r = 0; r < runs; ++r) {
        if (r > 0)
            text += rng.bounded(10) == 0 ? ".." : ".";
        // One number in five may have up to 9 digits, the others up to 4, so numbers too long for
        // an octet are frequent.
        const int digits = 1 + int(rng.bounded(rng.bounded(5) == 0 ? 9 : 4));
        for (int d = 0; d < digits; ++d)
            text += char('0' + rng.bounded(10));
    }
    return text;
}

// Long stretches without candidates between the digit runs, so the vector
// searches go through whole blocks and meet candidates at any offset in them.
std::string sparseText(QRandomGenerator& rng)
{
    std::string text;
    const int parts = 1 + int(rng.bounded(6));
    for (int p = 0; p < parts; ++p) {
        // Up to 139 filler characters. Dots as filler also put long runs of separators without
        // digits in the scanner's way.
        text.append(std::size_t(rng.bounded(140)), rng.bounded(2) == 0 ? 'a' : '.');
        text += rng.bounded(2) == 0 ? digitRuns(rng) : tokenText(rng);
    }
    return text;
}

} // namespace

// Each test makes texts and hands them to compareWithReference. Through the global data table the
// tests run once for each scanner implementation.
class TestIpv4Scanner : public QObject
{
    Q_OBJECT

private:
    Pcre2Ipv4Matcher m_pcre;

    // Checks one text in steps: places against PCRE2, batches against single matches, values
    // against AddressIndex, and with pieces set also the stream. A later step relies on the
    // earlier ones, as found has by then been shown equal to expected.
    void compareWithReference(const std::string& text, bool pieces)
    {
        const std::vector<Ipv4Match> expected = m_pcre.findAll(text);
        const std::vector<Ipv4Match> found = scanWhole(text);
        // The sizes are compared first because std::equal reads as many elements from the second
        // range as the first one has.
        const bool same =
            found.size() == expected.size()
            && std::equal(found.begin(), found.end(), expected.begin(), [](const Ipv4Match& a, const Ipv4Match& b) {
                   return a.start == b.start && a.length == b.length;
               });
        if (!same)
            QFAIL(qPrintable(
                QStringLiteral("whole text differs from PCRE2: \"%1\"").arg(QString::fromStdString(printable(text)))));
        // Matches found several at a time are those found one by one, values and all.
        for (std::size_t max : {std::size_t(1), std::size_t(3), std::size_t(16)}) {
            // A size of 1 fills the batch with every match, while 3 and 16 also leave batches that
            // are partly filled.
            const std::vector<Ipv4Match> batched = scanWholeInBatches(text, max);
            const bool sameInBatches =
                batched.size() == found.size()
                && std::equal(batched.begin(), batched.end(), found.begin(), [](const Ipv4Match& a, const Ipv4Match& b) {
                       return a.start == b.start && a.length == b.length && a.plain == b.plain && a.value == b.value;
                   });
            if (!sameInBatches)
                QFAIL(qPrintable(QStringLiteral("batches of %1 differ from PCRE2: \"%2\"")
                                     .arg(max)
                                     .arg(QString::fromStdString(printable(text)))));
        }
        // The value worked out during the check is the one the list would work out.
        for (const Ipv4Match& m : found) {
            // Empty when the text is not a plain address. The match's plain flag must say the
            // same, and its value counts only when the flag is set.
            const std::optional<uint32_t> value =
                AddressIndex::plainAddressValue(std::string_view(text).substr(m.start, m.length));
            if (m.plain != value.has_value() || (m.plain && m.value != *value))
                QFAIL(qPrintable(QStringLiteral("wrong value for \"%1\"")
                                     .arg(QString::fromStdString(text.substr(m.start, m.length)))));
        }
        // The part below scans the text nine more times, so the big loops ask for it only on one
        // text in eight.
        if (!pieces)
            return;
        const std::vector<std::string> expectedStrings = strings(text, expected);
        // Size 1 cuts between all bytes. 16 is the width of an SSE2 register, 17 is just above it,
        // and 31 just below the 32 bytes of AVX2.
        for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), std::size_t(13),
                                  std::size_t(16), std::size_t(17), std::size_t(31), std::size_t(100)}) {
            // The list receives only strings, so this compares text and order; the places were
            // compared above.
            if (scanInPieces(text, piece) != expectedStrings)
                QFAIL(qPrintable(QStringLiteral("pieces of %1 differ from PCRE2: \"%2\"")
                                     .arg(piece)
                                     .arg(QString::fromStdString(printable(text)))));
        }
    }

private slots:
    void init()
    {
        // Reads the row of initTestCase_data that is current for the whole test function.
        QFETCH_GLOBAL(int, impl);
        // The choice is global to the scanner and has to be made before the test scans its first
        // text.
        useIpv4ScanImpl(Ipv4ScanImpl(impl));
    }
    // The choice outlives the test that made it, so it is put back to Avx2 after each one.
    void cleanup() { useIpv4ScanImpl(Ipv4ScanImpl::Avx2); }

    // Global data: Qt Test repeats every test of the class for each of these rows.
    void initTestCase_data()
    {
        QTest::addColumn<int>("impl");
        QTest::newRow("scalar") << int(Ipv4ScanImpl::Scalar);
        QTest::newRow("SSE2") << int(Ipv4ScanImpl::Sse2);
        QTest::newRow("AVX2") << int(Ipv4ScanImpl::Avx2);
    }

    void randomTextsMatchPcre2()
    {
        // A fixed seed gives the same texts in each run and for each implementation, so a failure
        // can be repeated.
        QRandomGenerator rng(20261215);
        for (int i = 0; i < 40000; ++i)
            compareWithReference(randomText(rng, 60), i % 8 == 0);
    }

    void adversarialTokensMatchPcre2()
    {
        QRandomGenerator rng(4919);
        for (int i = 0; i < 40000; ++i)
            compareWithReference(tokenText(rng), i % 8 == 0);
    }

    void digitRunsMatchPcre2()
    {
        QRandomGenerator rng(4918);
        for (int i = 0; i < 40000; ++i)
            compareWithReference(digitRuns(rng), i % 8 == 0);
    }

    void sparseLongTextsMatchPcre2()
    {
        // Fewer rounds than the other random tests, as these texts are much longer.
        QRandomGenerator rng(1215);
        for (int i = 0; i < 6000; ++i)
            compareWithReference(sparseText(rng), i % 8 == 0);
    }

    void addressAtEveryOffsetOfABlock()
    {
        // An address, and a dot with digits on both sides, on each side of
        // every block border of the vector searches.
        for (const char filler : {'x', '.', '9'}) {
            for (std::size_t at = 0; at < 140; ++at) {
                compareWithReference(std::string(at, filler) + "1.22.3.4" + std::string(150 - at, filler), true);
                // One dot can never make an address, so this candidate must be turned down
                // wherever it lies.
                compareWithReference(std::string(at, filler) + "7.7" + std::string(150 - at, filler), false);
            }
        }
    }

    void everyShortStringOverDigitsAndDots()
    {
        // All strings of 7 and 8 characters over a small alphabet that holds
        // every decision of the pattern: 0, 1, 2, 5, 6 and the dot.
        const std::string alphabet = "01256.";
        // Starts from the empty string; each round appends each of the six characters to every
        // string, so the level grows sixfold.
        std::vector<std::string> level = {""};
        for (int length = 1; length <= 8; ++length) {
            std::vector<std::string> next;
            next.reserve(level.size() * alphabet.size());
            for (const std::string& s : level)
                for (char c : alphabet)
                    next.push_back(s + c);
            // Round 7 leaves 279936 strings and round 8 leaves 1679616. With that many, the
            // comparison is made without pieces.
            level = std::move(next);
            if (length >= 7) // shorter ones are prefixes of these
                for (const std::string& s : level)
                    compareWithReference(s, false);
        }
    }

    void longTextInPiecesMatchesPcre2()
    {
        QRandomGenerator rng(7);
        std::string text;
        while (text.size() < 300000)
            text += rng.bounded(3) == 0 ? digitRuns(rng) : randomText(rng, 20);
        // PCRE2 reads the text in one go, so its result does not depend on any piece size.
        const std::vector<std::string> expected = strings(text, m_pcre.findAll(text));
        // Makes sure that the comparison below is not one of nearly empty lists.
        QVERIFY(expected.size() > 1000);
        // The text is a little over 300000 bytes: more than 70 pieces of 4096, five of 65536, and
        // a single one that is not filled at 1 MiB.
        for (std::size_t piece : {std::size_t(4096), std::size_t(65536), std::size_t(1) << 20})
            QVERIFY(scanInPieces(text, piece) == expected);
    }
};

// Runs all tests of the class under a QCoreApplication; the moc file below supplies the class's
// meta-object code.
QTEST_GUILESS_MAIN(TestIpv4Scanner)
#include "tst_Ipv4Scanner.moc"
