// A file scan with a byte limit reads the file as if it ended at the limit,
// and otherwise exactly as without one. A file that grows while it is read is
// read no further than the size it had when it was opened.

#include "core/input/ExtractIPsFromFile.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/ResultListHelpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Every test starts with a fresh stop (init).
static StopToken kStop;

namespace {

// Puts a zero high byte behind each character, which is right for ASCII input only. No byte order
// mark is added; the caller puts it in front.
QByteArray utf16LE(const QByteArray& ascii)
{
    QByteArray bytes;
    for (char c : ascii)
        bytes += QByteArray(1, c) + '\0';
    return bytes;
}

} // namespace


// Checks where reading ends, first for a limit given by the caller, then for a file that gets
// longer during the scan.
class TestFileByteLimit : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;

    QString write(const QByteArray& bytes) const { return m_dir.write(QStringLiteral("case.txt"), bytes); }

private slots:
    void init() { kStop = StopToken(); }

    void readsUpToTheLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char* name, const QByteArray& bytes, qint64 limit, const char* expected) {
            QTest::newRow(name) << bytes << limit << addresses(expected);
        };
        const QByteArray two("1.2.3.4 5.6.7.8");
        row("no limit", two, -1, "1.2.3.4 5.6.7.8");
        row("limit beyond the end", two, 1000, "1.2.3.4 5.6.7.8");
        row("limit at the end", two, two.size(), "1.2.3.4 5.6.7.8");
        // The text has 15 bytes. The first 13 end in 5.6.7, which is no address.
        row("limit cuts the second address", two, two.size() - 2, "1.2.3.4");
        row("limit just before the second address", two, 8, "1.2.3.4");
        // The limit acts like the end of the file: 7 of the 8 bytes leave a complete, shorter
        // address.
        row("limit shortens the last octet", QByteArray("1.2.3.45"), 7, "1.2.3.4");
        row("limit zero", two, 0, "");
        row("limit cuts inside the first address", two, 5, "");
        // The mark's 3 bytes and the address's 7 make 10. The literal is split behind the mark
        // because a hex escape would otherwise take in the digit that follows.
        row("limit counts the mark",
            QByteArray("\xEF\xBB\xBF"
                       "1.2.3.4 5.6.7.8"),
            10, "1.2.3.4");
        // Mark, address and blank fill 11 bytes, so the malformed byte is the first one not read.
        row("mark, malformed byte beyond the limit",
            QByteArray("\xEF\xBB\xBF"
                       "1.2.3.4 \xFF"),
            11, "1.2.3.4");
        // One byte more than in the row above and the malformed byte is read. Then nothing is
        // listed, not even the address in front of it.
        row("mark, malformed byte within the limit",
            QByteArray("\xEF\xBB\xBF"
                       "1.2.3.4 \xFF 5.6.7.8"),
            12, "");
        // The limit leaves two of the three bytes of a character. A character cut this way is not
        // taken as malformed, so the address stays.
        row("mark, character cut by the limit",
            QByteArray("\xEF\xBB\xBF"
                       "1.2.3.4 \xE2\x82\xAC 5.6.7.8"),
            13, "1.2.3.4");
        // The same 13 bytes as the limit leaves in the row above, but here they are the whole
        // file. The incomplete character is then the file's own, and nothing is listed.
        row("mark, file itself ends inside a character",
            QByteArray("\xEF\xBB\xBF"
                       "1.2.3.4 \xE2\x82"),
            13, "");
        // The length is given because the bytes contain zeros: 2 for the mark and 16 for eight
        // units. The pieces are split before the digits so that \0 and a digit are not read as one
        // octal escape.
        const QByteArray utf16("\xFF\xFE"
                               "1\0.\0"
                               "2\0.\0"
                               "3\0.\0"
                               "4\0"
                               "5\0",
                               18);
        row("UTF-16, no limit", utf16, -1, "1.2.3.45");
        // Byte 17 is the low half of the 5. The half unit is dropped, which leaves 1.2.3.4.
        row("UTF-16, limit cuts a unit", utf16, 17, "1.2.3.4");
    }
    void readsUpToTheLimit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, limit);
        QFETCH(QStringList, expected);
        const QString path = write(bytes);
        MemoryResultList list;
        // A negative limit in the table stands for a call without the limit argument.
        if (limit < 0)
            extractIPsFromFile(path, list, plainRun(kStop));
        else
            extractIPsFromFile(path, list, plainRun(kStop), std::uint64_t(limit));
        QCOMPARE(linesOf(list), expected);
    }

    void limitHoldsBeyondTheFirstPiece()
    {
        // Several pieces of text; the address after the limit is never read.
        QByteArray bytes = "10.0.0.1 " + QByteArray(3 << 20, 'x') + " 10.0.0.2 ";
        // Taken before the rest is appended, so the limit falls right behind the blank that
        // follows 10.0.0.2.
        const qint64 limit = bytes.size();
        bytes += QByteArray(5000, 'y') + " 10.0.0.3";
        MemoryResultList list;
        extractIPsFromFile(write(bytes), list, plainRun(kStop), std::uint64_t(limit));
        QCOMPARE(linesOf(list), addresses("10.0.0.1 10.0.0.2"));
    }

    void fileThatGrowsWhileReadEndsAtItsSizeAtOpen_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("no mark") << QByteArray() << qint64(-1);
        // The limit is 1 TiB, so here it is the size at opening that ends the reading, not the
        // limit.
        QTest::newRow("no mark, limit far beyond") << QByteArray() << (qint64(1) << 40);
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") << qint64(-1);
        QTest::newRow("UTF-16 mark") << QByteArray("\xFF\xFE") << qint64(-1);
    }
    void fileThatGrowsWhileReadEndsAtItsSizeAtOpen()
    {
        QFETCH(QByteArray, mark);
        QFETCH(qint64, limit);
        // Only the UTF-16 mark starts with FF. The appended text has to be in the same encoding as
        // the file, or its addresses would not be readable as such.
        const bool utf16 = mark.startsWith('\xFF');
        const auto encode = [&](const QByteArray& ascii) { return utf16 ? utf16LE(ascii) : ascii; };
        // Several read pieces of text, so the reading goes on after the first
        // find; each find makes the file longer by another address (a writer
        // that would keep a reader busy for ever).
        const QString path = write(mark + encode("1.1.1.1 " + QByteArray(3 << 20, 'x') + " 1.1.1.2 "));
        int appended = 0;
        HookedResultList list;
        list.onAdd = [&](std::string_view) {
            // Bounds the test: a reader that followed the growth would end after 1000 additions
            // and fail the comparison instead of running on.
            if (appended == 1000)
                return;
            // Local to the hook, so its destructor closes the file and writes out buffered bytes
            // before the scan goes on.
            QFile file(path);
            if (!file.open(QIODevice::Append))
                qFatal("cannot append");
            file.write(
                encode(" 8.8." + QByteArray::number(appended / 250) + '.' + QByteArray::number(appended % 250) + ' '));
            ++appended;
        };
        if (limit < 0)
            extractIPsFromFile(path, list, plainRun(kStop));
        else
            extractIPsFromFile(path, list, plainRun(kStop), std::uint64_t(limit));
        QCOMPARE(linesOf(list), addresses("1.1.1.1 1.1.1.2"));
        // Shows that the file did grow, once for each find; without growth the comparison above
        // would prove nothing.
        QCOMPARE(appended, 2);
    }
};

// Runs without a GUI application.
QTEST_GUILESS_MAIN(TestFileByteLimit)
#include "tst_FileByteLimit.moc"


