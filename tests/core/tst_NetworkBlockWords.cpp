// Network-block words (A.B.C.D/N) in the exclusion list: which addresses a
// block keeps out, leading zeros in the address, and look-alikes that stay
// ordinary words.

#include "core/words/ExcludeList.h"
#include "core/words/ExclusionFilter.h"
#include "core/scan/ExtractIPs.h"
#include "core/words/InvalidMaskError.h"
#include "core/results/MemoryResultList.h"
#include "core/words/NetworkBlock.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/TestWords.h"

#include <QLocale>
#include <QTest>

#include <optional>
#include <vector>

class TestNetworkBlockWords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        g_filter->setEnabled(true);
    }
    void init() { g_words->clear(); }

    void blockWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("excluded");
        QTest::newRow("inside /8") << "10.0.0.0/8"
                                   << "10.200.3.4" << true;
        QTest::newRow("just outside /8") << "10.0.0.0/8"
                                         << "11.0.0.0" << false;
        QTest::newRow("leading zeros read as decimal") << "10.0.0.0/8"
                                                       << "010.000.000.001" << true;
        QTest::newRow("leading zeros are no octal") << "8.0.0.0/8"
                                                    << "010.0.0.1" << false;
        QTest::newRow("/12 upper edge") << "172.16.0.0/12"
                                        << "172.31.255.255" << true;
        QTest::newRow("/12 beyond") << "172.16.0.0/12"
                                    << "172.32.0.0" << false;
        QTest::newRow("/0 holds all") << "0.0.0.0/0"
                                      << "255.255.255.255" << true;
        QTest::newRow("/32 one address") << "192.168.1.7/32"
                                         << "192.168.1.7" << true;
        QTest::newRow("/32 neighbour") << "192.168.1.7/32"
                                       << "192.168.1.8" << false;
        QTest::newRow("host bits ignored") << "10.1.2.3/8"
                                           << "10.9.9.9" << true;
        QTest::newRow("zeros in the word") << "010.0.0.0/08"
                                           << "10.1.1.1" << true;
        // Look-alikes are ordinary words: as a mask or expression they need a
        // '/' in the address, so they keep everything.
        QTest::newRow("prefix 33") << "10.0.0.0/33"
                                   << "10.0.0.0" << false;
        QTest::newRow("number 256") << "256.1.1.1/8"
                                    << "0.1.1.1" << false;
        QTest::newRow("leading blank") << " 10.0.0.0/8"
                                       << "10.0.0.1" << false;
        QTest::newRow("trailing blank") << "10.0.0.0/8 "
                                        << "10.0.0.1" << false;
        QTest::newRow("trailing dot") << "10.0.0.0/8."
                                      << "10.0.0.1" << false;
        QTest::newRow("dot before slash") << "10.0.0.0./8"
                                          << "10.0.0.1" << false;
        QTest::newRow("three numbers") << "10.0.0/8"
                                       << "10.0.0.1" << false;
        QTest::newRow("four-digit number") << "0010.0.0.0/8"
                                           << "10.0.0.1" << false;
        QTest::newRow("no prefix") << "10.0.0.0/"
                                   << "10.0.0.1" << false;
        QTest::newRow("two slashes") << "10.0.0.0/8/8"
                                     << "10.0.0.1" << false;
    }
    void blockWords()
    {
        QFETCH(QString, word);
        QFETCH(QString, address);
        QFETCH(bool, excluded);
        g_words->add(word);
        QCOMPARE(g_filter->isExcluded(address.toStdString()), excluded);
    }

    void parseAndValue()
    {
        QVERIFY(NetworkBlock::parse(u"10.0.0.0/8"));
        QCOMPARE(NetworkBlock::parse(u"10.1.2.3/8")->base(), 0x0a000000u);
        QCOMPARE(NetworkBlock::parse(u"1.2.3.4/32")->prefixLength(), 32);
        QVERIFY(!NetworkBlock::parse(u"10.0.0.0/33"));
        QVERIFY(!NetworkBlock::parse(u"256.1.1.1/8"));
        QVERIFY(!NetworkBlock::parse(u"10.0.0.0 /8"));
        QVERIFY(!NetworkBlock::parse(u"10.0.0.0/+8"));
        QCOMPARE(NetworkBlock::addressValue("010.000.000.001"), std::optional<uint32_t>(0x0a000001u));
        QCOMPARE(NetworkBlock::addressValue("1.2.3"), std::optional<uint32_t>());
        QCOMPARE(NetworkBlock::addressValue("1.2.3.256"), std::optional<uint32_t>());
        QCOMPARE(NetworkBlock::addressValue("1.2.3.0004"), std::optional<uint32_t>());
    }

    // A long list of blocks (every prefix length) among masks: the look-up
    // by prefix length never misses a block that holds the address.
    void manyBlocksAgreeWithTheBlocks()
    {
        QStringList words;
        std::vector<NetworkBlock> blocks;
        for (int i = 0; i < 300; ++i) {
            const int prefix = i % 33;
            const QString word = QStringLiteral("%1.%2.%3.%4/%5")
                                     .arg((i * 37) % 256)
                                     .arg((i * 11) % 256)
                                     .arg(i % 256)
                                     .arg(0)
                                     .arg(prefix);
            words.append(word);
            blocks.push_back(*NetworkBlock::parse(word));
            words.append(QStringLiteral("%1.%2.*.7").arg(i % 256).arg((i * 3) % 256)); // masks between them
        }
        g_words->setText(words.join(QStringLiteral("\r\n")));
        for (int a = 0; a < 256; a += 3) {
            for (int b : {0, 11, 99, 200}) {
                for (const char* form : {"%1.%2.5.9", "%1.%2.005.009"}) {
                    const QString address = QString::fromLatin1(form).arg(a).arg(b);
                    const QString padded = QStringLiteral("%1").arg(a, 3, 10, QLatin1Char('0'))
                                           + address.mid(address.indexOf(QLatin1Char('.')));
                    for (const QString& text : {address, padded}) {
                        const std::string bytes = text.toStdString();
                        const uint32_t value = *NetworkBlock::addressValue(bytes);
                        bool inBlock = false;
                        for (const NetworkBlock& block : blocks)
                            inBlock = inBlock || block.contains(value);
                        if (inBlock)
                            QVERIFY2(g_filter->isExcluded(bytes), bytes.c_str());
                    }
                }
            }
        }
    }

    // Thousands of blocks of two prefix lengths with a word that is no valid
    // mask between them in list order: a block before that word excludes,
    // every other address reaches it. Against every word tried in order.
    void longBlockListsDecideInListOrder()
    {
        QStringList words;
        for (int i = 0; i < 4000; ++i)
            words.append(QStringLiteral("20.%1.%2.%3/32").arg(i % 7).arg(i / 7 % 256).arg(i * 13 % 256));
        for (int i = 0; i < 3000; ++i)
            words.append(QStringLiteral("30.%1.%2.0/24").arg(i % 11).arg(i * 7 % 256));
        words.append(QStringLiteral("25["));
        g_words->setText(words.join(QStringLiteral("\r\n")));
        std::vector<std::optional<NetworkBlock>> sorted;
        for (const QString& word : g_words->words())
            sorted.push_back(NetworkBlock::parse(word));
        int excluded = 0;
        int invalid = 0;
        for (int i = 0; i < 5000; i += 3) {
            for (int step : {0, 1}) {
                const QString forms[] = {
                    QStringLiteral("20.%1.%2.%3").arg(i % 7).arg(i / 7 % 256).arg((i * 13 + step) % 256),
                    QStringLiteral("030.%1.%2.5").arg(i % 11).arg((i * 7 + step) % 256)};
                for (const QString& address : forms) {
                    const std::string bytes = address.toStdString();
                    bool expected = false; // excluded, else the invalid mask is reached
                    for (const std::optional<NetworkBlock>& block : sorted) {
                        if (!block)
                            break;
                        if (block->contains(bytes)) {
                            expected = true;
                            break;
                        }
                    }
                    bool threw = false;
                    bool result = false;
                    try {
                        result = g_filter->isExcluded(bytes);
                    } catch (const InvalidMaskError&) {
                        threw = true;
                    }
                    QVERIFY2(threw != expected && (!expected || result), bytes.c_str());
                    ++(expected ? excluded : invalid);
                }
            }
        }
        QVERIFY(excluded > 1000 && invalid > 1000); // both ways taken
    }

    // Block words are looked up from their texts: testing addresses never
    // compiles them, so a million of them take no compiled forms.
    void blockWordsAreNeverCompiled()
    {
        g_words->setText(u"10.0.0.0/8\r\n*.7\r\n192.168.0.0/16");
        QCOMPARE(g_filter->isExcluded("10.1.1.1"), true);
        QCOMPARE(g_filter->isExcluded("1.2.3.7"), true);
        QCOMPARE(g_filter->isExcluded("1.2.3.4"), false);
        const ExcludeList& list = *g_words;
        QVERIFY(!list.wordAt(list.indexOf(QStringLiteral("10.0.0.0/8")))->isCompiled());
        QVERIFY(!list.wordAt(list.indexOf(QStringLiteral("192.168.0.0/16")))->isCompiled());
        QVERIFY(list.wordAt(list.indexOf(QStringLiteral("*.7")))->isCompiled());
    }

    // Named ranges are looked up as their blocks, in the name's list place:
    // one before a word that is no valid mask decides, an address it does not
    // hold reaches that word. Against the words tried in order; the names are
    // never compiled, and a near-name is an ordinary word.
    void namedRangesDecideInListOrder()
    {
        // "@m[" is no valid mask and sorts between the two names.
        g_words->setText(u"@Private\r\n@m[\r\n@loopback\r\n*.9\r\n@privat\r\n @bogon");
        const QStringList sorted = g_words->words();
        const auto privateAt = sorted.indexOf(QStringLiteral("@Private"));
        const auto loopbackAt = sorted.indexOf(QStringLiteral("@loopback"));
        const auto invalidAt = sorted.indexOf(QStringLiteral("@m["));
        const auto maskAt = sorted.indexOf(QStringLiteral("*.9"));
        const struct
        {
            const char* address;
            qsizetype decidedAt; // the first word that holds it, or -1
        } cases[] = {
            {"10.1.2.3", privateAt},   {"172.31.0.1", privateAt},
            {"127.0.0.1", loopbackAt}, {"127.255.255.255", loopbackAt},
            {"8.8.8.9", maskAt},       {"8.8.8.8", -1},
            {"172.32.0.1", -1},
        };
        int threwCount = 0;
        for (const auto& c : cases) {
            const bool reachesInvalid = c.decidedAt < 0 || invalidAt < c.decidedAt;
            bool threw = false;
            bool excluded = false;
            try {
                excluded = g_filter->isExcluded(c.address);
            } catch (const InvalidMaskError&) {
                threw = true;
            }
            QVERIFY2(threw == reachesInvalid && (threw || excluded), c.address);
            threwCount += threw;
        }
        QVERIFY(threwCount > 0 && threwCount < int(std::size(cases))); // both ways taken
        const ExcludeList& list = *g_words;
        QVERIFY(!list.wordAt(privateAt)->isCompiled());
        QVERIFY(!list.wordAt(loopbackAt)->isCompiled());

        // Without the invalid word: the near-names keep everything.
        g_words->setText(u"@privat\r\n @loopback\r\nx@public");
        QVERIFY(!g_filter->isExcluded("10.0.0.1"));
        QVERIFY(!g_filter->isExcluded("127.0.0.1"));
        QVERIFY(!g_filter->isExcluded("8.8.8.8"));
        g_words->add(QStringLiteral("@PUBLIC"));
        QVERIFY(g_filter->isExcluded("8.8.8.8"));
        QVERIFY(!g_filter->isExcluded("10.0.0.1"));
    }

    // @public is looked up as "outside @bogon's blocks", in its list place
    // among blocks and a word that is no valid mask: "@o[" sorts between
    // @bogon and @public, "@q[" after both.
    void publicDecidesInListOrder_data()
    {
        QTest::addColumn<QString>("invalid");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("outcome"); // 1 excluded, -1 the invalid word reached
        QTest::newRow("public before the invalid") << "@q["
                                                   << "8.8.8.8" << 1;
        QTest::newRow("bogon before both") << "@q["
                                           << "10.0.0.9" << 1;
        QTest::newRow("public after the invalid") << "@o["
                                                  << "8.8.8.8" << -1;
        QTest::newRow("bogon before the invalid") << "@o["
                                                  << "10.0.0.9" << 1;
    }
    void publicDecidesInListOrder()
    {
        QFETCH(QString, invalid);
        QFETCH(QString, address);
        QFETCH(int, outcome);
        g_words->setText(QString(QStringLiteral("@public\r\n@bogon\r\n") + invalid));
        const QStringList sorted = g_words->words();
        QVERIFY(sorted.indexOf(QStringLiteral("@bogon")) < sorted.indexOf(QStringLiteral("@public")));
        QCOMPARE(sorted.indexOf(invalid) < sorted.indexOf(QStringLiteral("@public")), invalid == QStringLiteral("@o["));
        int result = 0;
        try {
            result = g_filter->isExcluded(address.toStdString()) ? 1 : 0;
        } catch (const InvalidMaskError&) {
            result = -1;
        }
        QCOMPARE(result, outcome);
    }

    // A block word among masks in a scan: the text's finds less the block,
    // the other words working as before.
    void scanWithBlockAndMask()
    {
        g_words->setText(u"192.168.0.0/16\r\n*.255\r\n10.0.0.0/33");
        MemoryResultList results;
        extractIPsFromText(u"192.168.4.4 8.8.8.8 192.169.0.1 1.1.1.255 192.168.004.009 10.0.0.1", results, wordsRun());
        QCOMPARE(linesOf(results), addresses("8.8.8.8 192.169.0.1 10.0.0.1"));
    }
};

QTEST_GUILESS_MAIN(TestNetworkBlockWords)
#include "tst_NetworkBlockWords.moc"
