// Reading a file as text: encodings, line breaks, the first NUL, failures; and
// the streaming file scan against the reference (LoadFromFile, lines joined
// with CR LF, PCRE2).

#include "FixtureFolder.h"
#include "ExtractIPs.h"
#include "ExtractIPsFromFile.h"
#include "ResultListHelpers.h"
#include "RunFlags.h"
#include "TextFileReader.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray Utf16(const QString& text, bool littleEndian, bool mark)
{
    QByteArray bytes;
    if (mark)
        bytes += littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        const char lo = char(c.unicode() & 0xFF);
        const char hi = char(c.unicode() >> 8);
        bytes += littleEndian ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
    }
    return bytes;
}

QStringList ReferenceScan(const QString& path)
{
    const LoadResult loaded = LoadFromFile(path);
    MemoryResultList list;
    if (!loaded.lines.isEmpty())
        ExtractIPsWithPcre2(QString(loaded.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")), list);
    return LinesOf(list);
}

QStringList FileScan(const QString& path)
{
    MemoryResultList list;
    ExtractIPsFromFile(path, list);
    return LinesOf(list);
}

} // namespace

class TestTextFileReader : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;


private slots:
    void init() { StopScan = false; }

    void scansFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char* name, const QByteArray& bytes, const char* expected) {
            QTest::newRow(name) << bytes << Addresses(expected);
        };
        row("empty file", QByteArray(), "");
        row("no address", QByteArray("just some text\r\nversion 1.2.3\n"), "");
        row("LF", QByteArray("1.2.3.4\n5.6.7.8"), "1.2.3.4 5.6.7.8");
        row("CR", QByteArray("1.2.3.4\r5.6.7.8\r"), "1.2.3.4 5.6.7.8");
        row("CR LF", QByteArray("1.2.3.4\r\n5.6.7.8\r\n"), "1.2.3.4 5.6.7.8");
        row("UTF-8 without mark", QByteArray("h\xC3\xA9llo 10.0.0.1 \xE2\x82\xAC 10.0.0.2"), "10.0.0.1 10.0.0.2");
        row("malformed UTF-8 without mark", QByteArray("\xC3""1.2.3.4 \xFF\xFE""5.6.7.8 \xE2\x82"), "1.2.3.4 5.6.7.8");
        row("UTF-8 mark", QByteArray("\xEF\xBB\xBF" "1.2.3.4 \xC3\xA9 5.6.7.8"), "1.2.3.4 5.6.7.8");
        row("UTF-8 mark, invalid byte at the end", QByteArray("\xEF\xBB\xBF" "1.2.3.4\n\xFF"), "");
        row("UTF-8 mark, invalid byte after a NUL", QByteArray("\xEF\xBB\xBF" "1.2.3.4\0\xC0\xAF", 12), "");
        row("UTF-8 mark, cut-off sequence", QByteArray("\xEF\xBB\xBF" "1.2.3.4 \xE2\x82"), "");
        row("UTF-8 mark, surrogate", QByteArray("\xEF\xBB\xBF" "1.2.3.4 \xED\xA0\x80"), "");
        row("UTF-16 LE with mark", Utf16(QStringLiteral("a 1.2.3.4\r\n\u00e9 5.6.7.8"), true, true), "1.2.3.4 5.6.7.8");
        row("UTF-16 BE with mark", Utf16(QStringLiteral("1.2.3.4 5.6.7.8"), false, true), "1.2.3.4 5.6.7.8");
        row("UTF-16 odd last byte dropped", Utf16(QStringLiteral("1.2.3.4"), true, true) + '9', "1.2.3.4");
        row("UTF-16 without mark ends after a character", Utf16(QStringLiteral("1.2.3.4"), true, false), "");
        row("UTF-16 NUL unit ends the text",
            Utf16(QStringLiteral("1.2.3.4") + QChar(0) + QStringLiteral("5.6.7.8"), true, true), "1.2.3.4");
        row("zero byte ends the text", QByteArray("1.2.3.4 \0 5.6.7.8", 17), "1.2.3.4");
        row("binary with zero byte first", QByteArray("\x7F" "ELF\0 1.2.3.4", 12), "");
        row("address cut by the zero byte", QByteArray("1.2.3.4\0" "5", 9), "1.2.3.4");
    }
    void scansFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        const QString path = m_dir.Write(QStringLiteral("case.txt"), bytes);
        QCOMPARE(FileScan(path), expected);
        QCOMPARE(ReferenceScan(path), expected);
    }

    void splitsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("final break gives no empty line") << QStringLiteral("a\r\n") << QStringList{QStringLiteral("a")};
        QTest::newRow("CR LF is one break") << QStringLiteral("a\r\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("LF CR is two breaks")
            << QStringLiteral("a\n\rb") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("blank lines kept")
            << QStringLiteral("\n\nx") << QStringList{QString(), QString(), QStringLiteral("x")};
        QTest::newRow("NUL ends the text")
            << QStringLiteral("a\nb") + QChar(0) + QStringLiteral("c\nd") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    }
    void splitsLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitTextLines(text), lines);
    }

    void loadFromFileDecodesMarks()
    {
        const QString path = m_dir.Write(QStringLiteral("words.db"), Utf16(QStringLiteral("\u00e9t\u00e9\r\n*.1"), true, true));
        const LoadResult result = LoadFromFile(path);
        QVERIFY(result.Ok());
        QCOMPARE(result.lines, (QStringList{QStringLiteral("\u00e9t\u00e9"), QStringLiteral("*.1")}));
    }

    void loadFromFileNamesFileAndReason()
    {
        const QString missing = m_dir.filePath(QStringLiteral("no such list.txt"));
        const LoadResult result = LoadFromFile(missing);
        QVERIFY(!result.Ok());
        QVERIFY(result.lines.isEmpty());
        QVERIFY2(result.error.contains(missing), qPrintable(result.error));
        QVERIFY2(result.error.contains(QStringLiteral("No such file")), qPrintable(result.error));
        QVERIFY(!LoadFromFile(m_dir.path()).Ok());
    }

    void pathsThatAreNoReadableFileYieldNothing()
    {
        QCOMPARE(FileScan(m_dir.path()), QStringList());
        QCOMPARE(FileScan(m_dir.filePath(QStringLiteral("missing.txt"))), QStringList());
        QCOMPARE(FileScan(QString()), QStringList());

        // A pipe with no writer must not hold the run.
        const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(FileScan(fifo), QStringList());

        // A dangling link is no file; a link to a file is scanned.
        const QString target = m_dir.Write(QStringLiteral("target.txt"), "8.8.8.8");
        QVERIFY(QFile::link(target, m_dir.filePath(QStringLiteral("good-link"))));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gone")), m_dir.filePath(QStringLiteral("bad-link"))));
        QCOMPARE(FileScan(m_dir.filePath(QStringLiteral("good-link"))), Addresses("8.8.8.8"));
        QCOMPARE(FileScan(m_dir.filePath(QStringLiteral("bad-link"))), QStringList());
    }

    void unreadableFileYieldsNothing()
    {
        if (::geteuid() == 0)
            QSKIP("root reads files whatever their permissions say");
        const QString path = m_dir.Write(QStringLiteral("locked.txt"), "1.2.3.4");
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        QCOMPARE(FileScan(path), QStringList());
    }

    void pathWithSpacesAndNonAsciiCharacters()
    {
        const QString path = m_dir.Write(QStringLiteral("r\u00e9sum\u00e9 \u65e5\u672c 1.txt"), "see 172.16.0.1");
        QCOMPARE(FileScan(path), Addresses("172.16.0.1"));
    }

    void matchAcrossReadPiecesIsFound_data()
    {
        QTest::addColumn<int>("offset");
        for (int offset : {-15, -8, -4, -1, 0})
            QTest::addRow("address starts %d bytes before a piece ends", -offset) << offset;
    }
    void matchAcrossReadPiecesIsFound()
    {
        QFETCH(int, offset);
        for (const QByteArray& mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
            const int piece = 1 << 20;
            QByteArray bytes = mark + QByteArray(piece - mark.size() + offset, 'x');
            bytes += "123.231.132.213x";
            const QString path = m_dir.Write(QStringLiteral("boundary.txt"), bytes);
            QCOMPARE(FileScan(path), Addresses("123.231.132.213"));
        }
        QByteArray utf16 = Utf16(QString(piece16() + offset, QLatin1Char('x')) + QStringLiteral("123.231.132.213"), true, true);
        QCOMPARE(FileScan(m_dir.Write(QStringLiteral("boundary16.txt"), utf16)), Addresses("123.231.132.213"));
    }

    void randomFilesMatchTheReference()
    {
        QRandomGenerator rng(1215);
        const QList<QByteArray> pieces = {"1", "2", "5", "0", "9", "25", "255", ".", ".", ".", " ", "\r", "\n",
                                          "\r\n", "\xC3\xA9", "\xFF", "\x80", "\xE2\x82", QByteArray(1, '\0'), "x"};
        const QList<QByteArray> marks = {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"),
                                         QByteArray("\xFE\xFF")};
        for (int i = 0; i < 3000; ++i) {
            QByteArray bytes = marks[rng.bounded(int(marks.size()))];
            const int count = int(rng.bounded(80));
            for (int k = 0; k < count; ++k) {
                const QByteArray& p = pieces[rng.bounded(int(pieces.size()))];
                // Keep zero bytes rare so that most texts run on after them.
                if (p.startsWith('\0') && rng.bounded(6) != 0)
                    continue;
                bytes += p;
            }
            const QString path = m_dir.Write(QStringLiteral("random.txt"), bytes);
            const QStringList reference = ReferenceScan(path);
            if (FileScan(path) != reference)
                QFAIL(qPrintable(QStringLiteral("differs from the reference: %1").arg(QString::fromLatin1(bytes.toHex(' ')))));
        }
    }

private:
    static int piece16() { return 1 << 20; }
};

QTEST_GUILESS_MAIN(TestTextFileReader)
#include "tst_TextFileReader.moc"
