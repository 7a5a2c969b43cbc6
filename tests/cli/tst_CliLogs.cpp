// The front end for log work, through the real binary: help and version,
// usage errors, several inputs and standard input, --count, --only, network
// blocks, compressed logs, and the bad input that must stay a bounded run.

#include "tests/support/CliProcess.h"
#include "tests/support/Compress.h"
#include "tests/support/FixtureFolder.h"

#include <QDir>
#include <QTest>

namespace {

// Puts a zero byte after each character, which is right for ASCII only: "4" becomes 34 00. The
// mark FF FE in front tells the reader the byte order.
QByteArray utf16Le(const QByteArray& ascii)
{
    QByteArray bytes("\xff\xfe", 2);
    for (char c : ascii)
        bytes.append(c).append('\0');
    return bytes;
}

// Many lines, each with its own address, so a cut shows how far reading got.
QByteArray numberedLines(int count)
{
    // The line number is written as the last three parts of the address: 70000 gives 1, 17 and
    // 112, so its line holds 10.1.17.112. Addresses stay distinct up to 16777216 lines, far more
    // than the tests use.
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "GET /item/" + QByteArray::number(i) + " from 10." + QByteArray::number(i / 65536 % 256) + '.'
                + QByteArray::number(i / 256 % 256) + '.' + QByteArray::number(i % 256) + " HTTP/1.1 200\n";
    return text;
}

} // namespace

// Runs the binary on small logs and compares output, messages and status, mostly to the byte.
// a.log and b.log are written once and must not be changed, because many tests rely on their
// addresses and counts. The other files are made by the test that needs them. Expected lists
// follow the order in which addresses are first met, so the order of the inputs on a command line
// is part of the check.
class TestCliLogs : public QObject
{
    Q_OBJECT

    FixtureFolder m_dir;
    QString m_a; // 1.1.1.1 2.2.2.2 1.1.1.1
    QString m_b; // 3.3.3.3 2.2.2.2

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_a = m_dir.write(QStringLiteral("a.log"), "1.1.1.1 x 2.2.2.2\n1.1.1.1\n");
        m_b = m_dir.write(QStringLiteral("b.log"), "3.3.3.3 2.2.2.2\n");
    }

    // The last row holds a command instead of a help option; the test turns it into a full command
    // line.
    void helpGoesToStandardOutput_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("-h") << QStringLiteral("-h");
        QTest::newRow("--help") << QStringLiteral("--help");
        QTest::newRow("after a command") << QStringLiteral("file");
    }
    void helpGoesToStandardOutput()
    {
        QFETCH(QString, option);
        // With "file" the run gets a readable log and --help after it. Help must win: the output
        // starts with "Usage:" and not with an address from a.log.
        const CliResult r = runCli(option == QStringLiteral("file") ? QStringList{option, m_a, QStringLiteral("--help")}
                                                                    : QStringList{option});
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.isEmpty());
        QVERIFY(r.out.startsWith("Usage:\n"));
        // Looks for a few key words instead of comparing the whole text, so the help can be
        // reworded without a change here.
        for (const char* option : {"--count", "--only", "--only-file", "--decompress", "--version", "Examples:"})
            QVERIFY2(r.out.contains(option), option);
    }

    void version()
    {
        for (const char* option : {"-V", "--version"}) {
            const CliResult r = runCli({QLatin1String(option)});
            QCOMPARE(r.status, 0);
            QCOMPARE(r.out, QByteArray("quillon-cli " QUILLON_VERSION "\n"));
            // The macro follows the build, so the line above would pass with any version. This one
            // fixes the number and has to be edited when the version is raised.
            QCOMPARE(r.out, QByteArray("quillon-cli 1.0.0.0\n"));
            QVERIFY(r.err.isEmpty());
        }
    }

    // Gives each wrong command line with the exact problem it must be told, without the program's
    // name in front.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("problem");
        QTest::newRow("unknown short option")
            << QStringList{QStringLiteral("file"), m_a, QStringLiteral("-x")} << QStringLiteral("unknown option '-x'");
        // Standard input can be read to its end once, so a second "-" is refused instead of being
        // taken as empty.
        QTest::newRow("standard input twice")
            << QStringList{QStringLiteral("file"), QStringLiteral("-"), m_a, QStringLiteral("-")}
            << QStringLiteral("'-' (standard input) can be given only once");
        QTest::newRow("--count with urls")
            << QStringList{QStringLiteral("urls"), m_a, QStringLiteral("--count")}
            << QStringLiteral("--count applies to the file, folder and text commands only");
        QTest::newRow("-z with text") << QStringList{QStringLiteral("text"), QStringLiteral("-z")}
                                      << QStringLiteral("-z/--decompress applies to the file and folder commands only");
        QTest::newRow("--only without a word") << QStringList{QStringLiteral("file"), m_a, QStringLiteral("--only")}
                                               << QStringLiteral("--only needs a WORD");
        QTest::newRow("--only-file without a path")
            << QStringList{QStringLiteral("file"), m_a, QStringLiteral("--only-file")}
            << QStringLiteral("--only-file needs a PATH");
        QTest::newRow("file without a path") << QStringList{QStringLiteral("file"), QStringLiteral("--count")}
                                             << QStringLiteral("file needs at least one PATH");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("scan")}
                                         << QStringLiteral("unknown command 'scan'");
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        // The input holds an address, so a run that went on after the error would have something
        // to list.
        const CliResult r = runCli(args, "9.9.9.9");
        QVERIFY2(isUsageError(r), r.err.constData());
        // Compares the first line alone; isUsageError judges the result as a whole.
        QCOMPARE(r.errors().section(QLatin1Char('\n'), 0, 0), QStringLiteral("quillon-cli: ") + problem);
    }

    void severalFilesMakeOneList()
    {
        const CliResult r = runCli({QStringLiteral("file"), m_b, m_a, QStringLiteral("--summary")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines(), splitWords("3.3.3.3 2.2.2.2 1.1.1.1"));
        QCOMPARE(r.err, QByteArray("Scan finished. 3 IP(s) were found.\n"));
    }

    void unusablePathAmongOthers()
    {
        const QString missing = m_dir.filePath(QStringLiteral("missing.log"));
        const CliResult r = runCli({QStringLiteral("file"), m_a, missing, m_dir.path(), m_b});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.lines(), splitWords("1.1.1.1 2.2.2.2 3.3.3.3"));
        // The messages come in the order of the arguments, each with its own reason.
        QCOMPARE(r.err, "quillon-cli: " + missing.toUtf8() + ": File does not exist!\nquillon-cli: "
                            + m_dir.path().toUtf8() + ": Is a directory\n");
    }

    void severalFolders()
    {
        const QString one = m_dir.filePath(QStringLiteral("one"));
        const QString two = m_dir.filePath(QStringLiteral("two"));
        QVERIFY(QDir().mkpath(one) && QDir().mkpath(two));
        m_dir.write(QStringLiteral("one/x.log"), "5.5.5.5 6.6.6.6");
        m_dir.write(QStringLiteral("two/y.log"), "7.7.7.7 5.5.5.5");
        const CliResult r = runCli({QStringLiteral("folder"), two, m_dir.filePath(QStringLiteral("none")), one});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.lines(), splitWords("7.7.7.7 5.5.5.5 6.6.6.6"));
        // The check covers the end of the message, from the folder's name on.
        QVERIFY2(r.errors().endsWith(QStringLiteral("none: Directory does not exist!\n")), r.err.constData());
    }

    // The same two addresses arrive in four encodings or endings, and each must give the same
    // list.
    void standardInputAmongFiles_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("plain") << QByteArray("4.4.4.4 1.1.1.1");
        QTest::newRow("UTF-16 by its mark") << utf16Le("4.4.4.4 1.1.1.1");
        // The literal is split so that the 4 is not read as part of the hex escape. The two-byte
        // letter between the addresses must not disturb the second one.
        QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf"
                                                  "4.4.4.4 \xc3\xa9 1.1.1.1");
        QTest::newRow("NUL ends the text") << QByteArray("4.4.4.4 1.1.1.1\0 8.8.8.8", 24);
    }
    void standardInputAmongFiles()
    {
        QFETCH(QByteArray, input);
        const CliResult r = runCli({QStringLiteral("file"), m_b, QStringLiteral("-"), m_a}, input);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines(), splitWords("3.3.3.3 2.2.2.2 4.4.4.4 1.1.1.1"));
    }

    void countLines()
    {
        // Leading zeros make another address text, counted on its own line.
        const QString c = m_dir.write(QStringLiteral("c.log"), "2.2.2.2 002.2.2.2 10.0.0.1 2.2.2.2\n");
        const CliResult r =
            runCli({QStringLiteral("file"), m_a, m_b, c, QStringLiteral("--count"), QStringLiteral("--exclude"),
                    QStringLiteral("10.0.0.0/8"), QStringLiteral("--summary")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("1.1.1.1\t2\n2.2.2.2\t4\n3.3.3.3\t1\n002.2.2.2\t1\n"));
        // Four is the number of lines, not the eight addresses counted in them.
        QCOMPARE(r.err, QByteArray("Scan finished. 4 IP(s) were found.\n"));

        const CliResult text =
            runCli({QStringLiteral("text"), QStringLiteral("--count")}, "1.2.3.4 1.2.3.4\r\n5.6.7.8");
        QCOMPARE(text.status, 0);
        QCOMPARE(text.out, QByteArray("1.2.3.4\t2\n5.6.7.8\t1\n"));
    }

    void countFolder()
    {
        const QString dir = m_dir.filePath(QStringLiteral("counted"));
        QVERIFY(QDir().mkpath(dir));
        m_dir.write(QStringLiteral("counted/x.log"), "8.8.8.8 8.8.8.8 9.9.9.9");
        const CliResult r = runCli({QStringLiteral("folder"), dir, QStringLiteral("--count")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("8.8.8.8\t2\n9.9.9.9\t1\n"));
    }

    // Rows combine --only and --exclude over the five addresses of net.log. Several --only words
    // add up, as an address needs to match just one of them.
    void onlyWords_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        const QString only = QStringLiteral("--only");
        QTest::newRow("block") << QStringList{only, QStringLiteral("10.0.0.0/8")} << splitWords("10.1.2.3 010.9.9.9");
        QTest::newRow("two blocks") << QStringList{only, QStringLiteral("10.0.0.0/8"), only,
                                                   QStringLiteral("192.168.0.0/16")}
                                    << splitWords("10.1.2.3 192.168.5.5 010.9.9.9");
        QTest::newRow("mask") << QStringList{only, QStringLiteral("*.5")} << splitWords("192.168.5.5");
        QTest::newRow("regular expression") << QStringList{only, QStringLiteral("^8\\.")} << splitWords("8.8.8.8");
        QTest::newRow("after exclusion") << QStringList{only, QStringLiteral("10.0.0.0/8"), QStringLiteral("--exclude"),
                                                        QStringLiteral("10.1.0.0/16")}
                                         << splitWords("010.9.9.9");
        QTest::newRow("outside our networks")
            << QStringList{QStringLiteral("--exclude"), QStringLiteral("10.0.0.0/8"), QStringLiteral("--exclude"),
                           QStringLiteral("192.168.0.0/16")}
            << splitWords("8.8.8.8 172.16.0.1");
        // A prefix length above 32 makes no block. The word is then an ordinary one that no
        // address equals, so nothing is listed, and no message is expected either.
        QTest::newRow("look-alike matches nothing")
            << QStringList{only, QStringLiteral("10.0.0.0/33")} << QStringList();
    }
    void onlyWords()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        const QString log = m_dir.write(QStringLiteral("net.log"), "10.1.2.3 8.8.8.8 192.168.5.5 010.9.9.9 172.16.0.1");
        const CliResult r = runCli(QStringList{QStringLiteral("file"), log} + options);
        QCOMPARE(r.err, QByteArray());
        // Status 1 means a sound run that listed nothing, as in the last row.
        QCOMPARE(r.status, expected.isEmpty() ? 1 : 0);
        QCOMPARE(r.lines(), expected);
    }

    // Block words from word files, read as Exclude.db is read (a UTF-8 mark).
    void blockWordsFromWordFiles()
    {
        const QString log = m_dir.write(QStringLiteral("net2.log"), "10.1.2.3 8.8.8.8 192.168.5.5");
        // The mark must not stick to the first word, and the line ends are CR LF. The literal is
        // split because "\xbf1" would be read as one escape.
        const QString words =
            m_dir.write(QStringLiteral("words.db"), "\xef\xbb\xbf"
                                                    "192.168.0.0/16 \r\n10.0.0.0/8\r\n9.9.9.9/32\r\n");
        const CliResult excluded = runCli({QStringLiteral("file"), log, QStringLiteral("--exclude-file"), words});
        QCOMPARE(excluded.status, 0);
        QCOMPARE(excluded.lines(),
                 splitWords("8.8.8.8 192.168.5.5")); // a blank after a block inside the list: an ordinary word
        const CliResult only = runCli({QStringLiteral("file"), log, QStringLiteral("--only-file"), words});
        QCOMPARE(only.lines(), splitWords("10.1.2.3"));
    }

    // 100,000 words: a bounded run, the blocks looked up rather than tried one by one.
    void longOnlyFile()
    {
        QByteArray words;
        for (int i = 0; i < 100000; ++i)
            words += QByteArray::number(1 + i / 65536) + '.' + QByteArray::number(i / 256 % 256) + '.'
                     + QByteArray::number(i % 256) + ".0/24\n";
        // A mask cannot be looked up like a block, so it shows that the other words are still
        // tried when there are many blocks.
        words += "*.77\n";
        const QString list = m_dir.write(QStringLiteral("long.db"), words);
        QByteArray text;
        for (int i = 0; i < 3000; ++i)
            text += QByteArray::number(1 + i % 4) + '.' + QByteArray::number(i * 7 % 256) + '.'
                    + QByteArray::number(i * 13 % 256) + '.' + QByteArray::number(i % 100) + ' ';
        const QString log = m_dir.write(QStringLiteral("long.log"), text);
        const CliResult r = runCli({QStringLiteral("file"), log, QStringLiteral("--only-file"), list});
        QCOMPARE(r.status, 0);
        // Expected by arithmetic: first number 1, or 2 with a third part the list reaches
        // (2.x.y.0/24 for x below 134, and 2.134.y for y below 160), or ending in .77.
        QStringList expected;
        for (int i = 0; i < 3000; ++i) {
            const int a = 1 + i % 4, b = i * 7 % 256, c = i * 13 % 256, d = i % 100;
            const bool listed = a == 1 || (a == 2 && (b < 134 || (b == 134 && c < 160)));
            const QString address = QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
            if ((listed || d == 77) && !expected.contains(address))
                expected.append(address);
        }
        QCOMPARE(r.lines(), expected);
    }

    void compressedFiles_data()
    {
        QTest::addColumn<Compression>("compression");
        QTest::newRow("gzip") << Compression::Gzip;
        QTest::newRow("bzip2") << Compression::Bzip2;
        QTest::newRow("xz") << Compression::Xz;
        QTest::newRow("zstd") << Compression::Zstd;
    }
    void compressedFiles()
    {
        QFETCH(Compression, compression);
        // The name ends in none of the usual suffixes, so the format has to be told from the data.
        const QString packed =
            m_dir.write(QStringLiteral("old.log.packed"), compressed(compression, "6.6.6.6 1.1.1.1\n"));
        // Mixes a plain log, a packed one and packed standard input. -z must leave the plain log
        // readable.
        const CliResult r = runCli({QStringLiteral("file"), QStringLiteral("-z"), m_a, packed, QStringLiteral("-")},
                                   compressed(compression, "7.7.7.7"));
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines(), splitWords("1.1.1.1 2.2.2.2 6.6.6.6 7.7.7.7"));
        // Without -z the stored bytes are the text, as before.
        const CliResult plain = runCli({QStringLiteral("file"), packed});
        QCOMPARE(plain.status, plain.out.isEmpty() ? 1 : 0);
        QVERIFY(!plain.lines().contains(QStringLiteral("6.6.6.6")));
    }

    void damagedStreams_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("problem");
        // Twenty thousand distinct addresses, so the number of lines that come out shows how far
        // the decoder got.
        const QByteArray whole = compressed(Compression::Gzip, numberedLines(20000));
        QTest::newRow("truncated") << whole.left(whole.size() / 2)
                                   << QStringLiteral("gzip data: the stream ends too early");
        QTest::newRow("garbage after the signature") << QByteArray("\x1f\x8bthis is no gzip 1.2.3.4\n")
                                                     << QStringLiteral("gzip data: unknown compression method");
        QByteArray flipped = whole;
        // A gzip member ends with four bytes of checksum and four of length, so the sixth byte
        // from the end is in the checksum. Flipping one bit is sure to change it, while the
        // compressed data stays whole.
        flipped[flipped.size() - 6] = char(flipped[flipped.size() - 6] ^ 1); // in the checksum
        QTest::newRow("bad checksum") << flipped << QStringLiteral("gzip data: incorrect data check");
    }
    void damagedStreams()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, problem);
        const QString damaged = m_dir.write(QStringLiteral("damaged.gz"), stored);
        // The damaged file stands between two sound ones. --count then shows that their counts are
        // still joined across it.
        const CliResult r =
            runCli({QStringLiteral("file"), QStringLiteral("-z"), m_b, damaged, m_a, QStringLiteral("--count")});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.errors(), QStringLiteral("quillon-cli: %1: %2\n").arg(damaged, problem));
        // b.log's two lines, those before the damage, then a.log's (its 2.2.2.2 counted before).
        const QStringList lines = r.lines();
        QVERIFY(lines.startsWith(QStringLiteral("3.3.3.3\t1")) && lines.endsWith(QStringLiteral("1.1.1.1\t2")));
        // The filter drops the empty piece after the last line break, so found[i] is line i.
        QStringList found =
            QString::fromUtf8(numberedLines(20000)).split(QLatin1Char('\n')).filter(QStringLiteral("10."));
        // Three lines come from the logs: two from b.log before the damaged file and one from
        // a.log after it. The rest were read from the damaged stream.
        const qsizetype kept = lines.size() - 3;
        // The fields of a line are GET, the item, "from" and the address, so field 3 is the
        // address. The offset 2 skips b.log's lines. What was kept must be an unbroken start of
        // the text, each address counted once.
        for (qsizetype i = 0; i < kept; ++i)
            QVERIFY(lines[2 + i] == found[i].section(QLatin1Char(' '), 3, 3) + QStringLiteral("\t1"));
        // Half of the stream must give more than a quarter of the lines; text decoded before the
        // damage is not to be thrown away.
        if (problem.contains(QStringLiteral("early")))
            QVERIFY2(kept > 5000, qPrintable(QString::number(kept)));
    }

    // A zstd frame names its window: one that needs more than the decoders'
    // budget is refused with the limit named, one within it is read.
    void decoderMemoryLimit_data()
    {
        QTest::addColumn<int>("windowLog");
        QTest::addColumn<QString>("problem");
        // A window of 2^28 bytes is 256 MiB, above the 192 MiB limit; 2^27 is 128 MiB and fits.
        // The text itself is eight bytes in both rows, so it is the stated window that counts.
        QTest::newRow("256 MiB window") << 28
                                        << QStringLiteral(
                                               "zstd data: needs 256 MiB of memory to decompress, more than the 192 "
                                               "MiB limit");
        QTest::newRow("128 MiB window") << 27 << QString();
    }
    void decoderMemoryLimit()
    {
        QFETCH(int, windowLog);
        QFETCH(QString, problem);
        const QByteArray text = "5.6.7.8\n";
        QByteArray frame("\x28\xb5\x2f\xfd\x00", 5); // no content size, not one segment
        // The window byte holds the exponent less 10 in its upper five bits: 28 gives 0x90 and 27
        // gives 0x88. The lower three bits are zero, so the window is an exact power of two.
        frame += char((windowLog - 10) << 3);
        // A block header has three bytes, lowest first. Bit 0 marks the last block, the next two
        // give the type, and the size starts at bit 3: eight bytes of text give 8 << 3 | 1, which
        // is 0x41.
        const unsigned block = unsigned(text.size()) << 3 | 1; // raw, last
        frame += char(block & 0xff);
        frame += char(block >> 8 & 0xff);
        frame += char(block >> 16 & 0xff);
        const QString path = m_dir.write(QStringLiteral("window.zst"), frame + text);
        const CliResult r = runCli({QStringLiteral("file"), QStringLiteral("-z"), path, m_a});
        QCOMPARE(r.errors(), problem.isEmpty() ? QString() : QStringLiteral("quillon-cli: %1: %2\n").arg(path, problem));
        QCOMPARE(r.status, problem.isEmpty() ? 0 : 2);
        QCOMPARE(r.lines().contains(QStringLiteral("5.6.7.8")), problem.isEmpty());
        QVERIFY(r.lines().contains(QStringLiteral("1.1.1.1"))); // the next file is still read
    }

    void damagedFileInAFolder()
    {
        const QString dir = m_dir.filePath(QStringLiteral("rotated"));
        QVERIFY(QDir().mkpath(dir));
        m_dir.write(QStringLiteral("rotated/access.log"), "1.1.1.1");
        // Four bytes are a valid start, but a gzip header has ten, so the stream ends inside its
        // header.
        const QString bad = m_dir.write(QStringLiteral("rotated/access.log.2.gz"), QByteArray("\x1f\x8b\x08\x00", 4));
        m_dir.write(QStringLiteral("rotated/access.log.1.gz"), compressed(Compression::Gzip, "2.2.2.2"));
        const CliResult r = runCli({QStringLiteral("folder"), dir, QStringLiteral("-z")});
        QCOMPARE(r.status, 2);
        QStringList lines = r.lines();
        // Sorted because this test is about which files are read, not about the order of the walk.
        lines.sort();
        QCOMPARE(lines, splitWords("1.1.1.1 2.2.2.2"));
        QCOMPARE(r.errors(), QStringLiteral("quillon-cli: %1: gzip data: the stream ends too early\n").arg(bad));
    }

    // 1 GB of zeros in about 1 MB of gzip: the first zero byte ends the text,
    // so the run ends at once; and 256 MB of text in a small file is read as
    // a stream, in memory far smaller than the text.
    void decompressionBombs()
    {
        // The constant holds the reason for skipping where memory cannot be limited, and is null
        // elsewhere. Without the limit the runs below would prove nothing about memory.
        if (kNoAddressSpaceLimit)
            QSKIP(kNoAddressSpaceLimit);
        const QByteArray zeros = compressed(Compression::Gzip, QByteArray(1 << 20, '\0'));
        // A first member holds an address, so the run has something to list before the zeros
        // begin.
        QByteArray bomb = compressed(Compression::Gzip, "5.5.5.5 ");
        for (int i = 0; i < 1024; ++i)
            bomb += zeros; // members one after another: gzip -dc gives 1 GB
        const QString zeroBomb = m_dir.write(QStringLiteral("zeros.gz"), bomb);
        // 192u << 20 is 192 MiB, far below the 1 GiB the file unpacks to, so a run that collected
        // the whole text could not succeed.
        const CliResult zeroRun = runCli({QStringLiteral("file"), QStringLiteral("-z"), zeroBomb}, {}, 192u << 20);
        QCOMPARE(zeroRun.err, QByteArray());
        QCOMPARE(zeroRun.status, 0);
        QCOMPARE(zeroRun.lines(), splitWords("5.5.5.5"));

        QByteArray line = "9.9.9.9 " + QByteArray(120, 'y') + '\n';
        QByteArray piece;
        // A line has 8 + 120 + 1 = 129 bytes, so the loop stops at 8129 lines or 1048641 bytes,
        // just over 1 MiB, and always at the end of a line.
        while (piece.size() < (1 << 20))
            piece += line;
        const QByteArray member = compressed(Compression::Gzip, piece);
        QByteArray text;
        // The piece is compressed once and its member repeated, which keeps the test quick and the
        // file small while the text grows to about 256 MiB.
        for (int i = 0; i < 256; ++i)
            text += member;
        // An address in the very last member shows that the stream was read to its end.
        text += compressed(Compression::Gzip, "4.3.2.1\n");
        const QString textBomb = m_dir.write(QStringLiteral("text.gz"), text);
        const CliResult textRun =
            runCli({QStringLiteral("file"), QStringLiteral("-z"), textBomb, QStringLiteral("--count")}, {}, 192u << 20);
        QCOMPARE(textRun.err, QByteArray());
        QCOMPARE(textRun.status, 0);
        // Worked out from the sizes: 256 members of 8129 lines make a count of 2081024. A line
        // lost or cut where two pieces of the stream meet would change it.
        QCOMPARE(textRun.lines(), QStringList({QStringLiteral("9.9.9.9\t%1").arg(256 * (piece.size() / line.size())),
                                               QStringLiteral("4.3.2.1\t1")}));
    }
};

// The runs are child processes, so the test itself needs no GUI.
QTEST_GUILESS_MAIN(TestCliLogs)
#include "tst_CliLogs.moc"
