// Named ranges (@private, @bogon...) as --exclude and --only words, through
// the real binary: every block's first and last address and the ones just
// outside it, the names in a word file, and a name that names nothing.

#include "tests/support/CliProcess.h"
#include "tests/support/FixtureFolder.h"

#include <QTest>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

struct Range
{
    const char* name;
    std::vector<const char*> blocks;
};

// The names with their blocks, written out here as the help lists them.
const std::vector<Range> kRanges = {
    {"@this-network", {"0.0.0.0/8"}},
    {"@private", {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"}},
    {"@cgnat", {"100.64.0.0/10"}},
    {"@loopback", {"127.0.0.0/8"}},
    {"@link-local", {"169.254.0.0/16"}},
    {"@protocol", {"192.0.0.0/24"}},
    {"@documentation", {"192.0.2.0/24", "198.51.100.0/24", "203.0.113.0/24"}},
    {"@6to4-relay", {"192.88.99.0/24"}},
    {"@benchmark", {"198.18.0.0/15"}},
    {"@multicast", {"224.0.0.0/4"}},
    {"@reserved", {"240.0.0.0/4"}},
};

// First and last value of a block written A.B.C.D/N.
std::pair<uint64_t, uint64_t> span(const char* block)
{
    const QStringList parts = QString::fromLatin1(block).split(QLatin1Char('/'));
    uint64_t base = 0;
    for (const QString& number : parts[0].split(QLatin1Char('.')))
        base = base << 8 | number.toUInt();
    return {base, base + (uint64_t(1) << (32 - parts[1].toInt())) - 1};
}

QString dotted(uint64_t value)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24 & 255)
        .arg(value >> 16 & 255)
        .arg(value >> 8 & 255)
        .arg(value & 255);
}

// Every block's first and last address and its neighbours outside it, in
// the order of the table, each once.
std::vector<uint64_t> edgeValues()
{
    std::vector<uint64_t> values;
    for (const Range& range : kRanges) {
        for (const char* block : range.blocks) {
            const auto [first, last] = span(block);
            for (uint64_t value : {first - 1, first, last, last + 1}) {
                if (value <= UINT32_MAX && std::find(values.begin(), values.end(), value) == values.end())
                    values.push_back(value);
            }
        }
    }
    return values;
}

bool inBlocks(uint64_t value, const std::vector<const char*>& blocks)
{
    for (const char* block : blocks) {
        const auto [first, last] = span(block);
        if (value >= first && value <= last)
            return true;
    }
    return false;
}

std::vector<const char*> bogonBlocks()
{
    std::vector<const char*> all;
    for (const Range& range : kRanges)
        all.insert(all.end(), range.blocks.begin(), range.blocks.end());
    return all;
}

} // namespace

class TestCliRanges : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each name, as --only and as --exclude, over the edges of every block
    // (with one address written with leading zeros, read as decimal): --only
    // keeps exactly the addresses inside, --exclude exactly the others.
    void edgesOfEveryBlock_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("range"); // in kRanges; -1 @bogon, -2 @public
        for (int i = 0; i < int(kRanges.size()); ++i)
            QTest::newRow(kRanges[std::size_t(i)].name) << QString::fromLatin1(kRanges[std::size_t(i)].name) << i;
        QTest::newRow("@bogon") << QStringLiteral("@bogon") << -1;
        QTest::newRow("@public") << QStringLiteral("@public") << -2;
        QTest::newRow("letter case ignored") << QStringLiteral("@PriVate") << 1;
        QTest::newRow("@Public") << QStringLiteral("@Public") << -2;
    }
    void edgesOfEveryBlock()
    {
        QFETCH(QString, word);
        QFETCH(int, range);
        const std::vector<uint64_t> values = edgeValues();
        QByteArray text = "010.000.000.009 ";
        QStringList inside;
        QStringList outside;
        const std::vector<const char*> bogon = bogonBlocks();
        const auto contains = [&](uint64_t value) {
            if (range == -1)
                return inBlocks(value, bogon);
            if (range == -2)
                return !inBlocks(value, bogon);
            return inBlocks(value, kRanges[std::size_t(range)].blocks);
        };
        (contains(0x0a000009) ? inside : outside).append(QStringLiteral("010.000.000.009"));
        for (uint64_t value : values) {
            text += dotted(value).toLatin1() + " x ";
            (contains(value) ? inside : outside).append(dotted(value));
        }
        QVERIFY(!inside.isEmpty() && !outside.isEmpty());
        const CliResult only = runCli({QStringLiteral("text"), QStringLiteral("--only"), word}, text);
        QCOMPARE(only.errors(), QString());
        QCOMPARE(only.status, 0);
        QCOMPARE(only.lines(), inside);
        const CliResult excluded = runCli({QStringLiteral("text"), QStringLiteral("--exclude"), word}, text);
        QCOMPARE(excluded.status, 0);
        QCOMPARE(excluded.lines(), outside);
    }

    // Names in word files among other words, and a block word beside them.
    void namesInWordFiles()
    {
        const QString words =
            m_dir.write(QStringLiteral("words.db"), "*.9\r\n@loopback\r\n@Documentation\r\n8.0.0.0/8\r\n");
        const QString input =
            m_dir.write(QStringLiteral("input.log"), "127.0.0.1 1.1.1.9 203.0.113.5 8.8.8.8 203.0.114.5 10.0.0.1\n");
        const CliResult excluded = runCli({QStringLiteral("file"), input, QStringLiteral("--exclude-file"), words});
        QCOMPARE(excluded.errors(), QString());
        QCOMPARE(excluded.status, 0);
        QCOMPARE(excluded.lines(), (QStringList{QStringLiteral("203.0.114.5"), QStringLiteral("10.0.0.1")}));
        const CliResult only = runCli({QStringLiteral("file"), input, QStringLiteral("--only-file"), words});
        QCOMPARE(only.status, 0);
        QCOMPARE(only.lines(), (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("1.1.1.9"),
                                            QStringLiteral("203.0.113.5"), QStringLiteral("8.8.8.8")}));
    }

    // A word that starts with '@' but names nothing is refused, naming it;
    // '@' elsewhere in a word is an ordinary word.
    void unknownNameIsAUsageError_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("word");
        QTest::newRow("--exclude") << QStringLiteral("--exclude") << QStringLiteral("@privat");
        QTest::newRow("--only") << QStringLiteral("--only") << QStringLiteral("@10.0.0.0/8");
        QTest::newRow("bare @") << QStringLiteral("--exclude") << QStringLiteral("@");
    }
    void unknownNameIsAUsageError()
    {
        QFETCH(QString, option);
        QFETCH(QString, word);
        const CliResult run = runCli({QStringLiteral("text"), option, word}, "10.0.0.1\n");
        QVERIFY2(isUsageError(run), run.err.constData());
        QVERIFY(run.errors().contains(QStringLiteral("'%1'").arg(word)));
    }
    void unknownNameInAWordFile_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("--exclude-file") << QStringLiteral("--exclude-file");
        QTest::newRow("--only-file") << QStringLiteral("--only-file");
    }
    void unknownNameInAWordFile()
    {
        QFETCH(QString, option);
        const QString words = m_dir.write(QStringLiteral("bad.db"), "@private\r\n@lan\r\n");
        const CliResult run = runCli({QStringLiteral("text"), option, words}, "10.0.0.1\n");
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.errors().contains(words + QStringLiteral(":2: unknown range name '@lan'")), run.err.constData());
    }
    void atInsideAWordIsOrdinary()
    {
        const CliResult run =
            runCli({QStringLiteral("text"), QStringLiteral("--exclude"), QStringLiteral("a@private")}, "10.0.0.1\n");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines(), QStringList{QStringLiteral("10.0.0.1")});
    }

    // The help lists every name.
    void helpListsTheNames()
    {
        const CliResult run = runCli({QStringLiteral("--help")});
        QCOMPARE(run.status, 0);
        for (const char* name :
             {"@this-network", "@private", "@cgnat", "@loopback", "@link-local", "@protocol", "@documentation",
              "@6to4-relay", "@benchmark", "@multicast", "@reserved", "@bogon", "@public"})
            QVERIFY2(run.out.contains(name), name);
    }
};

QTEST_GUILESS_MAIN(TestCliRanges)
#include "tst_CliRanges.moc"
