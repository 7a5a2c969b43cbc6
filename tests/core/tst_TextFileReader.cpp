// Reading a file as text: encodings, line breaks, the first NUL, failures; the
// streaming reader and the streaming file scan against the reference (the
// whole file in memory, decoded in one piece, lines joined with CR LF, PCRE2);
// files far bigger than memory that hold little text.

#include "core/scan/ExtractIPs.h"
#include "core/input/ExtractIPsFromFile.h"
#include "core/input/TextFileReader.h"
#include "core/input/Utf8Validator.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/OwnedFiles.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Every test starts with a fresh stop (init).
static StopToken kStop;

namespace {

// Writes each UTF-16 unit as two bytes, low byte first for little endian: U+00E9 becomes E9 00, or
// 00 E9 for big endian. A character outside the basic plane is two units in a QString and comes
// out as its surrogate pair. Without the mark the bytes carry no sign of their encoding.
QByteArray toUtf16(const QString& text, bool littleEndian, bool mark)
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

// fromUtf8 would drop a U+FEFF that the text begins with (after the mark).
QString decodeKeepingFeff(QByteArrayView bytes)
{
    // ConvertInitialBom keeps a leading U+FEFF as a character. Stateless makes a sequence cut off
    // at the end an error of this call, instead of bytes held back for a next call that never
    // comes.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The reader as it first was: every byte in memory, decoded in one piece (a
// malformed byte after a UTF-8 mark empties the whole text), then cut into
// lines at the first NUL. The streaming reader must give the same lines.
QStringList wholeFileLines(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty list as an empty file, so callers cannot
    // tell the two apart.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The longest of the marks used here, the UTF-8 one, has three bytes. The minimum is needed
    // because first() must not be asked for more bytes than a shorter file holds.
    const TextEncodingMark mark = detectEncoding(QByteArrayView(bytes).first(qMin<qsizetype>(3, bytes.size())));
    const QByteArrayView body = QByteArrayView(bytes).sliced(mark.markLength);
    QString text;
    switch (mark.encoding) {
    case TextEncoding::Utf8: {
        Utf8Validator validator;
        // The whole body is checked, also what follows a zero byte, because the cut at the first
        // NUL happens only in splitTextLines() at the end. This is why a bad byte after the NUL
        // still empties the text.
        validator.feed(reinterpret_cast<const unsigned char*>(body.data()), std::size_t(body.size()));
        if (validator.finish())
            text = decodeKeepingFeff(body);
        break;
    }
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool littleEndian = mark.encoding == TextEncoding::Utf16LE;
        // The division rounds down: a body of 15 bytes gives 7 units. The loop below then never
        // reads past the last full pair.
        text.resize(body.size() / 2); // an odd last byte is dropped
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The casts to unsigned char matter: a plain char of 0xE9 may be negative and would
            // spread its sign bits over the high byte when the two are joined. Little endian E9 00
            // gives lo = 0xE9 and hi = 0, hence U+00E9.
            const auto lo = static_cast<unsigned char>(body[2 * i + (littleEndian ? 0 : 1)]);
            const auto hi = static_cast<unsigned char>(body[2 * i + (littleEndian ? 1 : 0)]);
            text[i] = QChar(char16_t(lo | (hi << 8)));
        }
        break;
    }
    case TextEncoding::SystemCodePage:
        // Decoded as UTF-8 too, but without the validator: a malformed byte becomes a replacement
        // character and the text around it survives, unlike in the marked case above.
        text = decodeKeepingFeff(body);
        break;
    }
    return splitTextLines(text);
}

// Joins the lines again with CR LF, whatever break the file used, and ends the last line the same
// way. The breaks keep a number at the end of one line from running into the next. With no lines
// there is nothing to scan and the list stays empty.
QStringList referenceScan(const QString& path)
{
    const QStringList lines = wholeFileLines(path);
    MemoryResultList list;
    if (!lines.isEmpty())
        extractIPsWithPcre2(QString(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")), list, plainRun(kStop));
    return linesOf(list);
}

// Random bytes from pieces that matter to a reader: digits and dots, line
// breaks, multi-byte and malformed UTF-8, and now and then a zero byte.
QByteArray randomText(QRandomGenerator& rng, int count)
{
    // Single digits and short numbers stand next to three entries for the dot, so that addresses
    // form by chance. \x80, \xC0 and \xFF are malformed on their own, \xE2\x82 is the start of a
    // three-byte character, and \xED\xA0\x80 encodes a surrogate, which UTF-8 forbids.
    static const QList<QByteArray> pieces = {"1",
                                             "2",
                                             "5",
                                             "0",
                                             "9",
                                             "25",
                                             "255",
                                             ".",
                                             ".",
                                             ".",
                                             " ",
                                             "\r",
                                             "\n",
                                             "\r\n",
                                             "\xC3\xA9",
                                             "\xFF",
                                             "\x80",
                                             "\xE2\x82",
                                             "\xE2\x82\xAC",
                                             "\xF0\x9F\x98\x80",
                                             "\xED\xA0\x80",
                                             "\xC0",
                                             QByteArray(1, '\0'),
                                             "x"};
    QByteArray bytes;
    for (int k = 0; k < count; ++k) {
        // The zero byte is one of 24 pieces and is kept once in six draws, so about one draw in
        // 144 adds it. A skipped draw is not repeated, so the text may hold fewer than count
        // pieces.
        const QByteArray& p = pieces[rng.bounded(int(pieces.size()))];
        // Keep zero bytes rare so that most texts run on after them.
        if (p.startsWith('\0') && rng.bounded(6) != 0)
            continue;
        bytes += p;
    }
    return bytes;
}

// The empty entry stands for a file without a mark. The random tests put these in front of bytes
// chosen without regard to the mark, so UTF-8 pieces also get read as UTF-16 units.
const QList<QByteArray> kMarks = {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"),
                                  QByteArray("\xFE\xFF")};

// A file of size bytes that holds head at its start and tail at its end, and
// nothing stored between them: far bigger than memory, yet no disk space.
void writeSparse(const QString& path, const QByteArray& head, qint64 size, const QByteArray& tail = {})
{
    // O_TRUNC is needed because the rows of a test write to the same path, and bytes of the
    // previous file must not show through the gap.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The order counts: head first, then the growth to full size, then the tail written so that it
    // ends exactly at size. The gap reads as zero bytes, so for a reader the text ends where the
    // head does. An empty tail writes nothing and passes, since 0 bytes were asked for and 0
    // written.
    if (fd < 0 || ::write(fd, head.constData(), std::size_t(head.size())) != head.size()
        || ::ftruncate(fd, off_t(size)) != 0
        || ::pwrite(fd, tail.constData(), std::size_t(tail.size()), off_t(size - tail.size())) != tail.size()
        || ::close(fd) != 0)
        qFatal("cannot write sparse fixture");
}

// The scan under test. It reports no errors here: a path that cannot be read shows up as an empty
// list, just like a file without addresses.
QStringList fileScan(const QString& path)
{
    MemoryResultList list;
    extractIPsFromFile(path, list, plainRun(kStop));
    return linesOf(list);
}

} // namespace


// The hand-written rows of scansFiles hold for the scan and for the reference alike. That gives
// the random tests their footing, which compare the two on files nobody worked out by hand.
class TestTextFileReader : public QObject
{
    Q_OBJECT

private:
    // One folder serves all tests, and names are reused from row to row. Names that a test expects
    // to be absent, such as "missing.txt", "gone" and "no such list.txt", must not be written by
    // another test.
    FixtureFolder m_dir;

private slots:
    void init() { kStop = StopToken(); }

    void scansFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        // The expected addresses are written as one string with blanks between them, in the order
        // in which the scan lists them.
        const auto row = [](const char* name, const QByteArray& bytes, const char* expected) {
            QTest::newRow(name) << bytes << addresses(expected);
        };
        row("empty file", QByteArray(), "");
        row("no address", QByteArray("just some text\r\nversion 1.2.3\n"), "");
        row("LF", QByteArray("1.2.3.4\n5.6.7.8"), "1.2.3.4 5.6.7.8");
        row("CR", QByteArray("1.2.3.4\r5.6.7.8\r"), "1.2.3.4 5.6.7.8");
        row("CR LF", QByteArray("1.2.3.4\r\n5.6.7.8\r\n"), "1.2.3.4 5.6.7.8");
        row("UTF-8 without mark", QByteArray("h\xC3\xA9llo 10.0.0.1 \xE2\x82\xAC 10.0.0.2"), "10.0.0.1 10.0.0.2");
        // The literals are split because a hex escape takes every hex digit that follows: "\xC31"
        // would be read as one escape, not as \xC3 and the digit 1.
        row("malformed UTF-8 without mark",
            QByteArray("\xC3"
                       "1.2.3.4 \xFF\xFE"
                       "5.6.7.8 \xE2\x82"),
            "1.2.3.4 5.6.7.8");
        row("UTF-8 mark",
            QByteArray("\xEF\xBB\xBF"
                       "1.2.3.4 \xC3\xA9 5.6.7.8"),
            "1.2.3.4 5.6.7.8");
        row("UTF-8 mark, invalid byte at the end",
            QByteArray("\xEF\xBB\xBF"
                       "1.2.3.4\n\xFF"),
            "");
        // The length is given so that the bytes go on past the zero byte. The text itself would
        // end before the malformed byte, yet that byte still empties it.
        row("UTF-8 mark, invalid byte after a NUL",
            QByteArray("\xEF\xBB\xBF"
                       "1.2.3.4\0\xC0\xAF",
                       12),
            "");
        row("UTF-8 mark, cut-off sequence",
            QByteArray("\xEF\xBB\xBF"
                       "1.2.3.4 \xE2\x82"),
            "");
        row("UTF-8 mark, surrogate",
            QByteArray("\xEF\xBB\xBF"
                       "1.2.3.4 \xED\xA0\x80"),
            "");
        row("UTF-16 LE with mark", toUtf16(QStringLiteral("a 1.2.3.4\r\n\u00e9 5.6.7.8"), true, true), "1.2.3.4 5.6.7.8");
        row("UTF-16 BE with mark", toUtf16(QStringLiteral("1.2.3.4 5.6.7.8"), false, true), "1.2.3.4 5.6.7.8");
        // The single byte 9 after the last full unit has no partner. Were it taken as a character,
        // the last number would become 49.
        row("UTF-16 odd last byte dropped", toUtf16(QStringLiteral("1.2.3.4"), true, true) + '9', "1.2.3.4");
        // Little endian "1" is 31 00. Read byte by byte, the text ends at that 00 and holds just
        // the character 1.
        row("UTF-16 without mark ends after a character", toUtf16(QStringLiteral("1.2.3.4"), true, false), "");
        row("UTF-16 NUL unit ends the text",
            toUtf16(QStringLiteral("1.2.3.4") + QChar(0) + QStringLiteral("5.6.7.8"), true, true), "1.2.3.4");
        row("zero byte ends the text", QByteArray("1.2.3.4 \0 5.6.7.8", 17), "1.2.3.4");
        row("binary with zero byte first",
            QByteArray("\x7F"
                       "ELF\0 1.2.3.4",
                       12),
            "");
        // The literal is split after \0 because "\05" would be a single octal escape. The digit
        // behind the zero byte must not turn the last number into 45.
        row("address cut by the zero byte",
            QByteArray("1.2.3.4\0"
                       "5",
                       9),
            "1.2.3.4");
    }
    void scansFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        const QString path = m_dir.write(QStringLiteral("case.txt"), bytes);
        QCOMPARE(fileScan(path), expected);
        // Checks the reference against the same rows, so that a mistake in it shows here and not
        // as a puzzling difference in the random tests.
        QCOMPARE(referenceScan(path), expected);
    }

    void splitsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("final break gives no empty line") << QStringLiteral("a\r\n") << QStringList{QStringLiteral("a")};
        QTest::newRow("CR LF is one break")
            << QStringLiteral("a\r\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        // Only CR followed by LF counts as one break. In the other order each is a break of its
        // own, with an empty line between them.
        QTest::newRow("LF CR is two breaks")
            << QStringLiteral("a\n\rb") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("blank lines kept")
            << QStringLiteral("\n\nx") << QStringList{QString(), QString(), QStringLiteral("x")};
        // The NUL ends the text in the middle of the second line: "b" is kept as the last line,
        // while "c" and the line after it are gone.
        QTest::newRow("NUL ends the text") << QStringLiteral("a\nb") + QChar(0) + QStringLiteral("c\nd")
                                           << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    }
    void splitsLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(splitTextLines(text), lines);
    }

    void loadFromFileDecodesMarks()
    {
        const QString path =
            m_dir.write(QStringLiteral("words.db"), toUtf16(QStringLiteral("\u00e9t\u00e9\r\n*.1"), true, true));
        const LoadResult result = loadFromFile(path);
        QVERIFY(result.ok());
        // The extra parentheses keep the commas inside the braces from being taken for separators
        // of the macro's arguments.
        QCOMPARE(result.lines, (QStringList{QStringLiteral("\u00e9t\u00e9"), QStringLiteral("*.1")}));
    }

    // U+FEFF after the mark, or where a read piece (128 KiB) begins, is a
    // character of the text: dropped, it joined "1.2.3" and ".4" into an
    // address the file does not hold.
    void zeroWidthNoBreakSpaceIsKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QByteArray feff("\xEF\xBB\xBF");
        const QString kept = QStringLiteral("1.2.3") + QChar(0xFEFF) + QStringLiteral(".4");
        const int piece = 1 << 17;
        // Behind the mark comes a second U+FEFF, which belongs to the text. Only the first one may
        // be taken off.
        QTest::newRow("after the UTF-8 mark") << feff + feff + "a" << QStringList{QChar(0xFEFF) + QStringLiteral("a")};
        // The x's and the six bytes of "\n1.2.3" fill exactly one piece: 131066 + 6 = 131072. The
        // first byte of U+FEFF is then the first byte after the border.
        QTest::newRow("first in a later piece, no mark")
            << QByteArray(piece - 6, 'x') + "\n1.2.3" + feff + ".4" << QStringList{QString(piece - 6, u'x'), kept};
        // With the mark, everything lies three bytes further on in the file. U+FEFF comes right
        // after the border if the pieces are counted from the end of the mark.
        QTest::newRow("first in a later piece, UTF-8 mark")
            << feff + QByteArray(piece - 6, 'x') + "\n1.2.3" + feff + ".4"
            << QStringList{QString(piece - 6, u'x'), kept};
        // One x fewer: 131065 + 6 = 131071, so \xEF is the last byte of the piece, and \xBB\xBF
        // arrive with the next one.
        QTest::newRow("cut by a piece border")
            << QByteArray(piece - 7, 'x') + "\n1.2.3" + feff + ".4" << QStringList{QString(piece - 7, u'x'), kept};
    }
    void zeroWidthNoBreakSpaceIsKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const LoadResult result = loadFromFile(m_dir.write(QStringLiteral("feff.txt"), bytes));
        QVERIFY(result.ok());
        QCOMPARE(result.lines, lines);
    }

    void loadFromFileNamesFileAndReason()
    {
        // The message has to carry both the path and the system's reason, so that a user can see
        // which list failed and why.
        const QString missing = m_dir.filePath(QStringLiteral("no such list.txt"));
        const LoadResult result = loadFromFile(missing);
        QVERIFY(!result.ok());
        QVERIFY(result.lines.isEmpty());
        QVERIFY2(result.error.contains(missing), qPrintable(result.error));
        QVERIFY2(result.error.contains(QStringLiteral("No such file")), qPrintable(result.error));
        // A folder exists, and yet it is no file to load, so it must be reported as a failure and
        // not as an empty list.
        QVERIFY(!loadFromFile(m_dir.path()).ok());
    }

    void pathsThatAreNoReadableFileYieldNothing()
    {
        QCOMPARE(fileScan(m_dir.path()), QStringList());
        QCOMPARE(fileScan(m_dir.filePath(QStringLiteral("missing.txt"))), QStringList());
        QCOMPARE(fileScan(QString()), QStringList());

        // A pipe with no writer must not hold the run.
        const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
        // A plain open for reading waits on a pipe until some writer opens it. None ever does
        // here, so a scan that waited would never return.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(fileScan(fifo), QStringList());

        // A dangling link is no file; a link to a file is scanned.
        const QString target = m_dir.write(QStringLiteral("target.txt"), "8.8.8.8");
        QVERIFY(QFile::link(target, m_dir.filePath(QStringLiteral("good-link"))));
        // The target "gone" does not exist; a symbolic link can be made all the same.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gone")), m_dir.filePath(QStringLiteral("bad-link"))));
        QCOMPARE(fileScan(m_dir.filePath(QStringLiteral("good-link"))), addresses("8.8.8.8"));
        QCOMPARE(fileScan(m_dir.filePath(QStringLiteral("bad-link"))), QStringList());

        // A zero byte would cut the path short and name the target instead.
        QCOMPARE(fileScan(target + QChar(0) + QStringLiteral(".old")), QStringList());
    }

    // Files of /proc announce no size and are read to their end, also right
    // after a file of another file system was read on the same thread.
    void procFileAfterAnOrdinaryFile()
    {
        const QString plain = m_dir.write(QStringLiteral("plain.txt"), "8.8.4.4");
        QVERIFY(::prctl(PR_SET_NAME, "10.20.30.40") == 0);
        // This path leads to the name of the thread that opens it. It gives a file in /proc whose
        // content the test chooses, without any special rights.
        const QString comm = QStringLiteral("/proc/thread-self/comm");
        // Ordinary file and /proc file take turns twice, so that something remembered from one
        // kind of file and wrongly applied to the other shows in either direction.
        QCOMPARE(fileScan(plain), addresses("8.8.4.4"));
        QCOMPARE(fileScan(comm), addresses("10.20.30.40"));
        QCOMPARE(fileScan(plain), addresses("8.8.4.4"));
        QCOMPARE(fileScan(comm), addresses("10.20.30.40"));
    }

    // Root reads every file whatever its permissions say, so run as root the
    // check reads as the unprivileged user, whose files these are.
    void unreadableFileYieldsNothing()
    {
        const bool root = ::geteuid() == 0;
        // The files get the owner and group of whoever will read them, so the owner bits of the
        // mode decide about access.
        const uid_t user = root ? kUnprivilegedId : ::getuid();
        const gid_t group = root ? kUnprivilegedId : ::getgid();
        // Without root the check runs directly and always has a value. As root the result can be
        // empty, which means that the check did not run as the other user.
        const auto asTheUser = [root](const std::function<bool()>& fn) {
            return root ? runUnprivileged(fn) : std::optional<bool>(fn());
        };
        // The user may enter the folder: only the file's own permission stops the read.
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
        const QString readable = m_dir.filePath(QStringLiteral("readable.txt"));
        const QString locked = m_dir.filePath(QStringLiteral("locked.txt"));
        QVERIFY(makeOwnedFile(readable, "1.2.3.4", 0600, user, group));
        // Mode 0200 lets the owner write but not read. Content, owner and folder are the same as
        // for the readable file, so only the mode differs.
        QVERIFY(makeOwnedFile(locked, "1.2.3.4", 0200, user, group));
        // The counter-check: the same user must find the address in the readable file. Otherwise
        // an empty result for the locked one could have another cause and would prove nothing.
        const std::optional<bool> readsItsOwn = asTheUser([&] { return fileScan(readable) == addresses("1.2.3.4"); });
        if (!readsItsOwn)
            QSKIP("cannot give up root here to make a file unreadable");
        QVERIFY(*readsItsOwn);
        // Compared with an optional that holds true, so a check that could not be run fails here
        // and does not pass for an empty scan.
        QCOMPARE(asTheUser([&] { return fileScan(locked).isEmpty(); }), std::optional<bool>(true));
    }

    void pathWithSpacesAndNonAsciiCharacters()
    {
        const QString path = m_dir.write(QStringLiteral("r\u00e9sum\u00e9 \u65e5\u672c 1.txt"), "see 172.16.0.1");
        QCOMPARE(fileScan(path), addresses("172.16.0.1"));
    }

    void matchAcrossReadPiecesIsFound_data()
    {
        QTest::addColumn<int>("offset");
        // The address has 15 characters. At -15 it ends exactly at the border, at -8 the border
        // splits it into "123.231." and "132.213", at -1 only its first digit lies before the
        // border, and at 0 it begins the new piece.
        for (int offset : {-15, -8, -4, -1, 0})
            QTest::addRow("address starts %d bytes before a piece ends", -offset) << offset;
    }
    void matchAcrossReadPiecesIsFound()
    {
        QFETCH(int, offset);
        for (const QByteArray& mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
            const int piece = 1 << 20;
            // The mark's size is taken off the filler, so the address starts at byte piece +
            // offset of the file with or without a mark: at 1048568 for -8.
            QByteArray bytes = mark + QByteArray(piece - mark.size() + offset, 'x');
            bytes += "123.231.132.213x";
            const QString path = m_dir.write(QStringLiteral("boundary.txt"), bytes);
            QCOMPARE(fileScan(path), addresses("123.231.132.213"));
        }
        // The filler counts UTF-16 units here, not bytes. For offset 0 the address starts 1048576
        // units after the mark, which is byte 2097154 of the file.
        QByteArray utf16 =
            toUtf16(QString(piece16() + offset, QLatin1Char('x')) + QStringLiteral("123.231.132.213"), true, true);
        QCOMPARE(fileScan(m_dir.write(QStringLiteral("boundary16.txt"), utf16)), addresses("123.231.132.213"));
    }

    void randomFilesMatchTheReference()
    {
        // The seed is fixed, so each run makes the same 3000 files and a failure can be repeated.
        QRandomGenerator rng(1215);
        for (int i = 0; i < 3000; ++i) {
            const QByteArray bytes = kMarks[rng.bounded(int(kMarks.size()))] + randomText(rng, int(rng.bounded(80)));
            const QString path = m_dir.write(QStringLiteral("random.txt"), bytes);
            const QStringList reference = referenceScan(path);
            // Scan and line reader are checked on the same file, each against its own reference.
            // The bytes are printed as hex, since zero bytes and malformed sequences would not
            // survive as text.
            if (fileScan(path) != reference)
                QFAIL(qPrintable(
                    QStringLiteral("differs from the reference: %1").arg(QString::fromLatin1(bytes.toHex(' ')))));
            const LoadResult loaded = loadFromFile(path);
            // Loading succeeds for every one of these files, also for those whose text is emptied
            // by a malformed byte after a UTF-8 mark: that is no read failure.
            QVERIFY(loaded.ok());
            if (loaded.lines != wholeFileLines(path))
                QFAIL(qPrintable(QStringLiteral("lines differ from the whole-file reader: %1")
                                     .arg(QString::fromLatin1(bytes.toHex(' ')))));
        }
    }

    void readPiecesJoinAsTheWholeFile()
    {
        // Characters, line breaks and zero bytes across the border of the
        // reader's pieces (a megabyte) give the same lines as one piece.
        QRandomGenerator rng(1312);
        for (int i = 0; i < 100; ++i) {
            // Takes the four marks in turn, so each gets 25 of the 100 rounds.
            const QByteArray mark = kMarks[i % kMarks.size()];
            // The filler is between 48 bytes short of a megabyte and 15 bytes over it, so the
            // random tail starts before, at or just after the border. An odd length behind a
            // UTF-16 mark also pairs the last "a" with the first byte of the tail.
            const int filler = (1 << 20) - 48 + int(rng.bounded(64));
            QByteArray bytes = mark + QByteArray(filler, 'a') + randomText(rng, 60);
            const QString path = m_dir.write(QStringLiteral("pieces.txt"), bytes);
            const LoadResult loaded = loadFromFile(path);
            QVERIFY(loaded.ok());
            // Only the mark and the tail are printed; the filler is a megabyte of the same letter.
            if (loaded.lines != wholeFileLines(path))
                QFAIL(qPrintable(QStringLiteral("lines differ from the whole-file reader, mark %1, tail %2")
                                     .arg(QString::fromLatin1(mark.toHex()),
                                          QString::fromLatin1(bytes.sliced(mark.size() + filler).toHex(' ')))));
        }
    }

    void sparseFileIsReadToItsText_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QStringList>("lines");
        // The LF that ends the head comes right before the gap of zero bytes, so no third line
        // follows, not even an empty one.
        const QStringList two{QStringLiteral("1.2.3.4 \u00e9"), QStringLiteral("next line")};
        QTest::newRow("no mark") << QByteArray("1.2.3.4 \xC3\xA9\r\nnext line\n") << QByteArray() << two;
        // Without a mark, a malformed byte far behind the end of the text changes nothing.
        QTest::newRow("no mark, malformed byte at the end")
            << QByteArray("1.2.3.4 \xC3\xA9\r\nnext line\n") << QByteArray("\xFF") << two;
        // Zero bytes are valid UTF-8, so the gap alone does not empty a marked text.
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                                  "1.2.3.4 \xC3\xA9\r\nnext line\n")
                                    << QByteArray() << two;
        // The tail lies after the first NUL and adds no line. Its three-byte character at the very
        // end of the file must still pass as well formed.
        QTest::newRow("UTF-8 mark, character at the end") << QByteArray("\xEF\xBB\xBF"
                                                                        "1.2.3.4 \xC3\xA9\r\nnext line\n")
                                                          << QByteArray("x \xE2\x82\xAC") << two;
        // One malformed sequence anywhere empties the text, after the NUL too.
        QTest::newRow("UTF-8 mark, malformed byte at the end") << QByteArray("\xEF\xBB\xBF"
                                                                             "1.2.3.4 \xC3\xA9\r\nnext line\n")
                                                               << QByteArray("\xFF") << QStringList();
        // \xE2\x82 needs one more continuation byte, and the zero byte is none. The sequence is
        // thus malformed, although the text would end right there.
        QTest::newRow("UTF-8 mark, character cut by the first zero byte") << QByteArray("\xEF\xBB\xBF"
                                                                                        "1.2.3.4 \xE2\x82")
                                                                          << QByteArray() << QStringList();
        // The head has no final break, so "n" ends at the first zero unit. The x in the last byte
        // of the file is half of a unit far behind that end.
        QTest::newRow("UTF-16 LE mark") << toUtf16(QStringLiteral("1.2.3.4 \u00e9\r\nn"), true, true) << QByteArray("x")
                                        << QStringList{QStringLiteral("1.2.3.4 \u00e9"), QStringLiteral("n")};
    }
    void sparseFileIsReadToItsText()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, tail);
        QFETCH(QStringList, lines);
        // 64 GB, far more than memory holds.
        const QString path = m_dir.filePath(QStringLiteral("sparse.txt"));
        // The cast comes before the shift because 64 << 30 does not fit into a 32-bit int.
        writeSparse(path, head, qint64(64) << 30, tail);
        const LoadResult loaded = loadFromFile(path);
        // Also holds for the rows with no lines: a malformed text counts as read and empty, not as
        // a failure.
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        QCOMPARE(loaded.lines, lines);
        // The address stands in the first line of every row, so it is found exactly where the text
        // was not emptied.
        QCOMPARE(fileScan(path), lines.isEmpty() ? QStringList() : addresses("1.2.3.4"));
    }

private:
    // The border for the UTF-16 case of matchAcrossReadPiecesIsFound, counted in units of two
    // bytes.
    static int piece16() { return 1 << 20; }
};

QTEST_GUILESS_MAIN(TestTextFileReader)
#include "tst_TextFileReader.moc"


