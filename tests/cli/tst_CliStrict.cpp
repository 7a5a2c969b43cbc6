// --strict through the real binary: the boundary rule on a table of cases,
// and on long random texts against a slow reference (a regular-expression
// scan, then the rule) for every way a text is read: a file in 1 MiB pieces,
// standard input as it arrives, compressed files (-z), a folder's readers and
// a big file scanned in parts on several threads.

#include "tests/support/CliProcess.h"
#include "tests/support/CliReadWays.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/StrictReference.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

// What the front end prints for matches: each address once, first-found order.
// Random text dense with addresses and what may stand beside them.
QByteArray randomText(QRandomGenerator& rng, qsizetype size)
{
    static const char* const tokens[] = {".", ".", "..", " ", "\n", "a", "Z",        "_",  "-",
                                         ":", "/", "(",  ")", ",",  "v", "\xC3\xA4", ".5", "7"};
    QByteArray text;
    text.reserve(size + 32);
    while (text.size() < size) {
        if (rng.bounded(2) == 0) {
            const int parts = rng.bounded(10) == 0 ? 5 : 4;
            for (int p = 0; p < parts; ++p) {
                if (p > 0)
                    text += '.';
                text += QByteArray::number(rng.bounded(10) == 0 ? rng.bounded(1000) : rng.bounded(256));
            }
        } else {
            text += tokens[rng.bounded(int(std::size(tokens)))];
        }
    }
    return text;
}

// Random text of whole MiB with an address planted at each MiB border: it
// ends up to two bytes before or after the border, with a byte before it and
// bytes after it that decide its fate, so the reader's pieces split what
// strict must look at. Every other border has the hardest case: the address
// ends one byte before it, on a dot that the next piece decides about.
QByteArray borderText(QRandomGenerator& rng, int mebibytes)
{
    constexpr qsizetype kMiB = qsizetype(1) << 20;
    static const char* const before[] = {" ", "a", "-", "_", "(", "."};
    static const char* const after[] = {".5", ".", "a", " ", ".x", "_", ":80", "..", "5"};
    QByteArray text;
    for (int k = 1; k <= mebibytes; ++k) {
        const QByteArray address =
            "100." + QByteArray::number(k) + '.' + QByteArray::number(rng.bounded(256)) + (k % 4 < 2 ? ".255" : ".7");
        const QByteArray prefix = before[rng.bounded(int(std::size(before)))];
        const bool hard = k % 2 == 1;
        const qsizetype end = k * kMiB + (hard ? -1 : rng.bounded(5) - 2); // where the address ends
        const QByteArray suffix = hard ? (k % 4 == 1 ? ".5" : ". ") : after[rng.bounded(int(std::size(after)))];
        const qsizetype fill = end - address.size() - prefix.size() - text.size();
        text += randomText(rng, fill).left(fill - 1) + ' ';
        text += prefix + address + suffix;
    }
    return text + randomText(rng, 4096);
}

} // namespace

class TestCliStrict : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void boundaryRule_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("strict");
        QTest::addColumn<QStringList>("plain"); // as without --strict
        QTest::newRow("version") << QByteArray("v1.2.3.4") << QStringList() << splitWords("1.2.3.4");
        QTest::newRow("five numbers") << QByteArray("1.2.3.4.5") << QStringList() << splitWords("1.2.3.4");
        QTest::newRow("OID") << QByteArray("1.3.6.1.4.1.311") << QStringList() << splitWords("1.3.6.1");
        QTest::newRow("long numbers") << QByteArray("710.65.0.456") << QStringList() << splitWords("10.65.0.45");
        QTest::newRow("999") << QByteArray("999.1.1.1") << QStringList() << splitWords("99.1.1.1");
        QTest::newRow("long last") << QByteArray("1.2.3.45678") << QStringList() << splitWords("1.2.3.45");
        QTest::newRow("letters around") << QByteArray("a1.2.3.4b") << QStringList() << splitWords("1.2.3.4");
        QTest::newRow("underscore") << QByteArray("ip_1.2.3.4") << QStringList() << splitWords("1.2.3.4");
        QTest::newRow("end of a sentence") << QByteArray("1.2.3.4.") << splitWords("1.2.3.4") << splitWords("1.2.3.4");
        QTest::newRow("brackets") << QByteArray("(1.2.3.4)") << splitWords("1.2.3.4") << splitWords("1.2.3.4");
        QTest::newRow("port") << QByteArray("1.2.3.4:8080") << splitWords("1.2.3.4") << splitWords("1.2.3.4");
        QTest::newRow("prefix") << QByteArray("1.2.3.4/24") << splitWords("1.2.3.4") << splitWords("1.2.3.4");
        QTest::newRow("host-") << QByteArray("host-1.2.3.4") << splitWords("1.2.3.4") << splitWords("1.2.3.4");
        QTest::newRow("quotes") << QByteArray("\"1.2.3.4\"") << splitWords("1.2.3.4") << splitWords("1.2.3.4");
        QTest::newRow("ip=,") << QByteArray("ip=1.2.3.4,") << splitWords("1.2.3.4") << splitWords("1.2.3.4");
        QTest::newRow("two dots between")
            << QByteArray("1.2.3.4..5.6.7.8") << splitWords("1.2.3.4 5.6.7.8") << splitWords("1.2.3.4 5.6.7.8");
        // Beyond the table.
        QTest::newRow("dot then letter") << QByteArray("1.2.3.4.com") << splitWords("1.2.3.4") << splitWords("1.2.3.4");
        QTest::newRow("dot first") << QByteArray(".1.2.3.4") << splitWords("1.2.3.4") << splitWords("1.2.3.4");
        QTest::newRow("non-ASCII letters") << QByteArray("\xC3\xA4"
                                                         "1.2.3.4\xC3\xA4")
                                           << splitWords("1.2.3.4") << splitWords("1.2.3.4");
        QTest::newRow("the rest of a dropped match is searched")
            << QByteArray("1.2.3.4.5.6.7.8 9.9.9.9") << splitWords("9.9.9.9") << splitWords("1.2.3.4 5.6.7.8 9.9.9.9");
        QTest::newRow("line ends") << QByteArray("1.2.3.4\r\n5.6.7.8") << splitWords("1.2.3.4 5.6.7.8")
                                   << splitWords("1.2.3.4 5.6.7.8");
    }
    void boundaryRule()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, strict);
        QFETCH(QStringList, plain);
        const QString file = m_dir.write(QStringLiteral("case.txt"), text);
        for (const QStringList& command :
             {QStringList{QStringLiteral("text")}, QStringList{QStringLiteral("file"), file},
              QStringList{QStringLiteral("text"), QStringLiteral("--count")}}) {
            const QByteArray input = command.first() == QStringLiteral("text") ? text : QByteArray();
            const CliResult strictRun = runCli(command + QStringList{QStringLiteral("--strict")}, input);
            QCOMPARE(strictRun.status, strict.isEmpty() ? 1 : 0);
            QStringList lines = strictRun.lines();
            if (command.contains(QStringLiteral("--count")))
                lines.replaceInStrings(QStringLiteral("\t1"), QString());
            QCOMPARE(lines, strict);
            const CliResult plainRun = runCli(command, input);
            QCOMPARE(plainRun.status, 0);
            if (!command.contains(QStringLiteral("--count")))
                QCOMPARE(plainRun.lines(), plain);
        }
    }

    // Random texts of a few MiB: every 1 MiB border of the file reader (and
    // the pieces a pipe delivers) falls somewhere in them.
    void randomTextsMatchTheReference_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("standard input") << QStringLiteral("stdin");
        QTest::newRow("gzip with -z") << QStringLiteral("gzip");
        QTest::newRow("zstd with -z") << QStringLiteral("zstd");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void randomTextsMatchTheReference()
    {
        QFETCH(QString, way);
        for (quint32 seed = 1; seed <= 3; ++seed) {
            QRandomGenerator rng(seed * 7919 + quint32(way.size()));
            const QByteArray text = borderText(rng, 4);
            const QStringList expected = firstFound(strictReference(text));
            QVERIFY(expected.size() > 1000);
            const CliResult run = runCliReading(way, text, {QStringLiteral("--strict")}, m_dir);
            QCOMPARE(run.errors(), QString());
            QCOMPARE(run.status, 0);
            QVERIFY2(run.lines() == expected, qPrintable(QStringLiteral("seed %1").arg(seed)));
        }
    }

    // A file big enough to be scanned in parts on several threads: each part
    // starts just after a byte that holds no address, which strict must still
    // see (a letter there drops the part's first match).
    void bigFileInPartsMatchesTheReference()
    {
        constexpr qsizetype kMiB = qsizetype(1) << 20;
        QByteArray text;
        text.reserve(34 * kMiB);
        QRandomGenerator rng(4242);
        int planted = 0;
        while (text.size() < 34 * kMiB) {
            // Dense random text around every MiB border, filler elsewhere.
            const qsizetype border = (text.size() / kMiB + 1) * kMiB;
            const qsizetype before = border - 1024 - text.size();
            if (before > 0)
                text += QByteArray(before, 'x').replace(qsizetype(0), 1, " ");
            const qsizetype at = text.size();
            text += randomText(rng, 900);
            // A match right at the border, after a letter or a blank.
            text += QByteArray(border - 1 - text.size() > 0 ? border - 1 - text.size() : 0, ' ');
            if (text.size() == border - 1) {
                text += (planted % 2 ? "a" : " ");
                text += "11.22.33." + QByteArray::number(planted++) + " ";
            }
            text += randomText(rng, 900);
            QVERIFY(text.size() > at);
        }
        QVERIFY(planted > 30);
        const QStringList expected = firstFound(strictReference(text));
        const CliResult run =
            runCli({QStringLiteral("file"), m_dir.write(QStringLiteral("big.log"), text), QStringLiteral("--strict")});
        QCOMPARE(run.status, 0);
        QVERIFY(run.lines() == expected);
        QVERIFY(expected.contains(QStringLiteral("11.22.33.0")) && !expected.contains(QStringLiteral("11.22.33.1")));
    }

    void helpTellsOfStrict()
    {
        const CliResult run = runCli({QStringLiteral("--help")});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("--strict"));
    }
};

QTEST_GUILESS_MAIN(TestCliStrict)
#include "tst_CliStrict.moc"
