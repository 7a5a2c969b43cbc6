// The stream's strict and refang modes against a slow reference (a
// regular-expression scan, then the boundary rule; for refang the separators
// replaced first): random texts cut into pieces of every small size, with and
// without settling between pieces, so that the bytes around a match, and the
// bytes of a separator, arrive in another piece than the match.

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
    bool offer(std::string_view address, std::optional<uint32_t>) override
    {
        found.emplace_back(address);
        return true;
    }
    std::vector<std::string> found;
};

std::vector<std::string> streamWith(const QByteArray& text, std::size_t piece, MatchRules rules, bool settle)
{
    Recorder recorder;
    Ipv4Stream stream(recorder, piece, rules);
    for (qsizetype at = 0; at < text.size(); at += qsizetype(piece)) {
        const std::size_t n = std::min<std::size_t>(piece, std::size_t(text.size() - at));
        std::memcpy(stream.space(), text.constData() + at, n);
        stream.commit(n);
        if (settle)
            stream.settle();
    }
    stream.finish();
    return recorder.found;
}

std::vector<std::string> stream(const QByteArray& text, std::size_t piece, bool strict, bool settle,
                                bool canonical = false)
{
    return streamWith(text, piece, MatchRules{strict, canonical}, settle);
}

QByteArray randomText(QRandomGenerator& rng, int maxLength)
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

// Dotted numbers whose dots are often separators, whole or cut short,
// among bytes that may stand beside them or begin a separator.
QByteArray defangedText(QRandomGenerator& rng, int maxTokens)
{
    static const char* const dots[] = {".",   "[.]", "(.)", "{.}", "[dot]", "(DoT)", "{DOT}", "\\.",
                                       "\\.", "[",   "[.",  "(d",  "{do",   "[dot",  "\\",    ".."};
    static const char* const others[] = {"[", "]",  ")",        "(", "\\", "dot", "a",   "_",
                                         " ", "\n", "\xC3\xA9", "7", ".",  "[.]", "\\.", "{dOt}"};
    QByteArray text;
    const int length = int(rng.bounded(maxTokens + 1));
    for (int i = 0; i < length; ++i) {
        if (rng.bounded(2) == 0) {
            text += others[rng.bounded(int(std::size(others)))];
            continue;
        }
        const int numbers = 3 + int(rng.bounded(3));
        for (int n = 0; n < numbers; ++n) {
            if (n > 0)
                text += dots[rng.bounded(int(std::size(dots)))];
            text += QByteArray::number(rng.bounded(8) == 0 ? rng.bounded(1000) : rng.bounded(256))
                        .rightJustified(int(rng.bounded(3)), '0');
        }
    }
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
            const QByteArray text = randomText(rng, 120);
            const std::vector<std::string> expected = strictReference(text);
            kept += int(expected.size());
            dropped += int(strictReference(text, false).size() - expected.size());
            for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5), std::size_t(7),
                                      std::size_t(16), std::size_t(17), std::size_t(64), std::size_t(4096)}) {
                for (bool settle : {false, true}) {
                    QVERIFY2(stream(text, piece, true, settle) == expected, text.constData());
                }
            }
            // Without strict the stream gives what the plain reference gives.
            QVERIFY2(stream(text, 7, false, false) == strictReference(text, false), text.constData());
            // Canonical forms, alone and with strict (which reads the text as written).
            QVERIFY2(stream(text, 3, false, true, true) == canonicalReference(strictReference(text, false)),
                     text.constData());
            QVERIFY2(stream(text, 5, true, false, true) == canonicalReference(expected), text.constData());
        }
        QVERIFY(kept > 1000 && dropped > 1000); // both ways taken often
    }

    void refangInPiecesMatchesTheReference()
    {
        QRandomGenerator rng(20261219);
        int found = 0;
        int refanged = 0; // texts whose separators change what is found
        int dropped = 0;
        for (int round = 0; round < 3000; ++round) {
            const QByteArray text = defangedText(rng, 16);
            const std::vector<std::string> expected = refangReference(text);
            const std::vector<std::string> strict = refangReference(text, true);
            found += int(expected.size());
            refanged += expected != strictReference(text, false) ? 1 : 0;
            dropped += int(expected.size() - strict.size());
            for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(4), std::size_t(5),
                                      std::size_t(6), std::size_t(16), std::size_t(17), std::size_t(4096)}) {
                for (bool settle : {false, true}) {
                    QVERIFY2(streamWith(text, piece, MatchRules{false, false, true}, settle) == expected,
                             text.constData());
                    QVERIFY2(streamWith(text, piece, MatchRules{true, false, true}, settle) == strict,
                             text.constData());
                }
            }
            QVERIFY2(streamWith(text, 3, MatchRules{true, true, true}, true) == canonicalReference(strict),
                     text.constData());
            QVERIFY2(streamWith(text, 5, MatchRules{false, true, true}, false) == canonicalReference(expected),
                     text.constData());
            // Without refang a separator is text like any other.
            QVERIFY2(streamWith(text, 4, MatchRules{true, false, false}, true) == strictReference(text),
                     text.constData());
        }
        // Separators make addresses, and strict both keeps and drops them.
        QVERIFY(found > 1000 && refanged > 1000 && dropped > 500 && found - dropped > 300);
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
        stream.setByteBefore(before);
        const QByteArray text = "1.2.3.4 x";
        std::memcpy(stream.space(), text.constData(), std::size_t(text.size()));
        stream.commit(std::size_t(text.size()));
        stream.finish();
        QCOMPARE(recorder.found.size(), kept ? 1u : 0u);
    }

    // Text typed in the window's way (UTF-16): a non-ASCII letter is no ASCII
    // letter, so it lets an address stand alone.
    void textRunWithStrict()
    {
        MemoryResultList results;
        StopToken stop;
        RunContext context = plainRun(stop);
        context.rules.strict = true;
        extractIPsFromText(u"é1.2.3.4é v5.6.7.8 9.9.9.9. 1.1.1.1.1", results, context);
        QCOMPARE(linesOf(results), addresses("1.2.3.4 9.9.9.9"));
    }

    // The same with refang, a separator astride the text's 64 Ki-unit pieces.
    void textRunWithRefang()
    {
        MemoryResultList results;
        StopToken stop;
        RunContext context = plainRun(stop);
        context.rules.strict = true;
        context.rules.refang = true;
        const QString text = QString(65536 - 2, QLatin1Char(' ')) + u"1[.]2[.]3[.]4 é5(dot)6{dot}7\\.8é a9[.]9[.]9[.]9";
        extractIPsFromText(text, results, context);
        QCOMPARE(linesOf(results), addresses("1.2.3.4 5.6.7.8"));
    }
};

QTEST_GUILESS_MAIN(TestStrictStream)
#include "tst_StrictStream.moc"
