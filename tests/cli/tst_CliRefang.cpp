// --refang through the real binary: a table of defanged forms with and
// without --strict, --canonical, the words and --count; and long random texts
// against a slow reference (the separators replaced with a regular
// expression, then the address pattern searched, the boundary rule looking
// at the text as written) for every way a text is read, with separators
// astride the reader's 1 MiB pieces and the parts of a big file.

#include "tests/support/CliProcess.h"
#include "tests/support/CliReadWays.h"
#include "tests/support/Compress.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/StrictReference.h"
#include "tests/support/TestHttpServer.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

// What the front end prints for matches: each address once, first-found order.
const char* const kDots[] = {".", "[.]", "(.)", "{.}", "[dot]", "(Dot)", "{DOT}", "\\."};

// An address (sometimes five numbers or one too big) with each dot written
// one of the ways --refang reads.
QByteArray defangedAddress(QRandomGenerator& rng)
{
    const int parts = rng.bounded(10) == 0 ? 5 : 4;
    QByteArray address;
    for (int p = 0; p < parts; ++p) {
        if (p > 0)
            address += kDots[rng.bounded(int(std::size(kDots)))];
        address += QByteArray::number(rng.bounded(10) == 0 ? rng.bounded(1000) : rng.bounded(256));
    }
    return address;
}

// Random text dense with defanged addresses, separators cut short and what
// may stand beside an address.
QByteArray randomText(QRandomGenerator& rng, qsizetype size)
{
    static const char* const tokens[] = {".", " ",  "\n", "a",   "_",    "-",  ":",   "(", ")",        "[",    "]",
                                         "{", "\\", "[d", "(do", "{dot", "[.", "dot", "v", "\xC3\xA4", "[.]5", "7"};
    QByteArray text;
    text.reserve(size + 64);
    while (text.size() < size) {
        if (rng.bounded(2) == 0)
            text += defangedAddress(rng);
        else
            text += tokens[rng.bounded(int(std::size(tokens)))];
    }
    return text;
}

// Text of about `size` bytes with a defanged address planted across every
// multiple of `step`: the border falls inside one of its separators or just
// beside it, so a piece or a part ends in the middle of what must be read as
// one address. Random text fills up to `dense` bytes before each address,
// letters and a blank the rest. At multiples of `split` the border always
// falls just after the '(' of its (dot).
QByteArray borderText(QRandomGenerator& rng, qsizetype size, qsizetype step, qsizetype dense, qsizetype split = 0)
{
    static const char* const before[] = {" ", "a", "(", ".", "-"};
    QByteArray text;
    text.reserve(size + 4096);
    for (qsizetype border = step; border < size; border += step) {
        const QByteArray address = "100(dot)" + QByteArray::number(border / step % 256) + "[.]"
                                   + QByteArray::number(rng.bounded(256)) + "\\."
                                   + QByteArray::number(rng.bounded(256));
        const qsizetype into =
            split > 0 && border % split == 0 ? 4 : qsizetype(rng.bounded(int(address.size()) + 3)) - 1;
        const qsizetype gap = border - into - 1 - text.size(); // up to the byte before the address
        const qsizetype random = qMin(gap, dense);
        text += QByteArray(gap - random, 'x');
        if (gap > random)
            text.back() = ' ';
        text += randomText(rng, random).left(random);
        text += before[rng.bounded(int(std::size(before)))];
        text += address;
    }
    return text + randomText(rng, 4096);
}

} // namespace

class TestCliRefang : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void table_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        const QStringList none;
        const QStringList strict{QStringLiteral("--strict")};
        QTest::newRow("[.]") << QByteArray("1[.]2[.]3[.]4") << none << splitWords("1.2.3.4");
        QTest::newRow("(.)") << QByteArray("1(.)2(.)3(.)4") << none << splitWords("1.2.3.4");
        QTest::newRow("{.}") << QByteArray("1{.}2{.}3{.}4") << none << splitWords("1.2.3.4");
        QTest::newRow("[dot]") << QByteArray("1[dot]2[dot]3[dot]4") << none << splitWords("1.2.3.4");
        QTest::newRow("(dot)") << QByteArray("1(dot)2(dot)3(dot)4") << none << splitWords("1.2.3.4");
        QTest::newRow("{dot}") << QByteArray("1{dot}2{dot}3{dot}4") << none << splitWords("1.2.3.4");
        QTest::newRow("dot in any case") << QByteArray("1[DOT]2(Dot)3{dOt}4") << none << splitWords("1.2.3.4");
        QTest::newRow("backslash") << QByteArray("1\\.2\\.3\\.4") << none << splitWords("1.2.3.4");
        QTest::newRow("one separator") << QByteArray("1.2.3[.]4") << none << splitWords("1.2.3.4");
        QTest::newRow("mixed") << QByteArray("10(dot)0{.}0\\.1 and 192[.]168.1[dot]1") << none
                               << splitWords("10.0.0.1 192.168.1.1");
        QTest::newRow("plain addresses stay")
            << QByteArray("8.8.8.8 1[.]1[.]1[.]1") << none << splitWords("8.8.8.8 1.1.1.1");
        QTest::newRow("in a defanged URL") << QByteArray("hxxp://1[.]2[.]3[.]4/x") << none << splitWords("1.2.3.4");
        // The rewritten text is scanned as any other.
        QTest::newRow("five numbers") << QByteArray("1[.]2[.]3[.]4[.]5") << none << splitWords("1.2.3.4");
        QTest::newRow("long numbers") << QByteArray("710[.]65[.]0[.]456") << none << splitWords("10.65.0.45");
        QTest::newRow("then a plain address") << QByteArray("1.2.3.4[.]5.6.7.8") << none << splitWords("1.2.3.4 5.6.7.8");
        // Near misses are no separators.
        QTest::newRow("mismatched brackets") << QByteArray("1[.)2(.]3{.]4") << none << QStringList();
        QTest::newRow("blanks inside") << QByteArray("1[ . ]2[ . ]3[ . ]4") << none << QStringList();
        QTest::newRow("two dots") << QByteArray("1[..]2[..]3[..]4") << none << QStringList();
        QTest::newRow("dots") << QByteArray("1[dots]2[dots]3[dots]4") << none << QStringList();
        QTest::newRow("a separator alone") << QByteArray("[.] (dot) \\. [") << none << QStringList();
        QTest::newRow("open bracket first") << QByteArray("1[[.]2[.]3[.]4") << none << QStringList();
        QTest::newRow("backslash twice") << QByteArray("9\\\\.1.2.3.4") << none << splitWords("1.2.3.4");
        // --strict looks at the text as written around the defanged form.
        QTest::newRow("strict: alone") << QByteArray("(1[.]2[.]3[.]4) ip=5(dot)6(dot)7(dot)8,") << strict
                                       << splitWords("1.2.3.4 5.6.7.8");
        QTest::newRow("strict: letter before") << QByteArray("a1[.]2[.]3[.]4") << strict << QStringList();
        QTest::newRow("strict: digit after") << QByteArray("1[.]2[.]3[.]45678") << strict << QStringList();
        QTest::newRow("strict: five plain numbers") << QByteArray("1[.]2[.]3.4.5") << strict << QStringList();
        QTest::newRow("strict: a separator beside is no dot")
            << QByteArray("1.2.3.4[.]5.6.7.8 1[.]2[.]3[.]4[.]5") << strict << splitWords("1.2.3.4 5.6.7.8");
        QTest::newRow("strict: end of a sentence")
            << QByteArray("1[.]2[.]3[.]4. 9\\.9\\.9\\.9[.]") << strict << splitWords("1.2.3.4 9.9.9.9");
        // The words test the form with plain dots; --canonical and --count take it as any other.
        QTest::newRow("exclude") << QByteArray("1[.]2[.]3[.]4 10(.)0(.)0(.)1")
                                 << QStringList{QStringLiteral("--exclude"), QStringLiteral("1.2.3.*")}
                                 << splitWords("10.0.0.1");
        QTest::newRow("only block") << QByteArray("1[.]2[.]3[.]4 10(.)0(.)0(.)1")
                                    << QStringList{QStringLiteral("--only"), QStringLiteral("10.0.0.0/8")}
                                    << splitWords("10.0.0.1");
        QTest::newRow("canonical") << QByteArray("010[.]000[dot]000\\.001 10.0.0.1")
                                   << QStringList{QStringLiteral("--canonical")} << splitWords("10.0.0.1");
        QTest::newRow("count") << QByteArray("1[.]2[.]3[.]4 1.2.3.4 1(dot)2{dot}3\\.4 5[.]6[.]7[.]8")
                               << QStringList{QStringLiteral("--count")}
                               << QStringList{QStringLiteral("1.2.3.4\t3"), QStringLiteral("5.6.7.8\t1")};
    }
    void table()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        const QString file = m_dir.write(QStringLiteral("case.txt"), text);
        const QString gzip = m_dir.write(QStringLiteral("case.txt.gz"), compressed(Compression::Gzip, text));
        // UTF-16 with its mark: each code unit becomes one byte before the rewriting.
        QByteArray wide("\xFF\xFE");
        for (char c : text)
            wide += QByteArray(1, c) + '\0';
        const QString utf16 = m_dir.write(QStringLiteral("case16.txt"), wide);
        QDir(m_dir.path()).mkpath(QStringLiteral("case-tree"));
        m_dir.write(QStringLiteral("case-tree/a.log"), text);
        const QStringList refang{QStringLiteral("--refang")};
        for (const QStringList& command :
             {QStringList{QStringLiteral("text")}, QStringList{QStringLiteral("file"), file},
              QStringList{QStringLiteral("file"), QStringLiteral("-z"), gzip},
              QStringList{QStringLiteral("file"), utf16},
              QStringList{QStringLiteral("folder"), m_dir.path() + QStringLiteral("/case-tree")}}) {
            const QByteArray input = command.first() == QStringLiteral("text") ? text : QByteArray();
            const CliResult run = runCli(command + options + refang, input);
            QCOMPARE(run.status, lines.isEmpty() ? 1 : 0);
            QCOMPARE(run.errors(), QString());
            QCOMPARE(run.lines(), lines);
        }
        // Without --refang a separator is text like any other.
        const bool strict = options == QStringList{QStringLiteral("--strict")};
        if (options.isEmpty() || strict) {
            const CliResult plain = runCli(QStringList{QStringLiteral("text")} + options, text);
            const QStringList plainLines = firstFound(strictReference(text, strict));
            QCOMPARE(plain.status, plainLines.isEmpty() ? 1 : 0); // 1: nothing listed
            QCOMPARE(plain.lines(), plainLines);
        }
    }

    // Random texts of a few MiB with an address across every 1 MiB border of
    // the file reader (and the pieces a pipe delivers), read every way.
    void randomTextsMatchTheReference_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("strict");
        for (bool strict : {false, true}) {
            const char* suffix = strict ? " --strict" : "";
            QTest::addRow("file%s", suffix) << QStringLiteral("file") << strict;
            QTest::addRow("standard input%s", suffix) << QStringLiteral("stdin") << strict;
            QTest::addRow("gzip with -z%s", suffix) << QStringLiteral("gzip") << strict;
            QTest::addRow("zstd with -z%s", suffix) << QStringLiteral("zstd") << strict;
            QTest::addRow("folder%s", suffix) << QStringLiteral("folder") << strict;
        }
    }
    void randomTextsMatchTheReference()
    {
        QFETCH(QString, way);
        QFETCH(bool, strict);
        constexpr qsizetype kMiB = qsizetype(1) << 20;
        for (quint32 seed = 1; seed <= 2; ++seed) {
            QRandomGenerator rng(seed * 7919 + quint32(way.size()) + (strict ? 1000 : 0));
            // Every 32 KiB: the file reader's pieces are 128 KiB, a decompressed file's 1 MiB.
            const QByteArray text = borderText(rng, 4 * kMiB, 32 * 1024, 32 * 1024);
            const QStringList expected = firstFound(refangReference(text, strict));
            QVERIFY(expected.size() > 1000);
            QStringList options{QStringLiteral("--refang")};
            if (strict)
                options.append(QStringLiteral("--strict"));
            const CliResult run = runCliReading(way, text, options, m_dir);
            QCOMPARE(run.errors(), QString());
            QCOMPARE(run.status, 0);
            QVERIFY2(run.lines() == expected, qPrintable(QStringLiteral("seed %1").arg(seed)));
        }
    }

    // A file big enough to be scanned in parts on several threads (8 MiB
    // each), with an address across every 128 KiB, so across each part's
    // nominal border, where it falls inside a separator: a part must not
    // begin there.
    void bigFileInPartsMatchesTheReference()
    {
        constexpr qsizetype kMiB = qsizetype(1) << 20;
        QRandomGenerator rng(4243);
        const QByteArray text = borderText(rng, 34 * kMiB, 128 * 1024, 2048, 8 * kMiB);
        const QString file = m_dir.write(QStringLiteral("big.log"), text);
        for (bool strict : {false, true}) {
            const QStringList expected = firstFound(refangReference(text, strict));
            QVERIFY(expected.size() > 1000);
            QStringList args{QStringLiteral("file"), file, QStringLiteral("--refang")};
            if (strict)
                args.append(QStringLiteral("--strict"));
            const CliResult run = runCli(args);
            QCOMPARE(run.status, 0);
            QVERIFY(run.lines() == expected);
        }
    }

    // A page of a URL list is read the same way.
    void urlPage()
    {
        TestHttpServer server;
        server.route("/page", TestHttpServer::page("bad hosts: 198[.]51[.]100[.]7, 203(dot)0(dot)113(dot)9"));
        const QString list = m_dir.write(QStringLiteral("urls.txt"),
                                         "http://127.0.0.1:" + QByteArray::number(server.port()) + "/page\n");
        const CliResult run = runCli({QStringLiteral("urls"), list, QStringLiteral("--refang")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines(), splitWords("198.51.100.7 203.0.113.9"));
    }

    void helpTellsOfRefang()
    {
        const CliResult run = runCli({QStringLiteral("--help")});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("--refang"));
    }
};

QTEST_GUILESS_MAIN(TestCliRefang)
#include "tst_CliRefang.moc"
