// --canonical through the real binary: addresses printed without leading
// zeros, the forms of one value counted as one address where its first form
// was found, the words testing that form; and long random texts with leading
// zeros against a slow reference, read in 1 MiB pieces, compressed and from
// a folder.

#include "tests/support/CliProcess.h"
#include "tests/support/CliReadWays.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/StrictReference.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

// Addresses with and without leading zeros (few values, so forms repeat), among separators.
QByteArray zeroText(QRandomGenerator& rng, qsizetype size)
{
    // A letter, a hyphen or a dot here touches the address on both sides, and a single "." joins
    // two addresses into one run of eight dotted numbers.
    static const char* const separators[] = {" ", "\n", "a", ".", "..", "-", ","};
    QByteArray text;
    // The last round can overshoot size by at most 17 bytes: 15 for the longest address and 2 for
    // "..".
    text.reserve(size + 32);
    while (text.size() < size) {
        for (int p = 0; p < 4; ++p) {
            if (p > 0)
                text += '.';
            // The bound is exclusive: the first number is 0 to 255, the others 0 to 11.
            const int number = rng.bounded(p == 0 ? 256 : 12);
            // A width of 0 to 3 pads but does not cut: 7 at width 3 becomes 007, while 12 at width
            // 1 stays 12.
            const int width = rng.bounded(4);
            text += QByteArray::number(number).rightJustified(width, '0');
        }
        text += separators[rng.bounded(int(std::size(separators)))];
    }
    return text;
}

} // namespace

class TestCliCanonical : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;

private slots:
    // If this check fails, Qt Test runs none of the test functions, so they can rely on the
    // folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void table_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        const QByteArray zeros = "1.1.1.1 010.000.000.001 8.8.8.8 10.0.0.1 001.001.001.001 000.000.000.000 "
                                 "255.255.255.255 010.0.0.1\n";
        QTest::newRow("leading zeros go")
            << zeros << QStringList() << splitWords("1.1.1.1 10.0.0.1 8.8.8.8 0.0.0.0 255.255.255.255");
        QTest::newRow("forms counted as one")
            << zeros << QStringList{QStringLiteral("--count")}
            << QStringList{QStringLiteral("1.1.1.1\t2"), QStringLiteral("10.0.0.1\t3"), QStringLiteral("8.8.8.8\t1"),
                           QStringLiteral("0.0.0.0\t1"), QStringLiteral("255.255.255.255\t1")};
        // Read as octal, 010 would be 8 and the line would be 8.0.0.8.
        QTest::newRow("decimal, not octal") << QByteArray("010.0.0.010\n") << QStringList() << splitWords("10.0.0.10");
        QTest::newRow("words test the printed form")
            << zeros << QStringList{QStringLiteral("--exclude"), QStringLiteral("10.0.0.1")}
            << splitWords("1.1.1.1 8.8.8.8 0.0.0.0 255.255.255.255");
        QTest::newRow("a block word") << zeros << QStringList{QStringLiteral("--only"), QStringLiteral("@private")}
                                      << splitWords("10.0.0.1");
        // The letter directly before the number rules out the first and third address, while
        // blanks and parentheses are accepted as borders.
        QTest::newRow("strict reads the text as written")
            << QByteArray("a010.0.0.1 010.0.0.2 v1.002.3.4 (001.002.003.004)\n")
            << QStringList{QStringLiteral("--strict")} << splitWords("10.0.0.2 1.2.3.4");
    }
    void table()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        const QString file = m_dir.write(QStringLiteral("case.txt"), text);
        const CliResult run =
            runCli(QStringList{QStringLiteral("file"), file, QStringLiteral("--canonical")} + options);
        // Compared before the status, so that a failing run shows its message and not just a
        // number.
        QCOMPARE(run.errors(), QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines(), lines);
        // The same bytes through standard input must give the same list as the file.
        const CliResult typed =
            runCli(QStringList{QStringLiteral("text"), QStringLiteral("--canonical")} + options, text);
        QCOMPARE(typed.lines(), lines);
    }

    // Without the option the forms stay apart, as they always were.
    void withoutTheOptionNothingChanges()
    {
        const CliResult run = runCli({QStringLiteral("text")}, "010.000.000.001 10.0.0.1\n");
        QCOMPARE(run.lines(), splitWords("010.000.000.001 10.0.0.1"));
    }

    void randomTextsMatchTheReference_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("gzip with -z") << QStringLiteral("gzip");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("standard input, strict") << QStringLiteral("stdin");
    }
    void randomTextsMatchTheReference()
    {
        QFETCH(QString, way);
        // The seed is fixed, so a failure can be repeated. It depends on the length of the name:
        // "file" and "gzip" both give 81 and so read the same text.
        QRandomGenerator rng(77 + quint32(way.size()));
        // Slightly over 3 MiB, so the text spans several 1 MiB pieces.
        const QByteArray text = zeroText(rng, (qsizetype(3) << 20) + rng.bounded(4096));
        const bool strict = way == QStringLiteral("stdin");
        const QStringList expected = firstFound(canonicalReference(strictReference(text, strict)));
        // Guards against a comparison of two nearly empty lists that proves little.
        QVERIFY(expected.size() > 1000);
        QStringList options{QStringLiteral("--canonical")};
        if (strict)
            options.prepend(QStringLiteral("--strict"));
        const CliResult run = runCliReading(way, text, options, m_dir);
        QCOMPARE(run.errors(), QString());
        QCOMPARE(run.status, 0);
        QVERIFY(run.lines() == expected);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCliCanonical)
#include "tst_CliCanonical.moc"
