// The exclusion test as the extraction sees it: which addresses each word
// keeps out, what an invalid mask does to a run, a Stop between words, and
// the verdict cache against a plain test that compiles every word afresh.

#include "core/results/AddressIndex.h"
#include "core/util/AppError.h"
#include "core/words/ExcludeList.h"
#include "core/words/ExclusionFilter.h"
#include "core/scan/ExtractIPs.h"
#include "core/words/InvalidMaskError.h"
#include "core/words/MaskMatches.h"
#include "core/words/NetworkBlock.h"
#include "core/words/RegExMatches.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/TestWords.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

namespace {

ExcludeList& wordList()
{
    return *g_words;
}

void setWords(const QStringList& words)
{
    wordList().setText(words.join(QStringLiteral("\r\n")));
}

// A word's mask test: a network block's test for a block word.
bool wordMaskMatches(std::string_view address, QStringView word)
{
    if (const std::optional<NetworkBlock> block = NetworkBlock::parse(word))
        return block->contains(address);
    return maskMatches(address, word);
}

// The test exactly as described, every word compiled afresh, a Stop or a
// close seen before it ending it: the reference the cached test must agree
// with.
// The filter under test, with the test's stop.
ExclusionVerdict cachedTest(std::string_view address)
{
    return g_filter->test(address, kStop);
}

ExclusionVerdict plainTestWords(std::string_view address)
{
    if (!g_filter->enabled())
        return ExclusionVerdict::Kept;
    const ExcludeList& list = wordList();
    if (list.count() == 0)
        return ExclusionVerdict::Kept;
    const qsizetype count = list.count();
    if (kStop.stopping())
        return ExclusionVerdict::Stopped;
    for (qsizetype i = 0; i < count; ++i) {
        if (i < list.count()) {
            if (const std::optional<NetworkBlock> block = NetworkBlock::parse(list.wordAt(i)->text())) {
                if (block->contains(address))
                    return ExclusionVerdict::Excluded;
                continue;
            }
        }
        if (wordMaskMatches(address, list.wordAt(i)->text()))
            return ExclusionVerdict::Excluded;
        if (regExMatches(address, list.wordAt(i)->text()))
            return ExclusionVerdict::Excluded;
    }
    return ExclusionVerdict::Kept;
}

// What one test did, as far as anyone can see.
struct Outcome
{
    QString answer; // "true", "false" or the text of the failure
    bool operator==(const Outcome&) const = default;
};

Outcome observe(const std::function<ExclusionVerdict(std::string_view)>& test, std::string_view address)
{
    Outcome outcome;
    try {
        switch (test(address)) {
        case ExclusionVerdict::Kept:
            outcome.answer = QStringLiteral("kept");
            break;
        case ExclusionVerdict::Excluded:
            outcome.answer = QStringLiteral("excluded");
            break;
        case ExclusionVerdict::Stopped:
            outcome.answer = QStringLiteral("stopped");
            break;
        }
    } catch (const InvalidMaskError& error) {
        outcome.answer = QStringLiteral("invalid mask: ") + error.text();
    } catch (const AppError& error) {
        outcome.answer = QStringLiteral("error: ") + error.text();
    }
    return outcome;
}

QString randomWord(QRandomGenerator& random, bool blocks)
{
    // Blocks that some of the addresses below fall in, one holding all.
    static const QStringList blockWords{QStringLiteral("0.0.0.0/0"),      QStringLiteral("0.0.0.0/1"),
                                        QStringLiteral("10.0.0.0/7"),     QStringLiteral("12.0.0.0/8"),
                                        QStringLiteral("1.1.0.0/16"),     QStringLiteral("192.0.0.0/2"),
                                        QStringLiteral("1.2.5.10/32"),    QStringLiteral("255.255.255.255/32"),
                                        QStringLiteral("025.001.0.0/16"), QStringLiteral("100.0.0.0/30"),
                                        QStringLiteral("010.1.0.0/7")};
    if (blocks && random.bounded(3) == 0)
        return blockWords[random.bounded(int(blockWords.size()))];
    static const QStringList pieces{
        QStringLiteral("*"),  QStringLiteral("?"),  QStringLiteral("["),     QStringLiteral("]"),
        QStringLiteral("!"),  QStringLiteral("-"),  QStringLiteral("."),     QStringLiteral("\\."),
        QStringLiteral("^"),  QStringLiteral("$"),  QStringLiteral("("),     QStringLiteral(")"),
        QStringLiteral("|"),  QStringLiteral("1"),  QStringLiteral("2"),     QStringLiteral("0"),
        QStringLiteral("5"),  QStringLiteral("10"), QStringLiteral("[0-4]"), QStringLiteral("[!1]"),
        QStringLiteral("*."), QStringLiteral("a"),  QStringLiteral("+"),     QStringLiteral("{2}"),
        QStringLiteral("\\d")};
    QString word;
    const int length = int(random.bounded(7));
    for (int i = 0; i < length; ++i)
        word += pieces[random.bounded(int(pieces.size()))];
    return word;
}

std::string randomAddress(QRandomGenerator& random)
{
    static const char* const octets[] = {"0", "1", "2", "5", "10", "01", "12", "25", "100", "110", "192", "255", "001"};
    std::string address;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            address += '.';
        address += octets[random.bounded(int(std::size(octets)))];
    }
    return address;
}

QStringList randomWords(QRandomGenerator& random, bool blocks)
{
    QStringList words;
    const int count = int(random.bounded(6));
    for (int i = 0; i < count; ++i)
        words.append(randomWord(random, blocks));
    return words;
}

} // namespace


class TestExclusionFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init()
    {
        kStop = StopToken();
        g_filter->setEnabled(true);
        wordList().clear();
    }

    void wordsKeepAddressesOut_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("excluded");
        const auto row = [](const char* word, const char* address, bool excluded) {
            QTest::addRow("%s | %s", word, address) << QString::fromLatin1(word) << QByteArray(address) << excluded;
        };
        row("*", "1.2.3.4", true);
        row(".", "1.2.3.4", true);
        row("10", "10.0.0.1", true);
        row("10", "192.168.1.10", true);
        row("10", "110.0.0.1", true);
        row("10", "1.2.3.4", false);
        row("10.*", "10.0.0.1", true);
        row("10.*", "192.168.1.10", true);
        row("10.*", "1.2.3.4", false);
        row("^10\\.", "10.0.0.1", true);
        row("^10\\.", "110.0.0.1", false);
        row("^10\\.", "192.168.1.10", false);
        row("10.0.0.1", "10.0.0.1", true);
        row("10.0.0.1", "110.0.0.1", true);
        row("10.0.0.1", "10.0.0.123", true);
        row("10.0.0.1", "10.0.0.2", false);
        row("1.2.3.[0-4]", "1.2.3.4", true);
        row("1.2.3.[0-4]", "1.2.3.45", true);
        row("1.2.3.[0-4]", "11.2.3.4", true);
        row("1.2.3.[0-4]", "1.2.3.5", false);
        row("*.4", "1.2.3.4", true);
        row("*.4", "11.2.3.4", true);
        row("*.4", "1.2.3.45", false);
        row("*.1[0-4]", "1.2.3.10", true);
        row("*.1[0-4]", "1.2.3.14", true);
        row("*.1[0-4]", "1.2.3.15", false);
        row("*.1[0-4]", "1.2.3.140", false);
        row("*.[!0-4]", "1.2.3.5", true);
        row("*.[!0-4]", "1.2.3.9", true);
        row("*.[!0-4]", "1.2.3.4", false);
        row("*.[!0-4]", "1.2.3.59", false);
        row("*?1.2.3.4", "1.2.3.4", true);
        row("*?1.2.3.4", "11.2.3.4", true);
        row("?", "1.2.3.4", false);
        row("?*", "1.2.3.4", true);
        row("(", "1.2.3.4", false);
        row("192.168.001.*", "192.168.001.010", true);
        row("192.168.001.*", "192.168.1.10", false);
    }
    void wordsKeepAddressesOut()
    {
        QFETCH(QString, word);
        QFETCH(QByteArray, address);
        QFETCH(bool, excluded);
        setWords({word});
        // Twice: the second answer comes from the verdict cache.
        QCOMPARE(g_filter->isExcluded(address.toStdString()), excluded);
        QCOMPARE(g_filter->isExcluded(address.toStdString()), excluded);
    }

    void invalidMasksFailTheTest_data()
    {
        QTest::addColumn<QString>("word");
        for (const char* word : {"[abc", "[0-]", "[]", "[!]", "[-0]", "1.2.3.["})
            QTest::newRow(word) << QString::fromLatin1(word);
        QTest::newRow("31 star places") << QStringLiteral("*1").repeated(31);
    }
    void invalidMasksFailTheTest()
    {
        QFETCH(QString, word);
        setWords({word});
        QVERIFY_THROWS_EXCEPTION(InvalidMaskError, g_filter->isExcluded("1.2.3.4"));
        QVERIFY_THROWS_EXCEPTION(InvalidMaskError, g_filter->isExcluded("1.2.3.4"));
        // A run stops at the first address: nothing is listed, no error escapes.
        MemoryResultList results;
        extractIPs(u"1.2.3.4 5.6.7.8", results, wordsRun());
        QCOMPARE(linesOf(results), QStringList());
        // With the filter off the word does nothing.
        g_filter->setEnabled(false);
        extractIPs(u"1.2.3.4 5.6.7.8", results, wordsRun());
        QCOMPARE(linesOf(results), addresses("1.2.3.4 5.6.7.8"));
    }

    void thirtyStarPlacesAreAValidWord()
    {
        // Too long for any address, but a valid mask: no failure.
        setWords({QStringLiteral("*1").repeated(30)});
        QCOMPARE(g_filter->isExcluded("1.2.3.4"), false);
        QCOMPARE(g_filter->isExcluded(std::string(30, '1')), true);
    }

    void anEarlierWordSparesAnAddressTheInvalidMask()
    {
        // "1.1.1.1" sorts before "9[" in every collation.
        setWords({QStringLiteral("9["), QStringLiteral("1.1.1.1")});
        QCOMPARE(g_filter->isExcluded("1.1.1.1"), true);
        QVERIFY_THROWS_EXCEPTION(InvalidMaskError, g_filter->isExcluded("2.2.2.2"));
        MemoryResultList results;
        results.add("7.7.7.7");
        extractIPs(u"1.1.1.1 1.1.1.1 2.2.2.2 3.3.3.3", results, wordsRun());
        QCOMPARE(linesOf(results), addresses("7.7.7.7"));
    }

    void invalidRegularExpressionStillActsAsMask()
    {
        setWords({QStringLiteral("*.4"), QStringLiteral("(")});
        MemoryResultList results;
        extractIPs(u"1.2.3.4 1.2.3.45 ( 11.2.3.4 5.6.7.8", results, wordsRun());
        QCOMPARE(linesOf(results), addresses("1.2.3.45 5.6.7.8"));
    }

    void emptyWordExcludesNothing()
    {
        setWords({QStringLiteral("x"), QString(), QStringLiteral("y")});
        QCOMPARE(wordList().count(), 3);
        QCOMPARE(g_filter->isExcluded("1.2.3.4"), false);
    }

    void filterOffOrNoWordsExcludesNothing()
    {
        QCOMPARE(g_filter->isExcluded("1.2.3.4"), false);
        setWords({QStringLiteral("*")});
        g_filter->setEnabled(false);
        QCOMPARE(g_filter->isExcluded("1.2.3.4"), false);
    }

    // A block word decides in list order like any word: the first word that
    // decides wins, be it a hit or a word that is no valid mask.
    void firstDecidingWordWins_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("answer");
        const QStringList mixed{QStringLiteral("1.*"), QStringLiteral("2.0.0.0/8"), QStringLiteral("3["),
                                QStringLiteral("4.0.0.0/0")};
        QTest::newRow("mask before a block") << mixed << "1.9.9.9"
                                             << "excluded";
        QTest::newRow("block before an invalid mask") << mixed << "2.200.5.5"
                                                      << "excluded";
        QTest::newRow("block, leading zeros") << mixed << "002.000.000.002"
                                              << "excluded";
        QTest::newRow("invalid mask before a block") << mixed << "4.2.2.2"
                                                     << "invalid mask";
        QTest::newRow("invalid mask first") << QStringList{QStringLiteral("1["), QStringLiteral("2.0.0.0/8")}
                                            << "2.1.1.1"
                                            << "invalid mask";
        const QStringList one{QStringLiteral("5.6.7.8/32"), QStringLiteral("6[")};
        QTest::newRow("/32 holds its address") << one << "5.6.7.8"
                                               << "excluded";
        QTest::newRow("/32, leading zeros") << one << "05.006.07.008"
                                            << "excluded";
        QTest::newRow("/32, its neighbour") << one << "5.6.7.9"
                                            << "invalid mask";
        QTest::newRow("/0 holds the highest") << QStringList{QStringLiteral("0.0.0.0/0")} << "255.255.255.255"
                                              << "excluded";
        QTest::newRow("/0 holds the lowest") << QStringList{QStringLiteral("0.0.0.0/0")} << "0.0.0.0"
                                             << "excluded";
        const QStringList twice{QStringLiteral("7.0.0.0/8"), QStringLiteral("7.1.2.3/8"), QStringLiteral("8[")};
        QTest::newRow("one block, two words") << twice << "7.5.5.5"
                                              << "excluded";
        QTest::newRow("outside every block") << twice << "9.9.9.9"
                                             << "invalid mask";
        QTest::newRow("no word decides") << QStringList{QStringLiteral("7.0.0.0/8"), QStringLiteral("7.1.2.3/16")}
                                         << "9.9.9.9"
                                         << "kept";
    }
    void firstDecidingWordWins()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, address);
        QFETCH(QString, answer);
        setWords(words);
        for (int round = 0; round < 2; ++round) // the second from the remembered verdict
            QCOMPARE(observe(cachedTest, address.toStdString()).answer.section(QLatin1Char(':'), 0, 0), answer);
    }

    // A test after a change of the words reads the new words' blocks only.
    void blockWordsChangedBetweenTests()
    {
        setWords({QStringLiteral("10.0.0.0/8")});
        QCOMPARE(g_filter->isExcluded("10.1.1.1"), true);
        QCOMPARE(g_filter->isExcluded("11.1.1.1"), false);
        setWords({QStringLiteral("11.0.0.0/8"), QStringLiteral("12.0.0.0/8")});
        QCOMPARE(g_filter->isExcluded("10.1.1.1"), false);
        QCOMPARE(g_filter->isExcluded("11.1.1.1"), true);
        wordList().add(QStringLiteral("10.1.1.1/32"));
        QCOMPARE(g_filter->isExcluded("10.1.1.1"), true);
        QCOMPARE(g_filter->isExcluded("10.1.1.2"), false);
        wordList().clear();
        QCOMPARE(g_filter->isExcluded("11.1.1.1"), false);
    }

    // The flags are read at every word tried: a test that finds them set
    // tries no word, so here it never reaches the word that is no valid mask.
    void stopSeenBetweenWordsEndsTheTest()
    {
        setWords({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("[0-")});
        QVERIFY_THROWS_EXCEPTION(InvalidMaskError, g_filter->isExcluded("1.2.3.4"));
        kStop.requestStop();
        QCOMPARE(g_filter->test("1.2.3.4", kStop), ExclusionVerdict::Stopped);
        QCOMPARE(g_filter->test("5.6.7.8", kStop), ExclusionVerdict::Stopped);
        kStop.reset();
        QVERIFY_THROWS_EXCEPTION(InvalidMaskError, g_filter->test("1.2.3.4", kStop));
        kStop.requestClose();
        QCOMPARE(g_filter->test("1.2.3.4", kStop), ExclusionVerdict::Stopped);
        QVERIFY_THROWS_EXCEPTION(InvalidMaskError, g_filter->isExcluded("1.2.3.4"));
    }

    // A word that reaches the search limit does not match, like a word that
    // is no valid regular expression, and the run goes on past it.
    void wordAtTheSearchLimitMatchesNothingAndTheRunGoesOn()
    {
        // For 255.255.255.254 the left branch needs more steps than the
        // limit allows before "4$" is tried; 1.2.3.4 is decided in time.
        setWords({QStringLiteral("(.*){6}x|4$"), QStringLiteral("(.*){20}[x-z]")});
        MemoryResultList results;
        extractIPs(u"255.255.255.254 1.2.3.4 10.0.0.1 255.255.255.254", results, wordsRun());
        QCOMPARE(linesOf(results), addresses("255.255.255.254 10.0.0.1"));
        // The same with the filter's verdicts remembered.
        extractIPs(u"255.255.255.254 1.2.3.4 10.0.0.1 255.255.255.254", results, wordsRun());
        QCOMPARE(linesOf(results), addresses("255.255.255.254 10.0.0.1"));
    }

    // Long lists are compiled and sieved a block of words at a time: a word
    // that is no valid mask far down the list still ends the run there.
    void invalidMaskFarDownTheListEndsTheRun()
    {
        QStringList words;
        for (int i = 0; i < 300; ++i)
            words.append(QStringLiteral("a%1").arg(i, 3, 10, QLatin1Char('0')));
        words.append(QStringLiteral("^9\\."));
        words.append(QStringLiteral("z[0-"));
        setWords(words);
        MemoryResultList results;
        // 9.9.9.9 is excluded by the word before the invalid one.
        extractIPs(u"9.9.9.9 9.8.7.6 1.2.3.4 5.6.7.8", results, wordsRun());
        QCOMPARE(linesOf(results), QStringList());
        QVERIFY_THROWS_EXCEPTION(InvalidMaskError, g_filter->isExcluded("1.2.3.4"));
        QCOMPARE(g_filter->isExcluded("9.8.7.6"), true);
    }

    // Verdicts of a list of more than 255 words are remembered with their
    // full position.
    void verdictsOfLongListsAreRemembered()
    {
        QStringList words;
        for (int i = 0; i < 400; ++i)
            words.append(QStringLiteral("a%1").arg(i, 3, 10, QLatin1Char('0')));
        words.append(QStringLiteral("z|1"));
        setWords(words);
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(g_filter->isExcluded("1.1.1.1"), true);
            QCOMPARE(g_filter->isExcluded("2.2.2.2"), false);
        }
        // The remembered position is the word's: words before it no longer decide.
        words[399] = QStringLiteral("^2");
        setWords(words);
        QCOMPARE(g_filter->isExcluded("2.2.2.2"), true);
    }

    void cacheAgreesWithThePlainTest_data()
    {
        QTest::addColumn<bool>("blocks");
        QTest::newRow("masks and expressions") << false;
        QTest::newRow("with block words") << true;
    }
    void cacheAgreesWithThePlainTest()
    {
        // Random words (many of them invalid masks or patterns), random
        // addresses with repeats, and now and then the words replaced, the
        // switch turned or a Stop between two tests.
        QFETCH(bool, blocks);
        QRandomGenerator random(20240605);
        int compared = 0;
        int fromCache = 0;
        for (int round = 0; round < 300; ++round) {
            const QStringList initial = randomWords(random, blocks);
            std::vector<std::string> pool;
            for (int i = 0; i < 12; ++i)
                pool.push_back(randomAddress(random));
            std::vector<std::string> addresses;
            for (int i = 0; i < 40; ++i)
                addresses.push_back(pool[random.bounded(int(pool.size()))]);
            // The changes come before given tests, so both runs meet them alike.
            std::vector<std::pair<std::size_t, QStringList>> changes;
            for (int i = 0; i < 3; ++i)
                if (random.bounded(3) == 0)
                    changes.emplace_back(std::size_t(random.bounded(40)), randomWords(random, blocks));
            const bool toggles = random.bounded(5) == 0;
            // A Stop before one test; the flag is cleared again before every
            // fifth address, as the next run would.
            const std::size_t stopAt = random.bounded(4) == 0 ? std::size_t(random.bounded(40)) : SIZE_MAX;

            const auto runAll = [&](const std::function<ExclusionVerdict(std::string_view)>& test) {
                setWords(initial);
                g_filter->setEnabled(true);
                kStop.reset();
                std::vector<Outcome> outcomes;
                for (std::size_t i = 0; i < addresses.size(); ++i) {
                    if (i % 5 == 0)
                        kStop.reset();
                    for (const auto& change : changes)
                        if (change.first == i)
                            setWords(change.second);
                    if (toggles && i % 7 == 3)
                        g_filter->setEnabled(!g_filter->enabled());
                    if (i == stopAt)
                        kStop.requestStop();
                    outcomes.push_back(observe(test, addresses[i]));
                }
                return outcomes;
            };
            const std::vector<Outcome> plain = runAll(plainTestWords);
            const std::vector<Outcome> cached = runAll(cachedTest);
            for (std::size_t i = 0; i < plain.size(); ++i) {
                if (!(plain[i] == cached[i]))
                    QFAIL(qPrintable(QStringLiteral("round %1, words [%2], address %3: plain %4, cached %5")
                                         .arg(round)
                                         .arg(initial.join(QStringLiteral(" | ")), QString::fromStdString(addresses[i]),
                                              plain[i].answer, cached[i].answer)));
                ++compared;
            }
            // Only addresses written the usual way have verdicts to remember.
            std::set<std::string> seen;
            for (const std::string& address : addresses)
                if (AddressIndex::plainAddressValue(address) && !seen.insert(address).second)
                    ++fromCache;
        }
        QVERIFY(compared == 300 * 40);
        QVERIFY(fromCache > 1000); // the repeats really went through the cache
    }

    void workersTestWhileTheWordsChange()
    {
        // A folder scan tests on its own thread while the UI thread rebuilds the
        // list. The number of words and each word may come from different
        // lists, so every word of every list excludes 9.9.9.9 and spares 1.1.1.1.
        const QStringList lists[] = {{QStringLiteral("9.*")},
                                     {QStringLiteral("^9"), QStringLiteral("*.9"), QStringLiteral("9.9.*")},
                                     {QStringLiteral("*9"), QStringLiteral("9\\.9")}};
        setWords(lists[0]); // never empty while the worker runs
        std::atomic<bool> done{false};
        std::atomic<int> failures{0};
        std::thread worker([&] {
            for (int i = 0; i < 20000 && failures == 0; ++i) {
                try {
                    // Every list below excludes 9.9.9.9 and spares 1.1.1.1.
                    if (!g_filter->isExcluded("9.9.9.9") || g_filter->isExcluded("1.1.1.1"))
                        ++failures;
                } catch (const AppError&) {
                    // A list that shrank under the test: allowed, ends a run.
                }
            }
            done = true;
        });
        for (int i = 1; !done; ++i)
            setWords(lists[i % 3]);
        worker.join();
        QCOMPARE(failures.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestExclusionFilter)
#include "tst_ExclusionFilter.moc"


