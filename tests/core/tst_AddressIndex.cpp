// The duplicate index beside a result list.

#include "core/results/AddressIndex.h"
#include "core/results/MemoryResultList.h"

#include <QTest>

#include <string>

class TestAddressIndex : public QObject
{
    Q_OBJECT

private slots:
    void keepsWrittenFormsApart()
    {
        MemoryResultList list;
        list.add("192.168.1.10");
        QCOMPARE(list.indexOf("192.168.1.10"), 0);
        QCOMPARE(list.indexOf("192.168.001.010"), -1);
        QCOMPARE(list.indexOf("192.168.1.1"), -1);
        list.add("192.168.001.010");
        QCOMPARE(list.indexOf("192.168.001.010"), 1);
    }

    void otherLinesCompareIgnoringCase()
    {
        MemoryResultList list;
        list.add("Stra\xC3\x9F"
                 "e");
        list.add("abc");
        QCOMPARE(list.indexOf("ABC"), 1);
        QCOMPARE(list.indexOf("abcd"), -1);
        QCOMPARE(list.indexOf("1.2.3"), -1);
    }

    void clearForgetsEverything()
    {
        MemoryResultList list;
        for (int i = 0; i < 5000; ++i)
            list.add(QByteArray::number(i % 256)
                         .append(".0.")
                         .append(QByteArray::number(i / 256))
                         .append(".1")
                         .toStdString());
        QCOMPARE(list.indexOf("7.0.3.1"), 3 * 256 + 7);
        list.clear();
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.indexOf("7.0.3.1"), -1);
        list.add("7.0.3.1");
        QCOMPARE(list.indexOf("7.0.3.1"), 0);
    }

    void growthKeepsEveryPosition_data()
    {
        QTest::addColumn<AddressIndex::Growth>("growth");
        QTest::newRow("at once") << AddressIndex::Growth::AtOnce;
        QTest::newRow("spread over later inserts") << AddressIndex::Growth::Spread;
    }

    // Through many growths (spread: with each growth's entries still moving
    // to the bigger table): every address is found at its first position, a
    // repeat never moves it, and one not recorded is never found.
    void growthKeepsEveryPosition()
    {
        QFETCH(AddressIndex::Growth, growth);
        AddressIndex index(growth);
        const auto address = [](int n) {
            return std::to_string(n >> 16) + '.' + std::to_string((n >> 8) & 255) + '.' + std::to_string(n & 255)
                   + ".7";
        };
        constexpr int kCount = 300000;
        for (int n = 0; n < kCount; ++n) {
            index.insert(address(n), n);
            if (n % 3 == 0)
                index.insert(address(n / 2), kCount + n); // a repeat: keeps its first position
            // Spot checks right after each insert, during moves included.
            QCOMPARE(index.find(address(n)), qsizetype(n));
            QCOMPARE(index.find(address(n / 7)), qsizetype(n / 7));
            QCOMPARE(index.find(address(n + 1)), qsizetype(-1));
        }
        for (int n = 0; n < kCount; ++n)
            QCOMPARE(index.find(address(n)), qsizetype(n));
        QCOMPARE(index.find("0.0.0.8"), qsizetype(-1));
        index.clear();
        QCOMPARE(index.find(address(5)), qsizetype(-1));
        index.insert(address(5), 0);
        QCOMPARE(index.find(address(5)), qsizetype(0));
    }

    void findOrInsertAnswersAsFindThenInsert_data() { growthKeepsEveryPosition_data(); }

    // The single look-up of a scan's fast path against the two-step one, on
    // an index of each kind fed the same values: plain addresses through
    // several growths (spread: while entries still move), repeats, and the
    // same values written with leading zeros, which are other lines.
    void findOrInsertAnswersAsFindThenInsert()
    {
        QFETCH(AddressIndex::Growth, growth);
        AddressIndex single(growth);
        AddressIndex twoStep(growth);
        qsizetype next = 0;
        for (int n = 0; n < 200000; ++n) {
            const int v = n % 5 == 0 ? n / 3 : n; // every fifth a repeat of an earlier one
            std::string value = std::to_string(v >> 16) + '.' + std::to_string((v >> 8) & 255) + '.'
                                + std::to_string(v & 255) + (n % 7 == 0 ? ".01" : ".1");
            const qsizetype expected = twoStep.find(value);
            if (expected == -1)
                twoStep.insert(value, next);
            QCOMPARE(single.findOrInsert(value, AddressIndex::plainAddressValue(value), next), expected);
            if (expected == -1)
                ++next;
            QCOMPARE(single.find(value), twoStep.find(value));
        }
        QVERIFY(next > 100000);
        QCOMPARE(single.findOrInsert("0.0.0.0", std::uint32_t(0), next), qsizetype(-1));
        QCOMPARE(single.findOrInsert("0.0.0.0", std::uint32_t(0), next + 1), next);
    }

    void plainAddressesAndOtherLinesAreFoundAlike_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << QByteArray("1.2.3.4") << true;
        QTest::newRow("zeros") << QByteArray("0.0.0.0") << true;
        QTest::newRow("widest") << QByteArray("255.255.255.255") << true;
        QTest::newRow("leading zero") << QByteArray("1.2.3.04") << false;
        QTest::newRow("above 255") << QByteArray("1.2.3.256") << false;
        QTest::newRow("four digits") << QByteArray("1.2.3.4567") << false;
        QTest::newRow("three runs") << QByteArray("1.2.3") << false;
        QTest::newRow("five runs") << QByteArray("1.2.3.4.5") << false;
        QTest::newRow("empty run") << QByteArray("1..3.4") << false;
        QTest::newRow("trailing dot") << QByteArray("1.2.3.4.") << false;
        QTest::newRow("letter") << QByteArray("1.2.3.a") << false;
    }
    void plainAddressesAndOtherLinesAreFoundAlike()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, plain);
        QCOMPARE(AddressIndex::plainAddressValue(value.toStdString()).has_value(), plain);
        MemoryResultList list;
        list.add("9.9.9.9");
        QCOMPARE(list.indexOf(value.toStdString()), -1);
        list.add(value.toStdString());
        QCOMPARE(list.indexOf(value.toStdString()), 1);
        list.add(value.toStdString() + "0");
        QCOMPARE(list.indexOf(value.toStdString()), 1);
    }
};

QTEST_GUILESS_MAIN(TestAddressIndex)
#include "tst_AddressIndex.moc"
