// The places the stream tells a sink that wants them, against the place of
// each match counted byte by byte in the text as written (lines end at LF,
// columns count the bytes that do not continue a UTF-8 sequence): random
// texts of short and long lines, one- to four-byte characters and (with
// refang) separators, cut into pieces of many sizes, so that the span before
// a match is short or long, crosses pieces and ends at a buffer's end.

#include "core/scan/Ipv4Stream.h"
#include "core/scan/MatchSink.h"
#include "tests/support/StrictReference.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Placed
{
    std::string address;
    std::uint64_t line = 0;
    std::uint64_t column = 0;

    bool operator==(const Placed&) const = default;
};

// Every match offered with its place, repeats included.
class PlaceRecorder final : public MatchSink
{
public:
    bool offer(std::string_view, std::optional<uint32_t>) override
    {
        unplaced = true;
        return true;
    }
    bool wantsPlaces() const override { return true; }
    bool offerPlacedMatches(const char* text, const Ipv4Match* matches, const TextPlace* places,
                            std::size_t count) override
    {
        for (std::size_t i = 0; i < count; ++i)
            found.push_back({std::string(text + matches[i].start, matches[i].length), places[i].line, places[i].column});
        return true;
    }
    std::vector<Placed> found;
    bool unplaced = false;
};

std::vector<Placed> streamPlaces(const QByteArray& text, std::size_t piece, bool refang, bool& unplaced)
{
    PlaceRecorder recorder;
    Ipv4Stream stream(recorder, piece, MatchRules{false, false, refang});
    for (qsizetype at = 0; at < text.size(); at += qsizetype(piece)) {
        const std::size_t n = std::min<std::size_t>(piece, std::size_t(text.size() - at));
        std::memcpy(stream.space(), text.constData() + at, n);
        stream.commit(n);
    }
    stream.finish();
    unplaced = recorder.unplaced;
    return recorder.found;
}

// The place of written[at], counted byte by byte.
Placed placeOf(const QByteArray& written, qsizetype at)
{
    Placed place;
    for (qsizetype i = 0; i < at; ++i) {
        if (written[i] == '\n') {
            ++place.line;
            place.column = 0;
        } else if ((static_cast<unsigned char>(written[i]) & 0xC0) != 0x80) {
            ++place.column;
        }
    }
    return place;
}

std::vector<Placed> reference(const QByteArray& written, bool refang)
{
    const RefangedReferenceText refanged =
        refang ? refangReferenceText(written) : RefangedReferenceText{written, {}};
    std::vector<Placed> expected;
    for (const auto& [start, end] : referenceMatches(refanged.text)) {
        Placed place = placeOf(written, refang ? refanged.from[std::size_t(start)] : start);
        place.address = refanged.text.mid(start, end - start).toStdString();
        expected.push_back(place);
    }
    return expected;
}

QByteArray randomText(QRandomGenerator& rng, bool refang)
{
    static const char* const pieces[] = {"1.2.3.4", "10.0.", "0.1", "255", ".7", " ", "\n", "\n\n", "x",
                                         "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", "-", "9"};
    static const char* const separators[] = {"[.]", "(dot)", "\\.", "{DOT}", "[.", "\\"};
    QByteArray text;
    const int tokens = int(rng.bounded(60));
    for (int i = 0; i < tokens; ++i) {
        const int kind = int(rng.bounded(10));
        if (kind == 0) {
            // A stretch without addresses: 1 to 400 bytes of one sort of
            // character, with or without LFs, so spans before a match are
            // short, a few blocks of 64 bytes, or longer than counted in blocks.
            const char* filler = pieces[8 + rng.bounded(4)];
            const int repeats = 1 + int(rng.bounded(100));
            const bool lines = rng.bounded(2) == 0;
            for (int r = 0; r < repeats; ++r) {
                text += filler;
                if (lines && rng.bounded(30) == 0)
                    text += '\n';
            }
        } else if (refang && kind == 1) {
            text += separators[rng.bounded(int(std::size(separators)))];
        } else {
            text += pieces[rng.bounded(int(std::size(pieces)))];
        }
    }
    return text;
}

} // namespace

class TestStreamPlaces : public QObject
{
    Q_OBJECT

private slots:
    void randomTextsInPiecesMatchTheReference_data()
    {
        QTest::addColumn<bool>("refang");
        QTest::newRow("as written") << false;
        QTest::newRow("refang") << true;
    }

    void randomTextsInPiecesMatchTheReference()
    {
        QFETCH(bool, refang);
        QRandomGenerator rng(refang ? 20261220 : 20261221);
        std::size_t matches = 0;
        std::size_t pastFirstLine = 0;
        for (int round = 0; round < 3000; ++round) {
            const QByteArray text = randomText(rng, refang);
            const std::vector<Placed> expected = reference(text, refang);
            matches += expected.size();
            for (const Placed& place : expected)
                pastFirstLine += place.line > 0 ? 1 : 0;
            for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(17), std::size_t(63),
                                      std::size_t(64), std::size_t(65), std::size_t(200), std::size_t(4096)}) {
                bool unplaced = false;
                const std::vector<Placed> found = streamPlaces(text, piece, refang, unplaced);
                QVERIFY2(!unplaced, text.constData());
                const QByteArray shown = QByteArray::number(qulonglong(piece)) + ": " + text;
                QVERIFY2(found == expected, shown.constData());
            }
        }
        QVERIFY(matches > 5000 && pastFirstLine > 4000); // the counts were put to work
    }
};

QTEST_GUILESS_MAIN(TestStreamPlaces)
#include "tst_StreamPlaces.moc"
