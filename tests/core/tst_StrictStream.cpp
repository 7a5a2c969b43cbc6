// The stream's strict mode against a slow reference (a regular-expression
// scan, then the boundary rule): random texts cut into pieces of every small
// size, with and without settling between pieces, so that the bytes around a
// match arrive in another piece than the match.

#include "core/results/MemoryResultList.h"
#include "core/scan/ExtractIPs.h"
#include "core/scan/Ipv4Stream.h"
#include "core/scan/MatchSink.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/StrictReference.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every match offered, repeats included.
class Recorder final : public MatchSink
{
public:
    bool Offer(std::string_view address, std::optional<uint32_t>) override
    {
        found.emplace_back(address);
        return true;
    }
    std::vector<std::string> found;
};

std::vector<std::string> Stream(const QByteArray& text, std::size_t piece, bool strict, bool settle,
                                bool canonical = false)
{
    Recorder recorder;
    Ipv4Stream stream(recorder, piece, MatchRules{strict, canonical});
    for (qsizetype at = 0; at < text.size(); at += qsizetype(piece)) {
        const std::size_t n = std::min<std::size_t>(piece, std::size_t(text.size() - at));
        std::memcpy(stream.Space(), text.constData() + at, n);
        stream.Commit(n);
        if (settle)
            stream.Settle();
    }
    stream.Finish();
    return recorder.found;
}

QByteArray RandomText(QRandomGenerator& rng, int maxLength)
{
    // Parts of addresses, so that matches come often, among what may stand beside them.
    static const char* const alphabet[] = {"1.2.3.4", "10.0.", "0.1", "255", ".7", "1", "9", "25", ".",        "00",
                                           ".",       "a",     "Z",   "_",   " ",  "-", ":", "\n", "\xC3\xA9", "010."};
    QByteArray text;
    const int length = int(rng.bounded(maxLength + 1));
    for (int i = 0; i < length; ++i)
        text += alphabet[rng.bounded(int(std::size(alphabet)))];
    return text;
}

} // namespace

class TestStrictStream : public QObject
{
    Q_OBJECT

private slots:
    void randomTextsInPiecesMatchTheReference()
    {
        QRandomGenerator rng(20261218);
        int kept = 0;
        int dropped = 0;
        for (int round = 0; round < 3000; ++round) {
            const QByteArray text = RandomText(rng, 120);
            const std::vector<std::string> expected = StrictReference(text);
            kept += int(expected.size());
            dropped += int(StrictReference(text, false).size() - expected.size());
            for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5), std::size_t(7),
                                      std::size_t(16), std::size_t(17), std::size_t(64), std::size_t(4096)}) {
                for (bool settle : {false, true}) {
                    QVERIFY2(Stream(text, piece, true, settle) == expected, text.constData());
                }
            }
            // Without strict the stream gives what the plain reference gives.
            QVERIFY2(Stream(text, 7, false, false) == StrictReference(text, false), text.constData());
            // Canonical forms, alone and with strict (which reads the text as written).
            QVERIFY2(Stream(text, 3, false, true, true) == CanonicalReference(StrictReference(text, false)),
                     text.constData());
            QVERIFY2(Stream(text, 5, true, false, true) == CanonicalReference(expected), text.constData());
        }
        QVERIFY(kept > 1000 && dropped > 1000); // both ways taken often
    }

    // A part of a text scanned on its own is told the byte before it.
    void byteBeforeAPart_data()
    {
        QTest::addColumn<char>("before");
        QTest::addColumn<bool>("kept");
        QTest::newRow("letter") << 'a' << false;
        QTest::newRow("underscore") << '_' << false;
        QTest::newRow("blank") << ' ' << true;
        QTest::newRow("dash") << '-' << true;
    }
    void byteBeforeAPart()
    {
        QFETCH(char, before);
        QFETCH(bool, kept);
        Recorder recorder;
        Ipv4Stream stream(recorder, 64, MatchRules{true, false});
        stream.SetByteBefore(before);
        const QByteArray text = "1.2.3.4 x";
        std::memcpy(stream.Space(), text.constData(), std::size_t(text.size()));
        stream.Commit(std::size_t(text.size()));
        stream.Finish();
        QCOMPARE(recorder.found.size(), kept ? 1u : 0u);
    }

    // Text typed in the window's way (UTF-16): a non-ASCII letter is no ASCII
    // letter, so it lets an address stand alone.
    void textRunWithStrict()
    {
        MemoryResultList results;
        StopToken stop;
        RunContext context = PlainRun(stop);
        context.rules.strict = true;
        ExtractIPsFromText(u"é1.2.3.4é v5.6.7.8 9.9.9.9. 1.1.1.1.1", results, context);
        QCOMPARE(LinesOf(results), Addresses("1.2.3.4 9.9.9.9"));
    }
};

QTEST_GUILESS_MAIN(TestStrictStream)
#include "tst_StrictStream.moc"
