// The growing array whose pages are remapped instead of copied.

#include "core/results/MappedArray.h"

#include <QTest>

#include <cstdint>

// Checks a growing array from the outside: its contents must survive growth, a cleared or
// moved-from array must be empty, and a move must keep the address of the data. Each test builds
// its own arrays, so their order does not matter. The growth test runs once per data row, with and
// without preferHugePages.
class TestMappedArray : public QObject
{
    Q_OBJECT

private slots:
    void keepsWhatWasAppendedThroughGrowths_data()
    {
        QTest::addColumn<bool>("hugePages");
        QTest::newRow("pages") << false;
        QTest::newRow("huge pages preferred") << true; // advised from 2 MiB on, through mremap
    }

    void keepsWhatWasAppendedThroughGrowths()
    {
        QFETCH(bool, hugePages);
        MappedArray<std::uint64_t> values;
        if (hugePages)
            values.preferHugePages();
        QVERIFY(values.empty());
        // A million 8-byte values make 8,000,000 bytes, so the array grows well past 2 MiB, which
        // is reached at 262,144 values.
        for (std::uint64_t i = 0; i < 1000000; ++i)
            values.push_back(i * 3);
        QCOMPARE(values.size(), std::size_t(1000000));
        for (std::size_t i = 0; i < values.size(); i += 997)
            QCOMPARE(values[i], std::uint64_t(i * 3));
        QCOMPARE(*(values.end() - 1), std::uint64_t(999999 * 3));
    }

    void appendsRunsOfBytes()
    {
        MappedArray<char> text;
        std::string expected;
        for (int i = 0; i < 100000; ++i) {
            const std::string line = std::to_string(i) + "\r\n";
            // Runs are 3 to 7 bytes long ("0" to "99999" plus the line end), so they start at
            // uneven offsets.
            text.append(line.data(), line.size());
            expected += line;
        }
        QCOMPARE(std::string(text.data(), text.size()), expected);
        text.append("", 0);
        QCOMPARE(text.size(), expected.size());
    }

    void startsZeroedAndClearsToNothing()
    {
        MappedArray<std::uint32_t> table(5000);
        QCOMPARE(table.size(), std::size_t(5000));
        for (std::uint32_t value : table)
            QCOMPARE(value, 0u);
        table[4999] = 9;
        table.clear();
        QVERIFY(table.empty());
        // The pointer goes as well as the size, so the push_back below starts again from nothing.
        QCOMPARE(table.data(), nullptr);
        table.push_back(4);
        QCOMPARE(table[0], 4u);
    }

    void movesHandOverTheMemory()
    {
        MappedArray<int> a;
        a.push_back(1);
        a.push_back(2);
        const int* data = a.data();
        MappedArray<int> b(std::move(a));
        QVERIFY(a.empty());
        QCOMPARE(b.data(), data);
        MappedArray<int> c;
        // c holds an element first, so the assignment must drop it: the size below is 2, not 3.
        c.push_back(7);
        c = std::move(b);
        QCOMPARE(c.size(), std::size_t(2));
        QCOMPARE(c[1], 2);
        QVERIFY(b.empty());
    }
};

QTEST_GUILESS_MAIN(TestMappedArray)
#include "tst_MappedArray.moc"
