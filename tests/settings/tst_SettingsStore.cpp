// The settings store: reading values with the registry's rules (defaults, the
// missing-value rule, size and type errors), writing one value while keeping
// everything else in the file, the key made by the first read, files that
// cannot be written, and files that are damaged.

#include "core/util/AppDir.h"
#include "core/util/AppError.h"
#include "core/util/AtomicFile.h"
#include "settings/SettingsFileCache.h"
#include "settings/SettingsStore.h"
#include "tests/support/OwnedFiles.h"
#include "tests/support/SettingsFolder.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Drives the regRead and regWrite functions against a real settings file and judges them by the
// number returned, the AppError text and the exact bytes left on disk. Each test, and each data
// row, starts with a folder of its own made by init, and most put raw bytes in place before they
// call the store. The later tests change the surroundings instead: outside edits between calls,
// links, devices, owners, modes and a file-size limit. Those that act as another user report
// through a bool, which asTheUser hands back for the check.
const QByteArray kHead =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon]\r\n";

// A file holding the key with the given value lines (CR LF after each).
QByteArray keyWith(const QByteArray& lines)
{
    return kHead + lines;
}

// Widens each byte with a zero high byte behind the little-endian mark, which is right for ASCII
// text and for nothing beyond it.
QByteArray utf16LE(const QByteArray& ascii)
{
    QByteArray bytes("\xFF\xFE");
    for (char c : ascii) {
        bytes.append(c);
        bytes.append('\0');
    }
    return bytes;
}

// Picks the read function for a row of read(), so that bool and integer cases share one table.
enum class Kind { Bool, Integer };

// The ordinary user: the unprivileged user when the tests run as root.
uid_t theUser()
{
    return ::geteuid() == 0 ? kUnprivilegedId : ::getuid();
}

// Files made with this group and theUser() belong to the account under which asTheUser runs its
// function, whether or not the tests run as root.
gid_t theGroup()
{
    return ::geteuid() == 0 ? kUnprivilegedId : ::getgid();
}

// As root the function runs through runUnprivileged, since root would pass permission checks that
// an ordinary user fails; otherwise it is called directly. Callers compare with an optional
// holding true, so an empty result fails the test just as false does.
std::optional<bool> asTheUser(const std::function<bool()>& fn)
{
    return ::geteuid() == 0 ? runUnprivileged(fn) : std::optional<bool>(fn());
}

// A key that cannot be opened: the read gives its default, the write is
// dropped without an error.
bool readsDefaultAndDropsAWrite()
{
    // The files used with this function hold 7, so a 7 would mean that the file was read after
    // all, and a 9 that the write was kept. Just 50 from both reads counts as the default.
    try {
        if (regReadInteger(QStringLiteral("MBsValue"), 50) != 50)
            return false;
        regWriteInteger(QStringLiteral("MBsValue"), 9);
        return regReadInteger(QStringLiteral("MBsValue"), 50) == 50;
    } catch (const AppError&) {
        // An error is turned into false, because here neither call may throw and the caller
        // expects a plain answer.
        return false;
    }
}

} // namespace

// Lets Kind be used as a column type and with QFETCH. It specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    // Owned by the test object: made in init, deleted in cleanup, and null in between.
    SettingsFolder* m_folder = nullptr;

    QString filePath() const { return m_folder->filePath(); }
    // A failed check here returns from this helper alone; the test is marked as failed, but the
    // calling slot runs on.
    void writeFile(const QByteArray& bytes) { QVERIFY(m_folder->write(bytes)); }
    QByteArray readFile() const { return m_folder->read(); }

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees a file left
    // by another.
    void init()
    {
        m_folder = new SettingsFolder;
        QVERIFY(m_folder->isValid());
    }

    // This runs after a failed test too, so the folder is released whichever check ended the test.
    void cleanup()
    {
        delete m_folder;
        m_folder = nullptr;
    }

    void read_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        // Rows that expect a stored value give a default different from it, so falling back to the
        // default cannot pass for a successful read.
        QTest::addColumn<int>("defaultValue");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("error");

        const QString none;
        // Rows that expect an error pass 0 as the expected number; read() does not compare it,
        // since no value comes back.
        const auto add = [](const char* row, bool exists, const QByteArray& content, Kind kind, const char* name,
                            int def, int expected, const QString& error) {
            QTest::newRow(row) << exists << content << kind << QString::fromLatin1(name) << def << expected << error;
        };
        add("no file: bool default true", false, {}, Kind::Bool, "RecursiveScanFolders", 1, 1, none);
        add("no file: bool default false", false, {}, Kind::Bool, "SendTo", 0, 0, none);
        add("no file: integer default", false, {}, Kind::Integer, "MBsValue", 50, 50, none);
        add("empty key: integer default", true, kHead, Kind::Integer, "MBsValue", 50, 50, none);
        add("dword 0 reads false", true, keyWith("\"RecursiveScanFolders\"=dword:00000000\r\n"), Kind::Bool,
            "RecursiveScanFolders", 1, 0, none);
        add("dword 1 reads true", true, keyWith("\"SendTo\"=dword:00000001\r\n"), Kind::Bool, "SendTo", 0, 1, none);
        add("dword 7 reads true", true, keyWith("\"SendTo\"=dword:00000007\r\n"), Kind::Bool, "SendTo", 0, 1, none);
        // Hexadecimal 78 is 7 * 16 + 8 = 120.
        add("dword integer", true, keyWith("\"MBsValue\"=dword:00000078\r\n"), Kind::Integer, "MBsValue", 50, 120,
            none);
        // The 32 bits are taken as a signed number, so a window coordinate may come back negative.
        add("dword ffffffff is -1", true, keyWith("\"Form1_X\"=dword:ffffffff\r\n"), Kind::Integer, "Form1_X", 5, -1,
            none);
        add("dword 80000000 is the lowest integer", true, keyWith("\"Form1_X\"=dword:80000000\r\n"), Kind::Integer,
            "Form1_X", 5, int(0x80000000u), none);
        // The data may have fewer than eight digits: FF stands for 255, as 000000ff would.
        add("dword with upper-case digits and fewer of them", true, keyWith("\"MBsValue\"=DWORD:FF\r\n"), Kind::Integer,
            "MBsValue", 50, 255, none);
        add("name in other letter case", true, keyWith("\"recursivescanfolders\"=dword:00000000\r\n"), Kind::Bool,
            "RecursiveScanFolders", 1, 0, none);
        add("key header in other letter case", true,
            "REGEDIT4\r\n\r\n[hkey_local_machine\\SOFTWARE\\lumbrake\\quillon]\r\n\"MBsValue\"=dword:00000002\r\n",
            Kind::Integer, "MBsValue", 50, 2, none);
        add("key header with a trailing separator", true,
            "[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon\\]\r\n\"MBsValue\"=dword:00000003\r\n", Kind::Integer,
            "MBsValue", 50, 3, none);
        // The last line would give 9 if the leading semicolon were overlooked, while the blanks
        // around the name, the equals sign and the data must not hide the 4.
        add("comments, blank lines and blanks around", true,
            keyWith("; a comment\r\n\r\n   \"MBsValue\" = dword:00000004   \r\n;\"MBsValue\"=dword:00000009\r\n"),
            Kind::Integer, "MBsValue", 50, 4, none);
        // mid(40) cuts the version line and the blank line off kHead, so our key follows the other
        // one and is present but empty.
        add("value of another key", true,
            "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\"MBsValue\"=dword:00000005\r\n" + kHead.mid(40), Kind::Integer,
            "MBsValue", 50, 50, none);
        // The sub-key's path begins with ours, so a match by prefix would wrongly find the 5.
        add("value of a sub-key", true,
            keyWith("[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon\\Sub]\r\n\"MBsValue\"=dword:00000005\r\n"),
            Kind::Integer, "MBsValue", 50, 50, none);
        add("value before any key", true, "\"MBsValue\"=dword:00000005\r\n" + kHead.mid(40), Kind::Integer, "MBsValue",
            50, 50, none);
        // Both sections with our path count as one key although another key stands between them,
        // and the later line wins.
        add("key given twice: the last line counts", true,
            keyWith("\"MBsValue\"=dword:00000006\r\n[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon]\r\n\"MBsValue\"=dword:00000007\r\n"),
            Kind::Integer, "MBsValue", 50, 7, none);
        // A line with a bare minus removes what came before it, so the earlier 6 no longer counts
        // and the default is given.
        add("deletion line: missing", true, keyWith("\"MBsValue\"=dword:00000006\r\n\"MBsValue\"=-\r\n"), Kind::Integer,
            "MBsValue", 50, 50, none);
        add("unreadable data: missing", true, keyWith("\"MBsValue\"=dword:xyz\r\n"), Kind::Integer, "MBsValue", 50, 50,
            none);
        // Nine digits do not fit a dword. Unlike a deletion line, an unreadable line is passed
        // over, and the 6 before it stays valid.
        add("unreadable line after a good one", true,
            keyWith("\"MBsValue\"=dword:00000006\r\n\"MBsValue\"=dword:123456789\r\n"), Kind::Integer, "MBsValue", 50,
            6, none);
        add("truncated name line", true, keyWith("\"MBsVal"), Kind::Integer, "MBsValue", 50, 50, none);
        add("truncated data", true, keyWith("\"MBsValue\"=dwo"), Kind::Integer, "MBsValue", 50, 50, none);
        // In the file the quote inside the name is written with a backslash; the lookup uses the
        // plain name A"B. Hexadecimal 11 is 17.
        add("name with an escaped quote", true, keyWith("\"A\\\"B\"=dword:00000011\r\n"), Kind::Integer, "A\"B", 0, 17,
            none);
        // The size is judged before the type. The registry holds strings as UTF-16 with a closing
        // NUL, so "1" takes 4 bytes, fits an integer and fails by its type.
        add("one-character string", true, keyWith("\"SendTo\"=\"1\"\r\n"), Kind::Bool, "SendTo", 0, 0,
            QStringLiteral("Invalid data type for 'SendTo'"));
        add("empty string", true, keyWith("\"SendTo\"=\"\"\r\n"), Kind::Bool, "SendTo", 0, 0,
            QStringLiteral("Invalid data type for 'SendTo'"));
        // Two characters and the closing NUL take 6 bytes, more than the 4 of an integer, so the
        // size error comes first and the type is not reported.
        add("two-character string", true, keyWith("\"SendTo\"=\"10\"\r\n"), Kind::Bool, "SendTo", 0, 0,
            QStringLiteral("Failed to get data for 'SendTo'"));
        add("long string read as integer", true, keyWith("\"MBsValue\"=\"fifty\"\r\n"), Kind::Integer, "MBsValue", 50,
            0, QStringLiteral("Failed to get data for 'MBsValue'"));
        // The same boundary with binary data: 4 bytes fit and fail by type, while the 5 bytes of
        // the next row fail by size.
        add("binary of 4 bytes", true, keyWith("\"MBsValue\"=hex:01,00,00,00\r\n"), Kind::Integer, "MBsValue", 50, 0,
            QStringLiteral("Invalid data type for 'MBsValue'"));
        add("binary of 5 bytes", true, keyWith("\"MBsValue\"=hex:01,00,00,00,00\r\n"), Kind::Integer, "MBsValue", 50, 0,
            QStringLiteral("Failed to get data for 'MBsValue'"));
        // No data at all is not treated as a missing value: the type is still wrong, so there is
        // an error and not the default.
        add("empty binary", true, keyWith("\"MBsValue\"=hex:\r\n"), Kind::Integer, "MBsValue", 50, 0,
            QStringLiteral("Invalid data type for 'MBsValue'"));
        add("qword", true, keyWith("\"MBsValue\"=hex(b):01,00,00,00,00,00,00,00\r\n"), Kind::Integer, "MBsValue", 50, 0,
            QStringLiteral("Failed to get data for 'MBsValue'"));
        // Type 5 has the right size of 4 bytes but is not the plain dword type, so its bytes are
        // not swapped and read; it is an error.
        add("big-endian dword is another type", true, keyWith("\"MBsValue\"=hex(5):00,00,00,01\r\n"), Kind::Integer,
            "MBsValue", 50, 0, QStringLiteral("Invalid data type for 'MBsValue'"));
        // Type 4 is the dword type, so this is the same value as dword:00000007, with its low byte
        // first.
        add("dword written as hex(4)", true, keyWith("\"MBsValue\"=hex(4):07,00,00,00\r\n"), Kind::Integer, "MBsValue",
            50, 7, none);
        // The two bytes 2c 01 make 0x012c = 300, with the two absent high bytes taken as zero.
        add("short dword: high bytes zero", true, keyWith("\"MBsValue\"=hex(4):2c,01\r\n"), Kind::Integer, "MBsValue",
            50, 300, none);
        add("hex continued over lines", true, keyWith("\"MBsValue\"=hex(4):2a,\\\r\n  00,00,00\r\n"), Kind::Integer,
            "MBsValue", 50, 42, none);
        // 2 + 3 bytes make 5, hence the size error. Were the second line ignored, 2 bytes would be
        // left and the type error would come instead.
        add("binary continued over lines is 5 bytes", true, keyWith("\"MBsValue\"=hex:2a,00,\\\r\n  00,00,00\r\n"),
            Kind::Integer, "MBsValue", 50, 0, QStringLiteral("Failed to get data for 'MBsValue'"));
        add("UTF-16 file with a mark", true, utf16LE(keyWith("\"MBsValue\"=dword:00000008\r\n")), Kind::Integer,
            "MBsValue", 50, 8, none);
        add("UTF-8 file with a mark", true, "\xEF\xBB\xBF" + keyWith("\"MBsValue\"=dword:00000009\r\n"), Kind::Integer,
            "MBsValue", 50, 9, none);
        add("LF line breaks", true,
            "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon]\n"
            "\"MBsValue\"=dword:0000000a\n",
            Kind::Integer, "MBsValue", 50, 10, none);
        add("no final line break", true, keyWith("\"MBsValue\"=dword:0000000b"), Kind::Integer, "MBsValue", 50, 11,
            none);
        add("empty file", true, QByteArray(), Kind::Bool, "SendTo", 1, 1, none);
        // The length is given because the bytes begin with a NUL, at which a plain C string would
        // end.
        add("binary garbage", true, QByteArray("\x00\xff\x13\x80\"MBsValue\"\x00=dword", 20), Kind::Integer, "MBsValue",
            50, 50, none);
    }

    void read()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        QFETCH(int, defaultValue);
        QFETCH(int, expected);
        QFETCH(QString, error);
        if (exists)
            writeFile(content);

        // Stays empty when nothing is thrown, so the one comparison below catches a missing error,
        // an unexpected one and a wrong text.
        QString thrown;
        int got = 0;
        try {
            // The bool is widened to 0 or 1 to fit the shared integer column, so a stored 7 is
            // expected as 1.
            got = kind == Kind::Bool ? int(regReadBool(name, defaultValue != 0)) : regReadInteger(name, defaultValue);
        } catch (const AppError& e) {
            thrown = e.text();
        }
        QCOMPARE(thrown, error);
        if (error.isEmpty())
            QCOMPARE(got, expected);
        // A file without the key is left out because the read adds the key to it. The search is a
        // plain byte match, so headers in other letter case, with a trailing separator or in
        // UTF-16 do not take this check either.
        if (exists && content.contains("Quillon]"))
            QCOMPARE(readFile(), content); // a read never changes a file that holds the key
    }

    void write_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("no file") << false << QByteArray() << QStringLiteral("MBsValue") << 120
                                 << keyWith("\"MBsValue\"=dword:00000078\r\n");
        // -1 is written as its 32-bit pattern, eight digits of f, which the reading table turns
        // back into -1.
        QTest::newRow("negative number") << true << kHead << QStringLiteral("Form1_X") << -1
                                         << keyWith("\"Form1_X\"=dword:ffffffff\r\n");
        // 100000 is 0x186a0. The value of the same name under the other key keeps its 1, so the
        // search for the line to replace must stop at our section.
        QTest::newRow("replaced in place; comments, blanks, other keys and order kept")
            << true
            << QByteArray("; mine\r\n" + kHead
                          + "\"SendTo\"=dword:00000000\r\n\r\n; note\r\n"
                            "\"MBsValue\"=dword:00000032\r\n\"Form1_Max\"=dword:00000001\r\n\r\n"
                            "[HKEY_CURRENT_USER\\Other]\r\n\"MBsValue\"=dword:00000001\r\n")
            << QStringLiteral("MBsValue") << 100000
            << QByteArray("; mine\r\n" + kHead
                          + "\"SendTo\"=dword:00000000\r\n\r\n; note\r\n"
                            "\"MBsValue\"=dword:000186a0\r\n\"Form1_Max\"=dword:00000001\r\n\r\n"
                            "[HKEY_CURRENT_USER\\Other]\r\n\"MBsValue\"=dword:00000001\r\n");
        // Just the data after the equals sign changes; the name is matched without regard to
        // letter case and stays as the file spells it.
        QTest::newRow("other letter case keeps its spelling")
            << true << keyWith("\"mbsVALUE\"=dword:00000032\r\n\"sendto\"=dword:00000001\r\n")
            << QStringLiteral("MBsValue") << 7
            << keyWith("\"mbsVALUE\"=dword:00000007\r\n\"sendto\"=dword:00000001\r\n");
        // The new line goes right after the last value and not at the end of the section, so the
        // trailing note and the blank line stay next to the following key.
        QTest::newRow("new value after the key's last value, before the next key")
            << true
            << keyWith("\"SendTo\"=dword:00000001\r\n; trailing note\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n"
                       "\"x\"=\"y\"\r\n")
            << QStringLiteral("MBsValue") << 50
            << keyWith("\"SendTo\"=dword:00000001\r\n\"MBsValue\"=dword:00000032\r\n; trailing note\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Other]\r\n\"x\"=\"y\"\r\n");
        QTest::newRow("wrong-typed value replaced")
            << true << keyWith("\"SendTo\"=\"1\"\r\n") << QStringLiteral("SendTo") << 1
            << keyWith("\"SendTo\"=dword:00000001\r\n");
        // A line whose data cannot be read still owns its name: it is replaced, so no second
        // SendTo line appears. The unreadable line of another name is left alone.
        QTest::newRow("unreadable line of that name replaced, others kept")
            << true << keyWith("\"SendTo\"=dword:zz\r\n\"Other\"=rubbish\r\n") << QStringLiteral("SendTo") << 0
            << keyWith("\"SendTo\"=dword:00000000\r\n\"Other\"=rubbish\r\n");
        // Both physical lines belong to the old value. If the second were left behind, the file
        // would hold stray data below the new line.
        QTest::newRow("continued value becomes one line")
            << true << keyWith("\"MBsValue\"=hex:01,\\\r\n  02\r\n\"SendTo\"=dword:00000000\r\n")
            << QStringLiteral("MBsValue") << 3
            << keyWith("\"MBsValue\"=dword:00000003\r\n\"SendTo\"=dword:00000000\r\n");
        // Reading takes the last line of a name, so that is the one to change; a change to the
        // first would have no effect on the next read.
        QTest::newRow("last of two lines replaced")
            << true << keyWith("\"MBsValue\"=dword:00000001\r\n\"MBsValue\"=dword:00000002\r\n")
            << QStringLiteral("MBsValue") << 3
            << keyWith("\"MBsValue\"=dword:00000001\r\n\"MBsValue\"=dword:00000003\r\n");
        // A line break has to be added first, or the new value would be glued to the data of
        // SendTo.
        QTest::newRow("no final line break")
            << true << keyWith("\"SendTo\"=dword:00000000") << QStringLiteral("MBsValue") << 1
            << keyWith("\"SendTo\"=dword:00000000\r\n\"MBsValue\"=dword:00000001\r\n");
        // The new line copies the break style of the file, so no mixed breaks come about.
        QTest::newRow("LF file gets LF lines")
            << true << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon]\n") << QStringLiteral("SendTo")
            << 1 << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon]\n\"SendTo\"=dword:00000001\n");
        QTest::newRow("UTF-16 file stays UTF-16")
            << true << utf16LE(keyWith("\"SendTo\"=dword:00000000\r\n")) << QStringLiteral("SendTo") << 1
            << utf16LE(keyWith("\"SendTo\"=dword:00000001\r\n"));
        // The text is not in the registry format at all, yet it is kept. A line break ends its
        // last line, a blank line follows, and then the key is added.
        QTest::newRow("file without the key keeps its content")
            << true << QByteArray("just some notes\r\nno key here") << QStringLiteral("SendTo") << 1
            << QByteArray("just some notes\r\nno key here\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon]\r\n"
                          "\"SendTo\"=dword:00000001\r\n");
    }

    void write()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QFETCH(QString, name);
        QFETCH(int, value);
        QFETCH(QByteArray, after);
        if (exists)
            writeFile(before);
        regWriteInteger(name, value);
        QCOMPARE(readFile(), after);
        // The default is one off the written value, so the check passes only if the number truly
        // came from the file.
        QCOMPARE(regReadInteger(name, value + 1), value);
    }

    // The first write makes the file and the key, and the second adds its line after the first.
    // Both reads pass the opposite default, so a lost value would show.
    void writeBool()
    {
        regWriteBool(QStringLiteral("SendTo"), true);
        regWriteBool(QStringLiteral("RecursiveScanFolders"), false);
        QCOMPARE(readFile(), keyWith("\"SendTo\"=dword:00000001\r\n\"RecursiveScanFolders\"=dword:00000000\r\n"));
        QCOMPARE(regReadBool(QStringLiteral("SendTo"), false), true);
        QCOMPARE(regReadBool(QStringLiteral("RecursiveScanFolders"), true), false);
    }

    void firstReadCreatesTheEmptyKey()
    {
        // The read below must be what makes the file, so it may not exist yet.
        QVERIFY(!QFile::exists(filePath()));
        QCOMPARE(regReadBool(QStringLiteral("SendTo"), false), false);
        // Even a read writes: it leaves the version line and the bare key header, but no value
        // line for the default it returned.
        QCOMPARE(readFile(), kHead);
        // A second read finds the key and writes nothing more.
        QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 50);
        QCOMPARE(readFile(), kHead);
    }

    void everyCallReadsTheFileAfresh()
    {
        regWriteInteger(QStringLiteral("MBsValue"), 1);
        writeFile(keyWith("\"MBsValue\"=dword:00000002\r\n"));
        QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 2);
        writeFile(keyWith("\"SendTo\"=dword:00000001\r\n"));
        // MBsValue is gone from the file by now, so the write must add a new line after SendTo.
        // Working from the content of the previous read would lose SendTo.
        regWriteInteger(QStringLiteral("MBsValue"), 3);
        // The write started from the file as it was then, not from a copy.
        QCOMPARE(readFile(), keyWith("\"SendTo\"=dword:00000001\r\n\"MBsValue\"=dword:00000003\r\n"));
    }

    // Another program changes the file between two calls: the second call
    // sees the change, also when it leaves the size as it was and puts the
    // modification time back, at once or after the file had settled.
    void outsideChangeIsSeen_data()
    {
        QTest::addColumn<bool>("replaced"); // a new file renamed over the old one, else written in place
        QTest::addColumn<bool>("settled");  // the file lay unchanged for a while before the first call
        QTest::newRow("in place, at once") << false << false;
        QTest::newRow("new file, at once") << true << false;
        QTest::newRow("in place, settled") << false << true;
        QTest::newRow("new file, settled") << true << true;
    }

    void outsideChangeIsSeen()
    {
        QFETCH(bool, replaced);
        QFETCH(bool, settled);
        // Many lines, so that the store has something worth keeping.
        const QByteArray filler = QByteArray("; ").append(QByteArray(60, 'f')).append("\r\n").repeated(2000);
        // The number is padded to eight digits, so the content has the same size for every value
        // and the size cannot give a change away.
        const auto content = [&](int value) {
            const QByteArray number = QByteArray::number(value, 16).rightJustified(8, '0');
            return keyWith(filler + "\"MBsValue\"=dword:" + number + "\r\n");
        };
        writeFile(content(1));
        // Waits 200 ms longer than kSettleTime, so the file is past that age when the first read
        // takes place.
        if (settled)
            QTest::qSleep(int(std::chrono::milliseconds(kSettleTime).count()) + 200);
        QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 1);

        // At once, many times over: where the file system's clock is coarse,
        // some changes fall within one tick and only the bytes tell them apart.
        const int rounds = settled ? 1 : 50;
        // Starts at 2 because the file already holds 1, so each round stores a number not seen
        // before. A settled file gets one round, since later changes would follow at once and meet
        // a file that is no longer settled.
        for (int i = 2; i < 2 + rounds; ++i) {
            struct stat before;
            QCOMPARE(::stat(QFile::encodeName(filePath()).constData(), &before), 0);
            if (replaced) {
                const QString fresh = m_folder->filePath(QStringLiteral("fresh.reg"));
                QFile file(fresh);
                QVERIFY(file.open(QIODevice::WriteOnly));
                QCOMPARE(file.write(content(i)), content(i).size());
                file.close();
                // The system call replaces an existing target in one step, whereas QFile::rename
                // refuses to overwrite. The path then leads to a different inode.
                QVERIFY(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(filePath()).constData()) == 0);
            } else {
                writeFile(content(i));
            }
            // Access and modification time are put back to what they were before the change. The
            // system sets the status change time itself, and utimensat cannot restore that one.
            const timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(filePath()).constData(), times, 0), 0);
            struct stat after;
            QCOMPARE(::stat(QFile::encodeName(filePath()).constData(), &after), 0);
            // Makes sure the scene is as intended: with a different size or modification time, the
            // read below would prove much less.
            QCOMPARE(after.st_size, before.st_size);
            QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), i);
        }
        // A write starts from the changed file too.
        regWriteInteger(QStringLiteral("Form1_X"), 300);
        // 1 + rounds is the last number stored by the loop, 51 at once or 2 when settled, and 300
        // is 0x12c. The new line follows MBsValue, the last value of the key.
        QCOMPARE(readFile(), content(1 + rounds) + "\"Form1_X\"=dword:0000012c\r\n");
    }

    // A change right after the store's own write is seen at the next call.
    void outsideChangeRightAfterAWriteIsSeen()
    {
        const QByteArray filler = QByteArray("; ").append(QByteArray(60, 'f')).append("\r\n").repeated(2000);
        writeFile(keyWith(filler + "\"MBsValue\"=dword:00000000\r\n"));
        // The rounds follow each other without a pause, so a change can fall into the same clock
        // tick as the store's own write.
        for (int i = 1; i <= 100; ++i) {
            regWriteInteger(QStringLiteral("MBsValue"), i);
            QByteArray changed = readFile();
            const QByteArray number = QByteArray::number(i, 16).rightJustified(8, '0');
            QVERIFY(changed.endsWith(QByteArray("\"MBsValue\"=dword:" + number + "\r\n")));
            // The last four bytes are two digits and CR LF, so this overwrites the low digits and
            // keeps the size: 00000064 becomes 00000077. As i ends at 100 and 0x77 is 119, the
            // content differs in every round.
            changed.replace(changed.size() - 4, 2, "77");
            writeFile(changed);
            QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 0x77);
        }
    }

    void keyThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("folder missing") << QStringLiteral("missing/deeper");
        QTest::newRow("folder is a file") << QStringLiteral("plain.txt/");
    }

    void keyThatCannotBeOpened()
    {
        QFETCH(QString, folder);
        QFile plain(m_folder->filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // From here on the store looks for its file below a folder that does not exist, or below a
        // path that leads through a plain file.
        setAppDirOverride(m_folder->filePath(folder));

        // The read would normally make the key. Here it can't, and it must give the default
        // without an error.
        QCOMPARE(regReadBool(QStringLiteral("RecursiveScanFolders"), true), true);
        QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 50);
        regWriteInteger(QStringLiteral("MBsValue"), 7); // dropped without an error
        QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 50);
        // Nothing was made on the way: the missing folder is still missing, and no settings file
        // appeared beside plain.txt.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("plain.txt")});
    }

    void settingsFileIsAFolder()
    {
        // The name is taken by a folder, so there is no file to read or replace. Both calls behave
        // as for a key that cannot be opened, and the folder must survive the write.
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("Quillon.reg")));
        QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 50);
        regWriteInteger(QStringLiteral("MBsValue"), 7);
        QVERIFY(QFileInfo(filePath()).isDir());
    }

    void linkedFileReplacesItsTarget()
    {
        const QString target = m_folder->filePath(QStringLiteral("elsewhere.reg"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kHead);
        file.close();
        QVERIFY(QFile::link(target, filePath()));
        // The write has to follow the link. Replacing the path itself would turn the link into a
        // plain file and leave the target with its old content.
        regWriteInteger(QStringLiteral("MBsValue"), 5);
        QVERIFY(QFileInfo(filePath()).isSymLink());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), keyWith("\"MBsValue\"=dword:00000005\r\n"));
    }

    void folderWithoutWriteAccess()
    {
        // The file may be written, its folder may not: the key cannot be opened.
        QVERIFY(makeOwnedFile(filePath(), keyWith("\"MBsValue\"=dword:00000007\r\n"), 0666, theUser(), theGroup()));
        // As root the folder belongs to root, and 0755 already keeps the unprivileged user from
        // writing to it. Otherwise the user owns the folder, so the owner's write bit has to go as
        // well.
        QVERIFY(::chmod(QFile::encodeName(m_folder->path()).constData(), ::geteuid() == 0 ? 0755 : 0555) == 0);
        // The answer is kept and compared after the mode is restored, because a failing comparison
        // would return at once and leave a folder whose content cannot be deleted.
        const std::optional<bool> defaults = asTheUser(readsDefaultAndDropsAWrite);
        ::chmod(QFile::encodeName(m_folder->path()).constData(), 0755);
        QCOMPARE(defaults, std::optional<bool>(true));
        // The 7 is still there, although the file's own mode of 0666 would have allowed a write in
        // place.
        QCOMPARE(readFile(), keyWith("\"MBsValue\"=dword:00000007\r\n"));
    }

    void keyThroughAFileItMayNotReplace_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("asUser");
        QTest::newRow("root: link owned by someone else") << QStringLiteral("foreign link") << false;
        QTest::newRow("user: link owned by someone else") << QStringLiteral("foreign link") << true;
        QTest::newRow("root: own link to a character device") << QStringLiteral("device link") << false;
        QTest::newRow("root: FIFO") << QStringLiteral("FIFO") << false;
        QTest::newRow("user: read-only file") << QStringLiteral("read-only") << true;
    }

    void keyThroughAFileItMayNotReplace()
    {
        QFETCH(QString, scene);
        QFETCH(bool, asUser);
        // The read-only and FIFO scenes can be set up by an ordinary user; the other two need a
        // change of owner or a device node.
        if (::geteuid() != 0 && !(scene == QStringLiteral("read-only") || scene == QStringLiteral("FIFO")))
            QSKIP("needs root to give a link to another user or to make a device");
        const uid_t user = asUser ? theUser() : ::geteuid();
        const gid_t group = asUser ? theGroup() : ::getegid();
        // The folder is open to everyone, so a refusal must come from the file or the link itself
        // and not from the folder.
        QVERIFY(::chmod(QFile::encodeName(m_folder->path()).constData(), 0777) == 0);
        const QString elsewhere = m_folder->filePath(QStringLiteral("elsewhere.reg"));
        const QByteArray held = keyWith("\"MBsValue\"=dword:00000007\r\n");
        if (scene == QStringLiteral("foreign link")) {
            QVERIFY(makeOwnedFile(elsewhere, held, 0666, user, group));
            // The target belongs to the acting user and is writable by all; just the link has a
            // foreign owner, so that alone has to stop the store.
            QVERIFY(makeOwnedLink(filePath(), elsewhere, kOtherId, kOtherId));
        } else if (scene == QStringLiteral("device link")) {
            QVERIFY(::mknod(QFile::encodeName(elsewhere).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
            QVERIFY(makeOwnedLink(filePath(), elsewhere, user, group));
        } else if (scene == QStringLiteral("FIFO")) {
            // Opening a FIFO for reading normally waits for a writer, so a store that simply
            // opened the path would hang here instead of failing.
            QVERIFY(::mkfifo(QFile::encodeName(filePath()).constData(), 0666) == 0);
        } else {
            // In a folder open to all, the user could rename a new file over this one. The
            // read-only mode must be respected all the same.
            QVERIFY(makeOwnedFile(filePath(), held, 0444, user, group));
        }
        // The object that a wrong write would hit: the target where there is a link, else the path
        // itself.
        const QString written = QFileInfo(filePath()).isSymLink() ? elsewhere : filePath();
        const struct stat before = linkStatus(written);

        const std::optional<bool> defaults =
            asUser ? asTheUser(readsDefaultAndDropsAWrite) : std::optional<bool>(readsDefaultAndDropsAWrite());
        QCOMPARE(defaults, std::optional<bool>(true));
        const struct stat after = linkStatus(written);
        // The same inode means it was not replaced by a new file; the mode also covers the file
        // type, and st_rdev the device number.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_rdev, before.st_rdev);
        // Content is compared for regular files alone, since reading from a FIFO could block.
        if (S_ISREG(before.st_mode))
            QCOMPARE(fileBytes(written), held);
        // The two paths differ just in the link scenes, so this demands that a link is still a
        // link and that the others did not become one.
        QCOMPARE(QFileInfo(filePath()).isSymLink(), written != filePath());
    }

    void writeKeepsTheFile_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("asUser");
        // True where the write must go into the existing inode, false where a new file must take
        // its place.
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("root: another user's private file keeps owner and mode")
            << QStringLiteral("other's private") << false << false;
        QTest::newRow("user: another user's writable file, in place")
            << QStringLiteral("other's writable") << true << true;
        QTest::newRow("root: hard link, in place") << QStringLiteral("hard link") << false << true;
    }

    void writeKeepsTheFile()
    {
        QFETCH(QString, scene);
        QFETCH(bool, asUser);
        QFETCH(bool, inPlace);
        if (::geteuid() != 0)
            QSKIP("needs root to give files to other users");
        QVERIFY(::chmod(QFile::encodeName(m_folder->path()).constData(), 0777) == 0);
        const QByteArray held = keyWith("\"SendTo\"=dword:00000001\r\n");
        const QString second = m_folder->filePath(QStringLiteral("second.reg"));
        if (scene == QStringLiteral("other's private")) {
            // Root can make a new file and give it to the old owner, so replacing is possible, but
            // owner, group and mode 0600 have to be carried over.
            QVERIFY(makeOwnedFile(filePath(), held, 0600, kOtherId, kOtherId));
        } else if (scene == QStringLiteral("other's writable")) {
            // An ordinary user cannot give a new file to someone else, so replacing it would
            // change the owner. Writing into the existing file avoids that.
            QVERIFY(makeOwnedFile(filePath(), held, 0666, kOtherId, kOtherId));
        } else {
            // A new file under this name would part it from the second name, which would keep the
            // old content; so the write has to go in place.
            QVERIFY(makeOwnedFile(filePath(), held, 0640, kOtherId, 0));
            QVERIFY(::link(QFile::encodeName(filePath()).constData(), QFile::encodeName(second).constData()) == 0);
        }
        const struct stat before = linkStatus(filePath());

        // Runs as the unprivileged user in one row, so it catches its errors and reports through a
        // bool. The default of 50 cannot be mistaken for the 9 just written.
        const auto write = [] {
            try {
                regWriteInteger(QStringLiteral("MBsValue"), 9);
                return regReadInteger(QStringLiteral("MBsValue"), 50) == 9;
            } catch (const AppError&) {
                return false;
            }
        };
        QCOMPARE(asUser ? asTheUser(write) : std::optional<bool>(write()), std::optional<bool>(true));
        const QByteArray after = keyWith("\"SendTo\"=dword:00000001\r\n\"MBsValue\"=dword:00000009\r\n");
        QCOMPARE(readFile(), after);
        const struct stat now = linkStatus(filePath());
        // Checks both ways: the inode must stay the same for an in-place write and must differ
        // otherwise.
        QCOMPARE(now.st_ino == before.st_ino, inPlace);
        QCOMPARE(now.st_uid, before.st_uid);
        QCOMPARE(now.st_gid, before.st_gid);
        QCOMPARE(now.st_mode, before.st_mode);
        if (scene == QStringLiteral("hard link")) {
            // Both names still lead to one file: the new content shows through the second name and
            // the link count is still 2.
            QCOMPARE(fileBytes(second), after);
            QCOMPARE(now.st_nlink, nlink_t(2));
        }
    }

    void staleTemporarySettingsFilesAreRemoved()
    {
        writeFile(kHead);
        // Two leftovers with the same name pattern, differing in age: this one is set back past
        // the limit below, the other keeps the time of its making.
        const QString stale = m_folder->filePath(QStringLiteral(".Quillon.reg.tmp-0c0c0c0c"));
        const QString fresh = m_folder->filePath(QStringLiteral(".Quillon.reg.tmp-d0d0d0d0"));
        QVERIFY(makeOwnedFile(stale, kHead.left(20), 0600, ::geteuid(), ::getegid()));
        QVERIFY(makeOwnedFile(fresh, kHead.left(30), 0600, ::geteuid(), ::getegid()));
        QVERIFY(ageFile(stale, kStaleTemporarySeconds + 60));
        // An ordinary write also clears away old leftovers. The young one must stay, as it could
        // belong to a write still going on in another process.
        regWriteInteger(QStringLiteral("MBsValue"), 3);
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(fresh));
        QCOMPARE(readFile(), keyWith("\"MBsValue\"=dword:00000003\r\n"));
    }

    void failedWriteKeepsTheFileAndReportsTheName()
    {
        // A file-size limit makes the new file's write fail part-way.
        const QByteArray before = keyWith("; " + QByteArray(400, 'x') + "\r\n\"MBsValue\"=dword:00000032\r\n");
        writeFile(before);
        struct rlimit old;
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
        // By default this signal ends the process. While it is ignored, a write beyond the limit
        // returns an error, which the store can handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // The content has more than 400 bytes, so 200 lets the write begin and then stops it. Just
        // the soft limit is lowered, because an ordinary process could not raise a lowered hard
        // limit again.
        small.rlim_cur = 200;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        QString thrown;
        try {
            regWriteInteger(QStringLiteral("MBsValue"), 60);
        } catch (const AppError& e) {
            thrown = e.text();
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        // Limit and handler are restored before the checks, since a failing check returns at once
        // and would leave both in force for the tests that follow.
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(thrown, QStringLiteral("Failed to set data for 'MBsValue'"));
        // The old content must be whole, so the failing write may not have started on the file
        // itself.
        QCOMPARE(readFile(), before);
        // Hidden files are listed too, because the temporary files have names that begin with a
        // dot; a half-written one must not stay behind.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Quillon.reg")});
    }

    void damagedFilesAreKept_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated header") << QByteArray("Windows Registry Ed");
        QTest::newRow("truncated key header") << QByteArray("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOC");
        // The length is given because of the NUL inside: a mark, one full unit and half of
        // another.
        QTest::newRow("UTF-16 mark with an odd byte") << QByteArray("\xFF\xFE\x41\x00\x42", 5);
        QTest::newRow("lone UTF-16 mark") << QByteArray("\xFE\xFF");
        QByteArray garbage(4096, '\0');
        // The seed is fixed, so these 4096 bytes are the same in every run.
        QRandomGenerator random(20240607);
        for (char& c : garbage)
            c = char(random.bounded(256));
        QTest::newRow("random bytes") << garbage;
        QTest::newRow("NULs and stray quotes") << QByteArray("\"\0\"=\"\0\r\n[\0]\r\n\"MBsValue\"=", 20);
    }

    void damagedFilesAreKept()
    {
        QFETCH(QByteArray, before);
        writeFile(before);
        // The first read meets a file without the key, and it must give the default and not an
        // error, however little sense the bytes make.
        QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 50);
        QCOMPARE(regReadBool(QStringLiteral("SendTo"), false), false);
        regWriteInteger(QStringLiteral("MBsValue"), 77);
        regWriteBool(QStringLiteral("SendTo"), true);
        QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 77);
        QCOMPARE(regReadBool(QStringLiteral("SendTo"), false), true);
        const QByteArray after = readFile();
        // The old bytes must stand unchanged at the front, with the key and its values added
        // behind them, so nothing a user might still rescue is lost.
        QVERIFY2(after.startsWith(before), after.toHex().constData());
        // The key was added once, not at every call.
        QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 77);
        // If the added key were not recognised in the damaged file, this last read would append it
        // again and the bytes would differ.
        QCOMPARE(readFile(), after);
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_SettingsStore.moc"
