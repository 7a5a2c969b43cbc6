// The word file: how it is read, how its words are normalised, and how it is
// replaced without ever being left half written.

#include "core/util/AtomicFile.h"
#include "core/words/ExcludeList.h"
#include "core/words/WordFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/OwnedFiles.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray utf16LE(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// The user and group that own the files a test makes and with whose rights the write is tried.
struct Ids
{
    uid_t uid;
    gid_t gid;
};

// Who the ordinary user is: the unprivileged user when the tests run as root.
Ids idsOfTheUser()
{
    // Must name the same id that asTheUser() switches to. With root as owner, the permission bits
    // for the owner would not apply to the user who writes.
    if (::geteuid() == 0)
        return {kUnprivilegedId, kUnprivilegedId};
    return {::getuid(), ::getgid()};
}

// Root ignores permission bits, so as root the call is handed to runUnprivileged(); otherwise it
// runs directly. Callers compare with an optional holding true or false, and an empty result
// equals neither, so it fails the test instead of passing as a refusal.
std::optional<bool> asTheUser(const std::function<bool()>& fn)
{
    return ::geteuid() == 0 ? runUnprivileged(fn) : std::optional<bool>(fn());
}

// Gives a marker text when the file cannot be opened, so that a lost file does not compare equal
// to an empty one.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Feeds raw bytes to loadWordFile() and checks both results, the words in the ExcludeList and the
// text, then checks what writeWordFile() leaves on disk when it succeeds and when it must fail.
// The failure tests note the old bytes or inode first and compare afterwards. Tests about
// permissions make files with a chosen owner and do the write through asTheUser(), so they mean
// the same for root and for an ordinary user.
class TestWordFile : public QObject
{
    Q_OBJECT

private:
    // Shared by the test functions, so files left by one are there for the next; tests that count
    // on a clean start use names of their own.
    FixtureFolder m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Code that goes by the default locale then gives the same result whatever the machine is
        // set to.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The text column equals the words joined with CR LF and then trimmed at both ends of the
    // whole. Blanks at an inner end of a word therefore survive in the text, while those of the
    // first and last word do not.
    void loadNormalisesTheWords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("text");
        // CR LF, LF and a lone CR each end a line here. Of alpha and ALPHA the first stays, and
        // the two blank lines shrink to one empty word, which sorts first and vanishes from the
        // text with the blanks of Bravo.
        QTest::newRow("sorted, case duplicates and blank lines gone, ends trimmed")
            << QByteArray("delta\r\n  Bravo\n\nalpha\r\nALPHA\rcharlie  \r\n\r\n")
            << QStringList{QString(), QStringLiteral("  Bravo"), QStringLiteral("alpha"), QStringLiteral("charlie  "),
                           QStringLiteral("delta")}
            << QStringLiteral("Bravo\r\nalpha\r\ncharlie  \r\ndelta");
        QTest::newRow("blanks inside a word and around inner words stay")
            << QByteArray("b c \r\n a\r\n") << QStringList{QStringLiteral(" a"), QStringLiteral("b c ")}
            << QStringLiteral("a\r\nb c");
        // The literal is split because b is a hexadecimal digit and would otherwise be read as
        // part of the escape \xBF.
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                                  "b\r\n\xC3\xA9")
                                    << QStringList{QStringLiteral("b"), QStringLiteral("\u00E9")}
                                    << QStringLiteral("b\r\n\u00E9");
        QTest::newRow("UTF-16 little-endian with its mark")
            << utf16LE(QStringLiteral("10.*\r\n^172\\.\r\n\u00E9"))
            << QStringList{QStringLiteral("^172\\."), QStringLiteral("10.*"), QStringLiteral("\u00E9")}
            << QStringLiteral("^172\\.\r\n10.*\r\n\u00E9");
        // Without FF FE the bytes are 62 00 0D 00 and so on, so the second byte already ends the
        // words and b alone is left.
        QTest::newRow("UTF-16 without its mark ends at the first zero byte")
            << utf16LE(QStringLiteral("b\r\na")).mid(2) << QStringList{QStringLiteral("b")} << QStringLiteral("b");
        // The length is passed because a QByteArray made from the bare literal would stop at the
        // NUL, and the c behind it, which must not become part of a word, would not reach the
        // file.
        QTest::newRow("NUL ends the words")
            << QByteArray("b\r\na\0c\r\n", 9) << QStringList{QStringLiteral("a"), QStringLiteral("b")}
            << QStringLiteral("a\r\nb");
        // Lines of blanks are words of their own: a space, a tab and an empty line make three, yet
        // the joined text trims to nothing.
        QTest::newRow("only blanks") << QByteArray(" \r\n\t\r\n\r\n")
                                     << QStringList{QString(), QStringLiteral("\t"), QStringLiteral(" ")} << QString();
        // No bytes give no words at all, not one empty word.
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QString();
    }
    void loadNormalisesTheWords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, words);
        QFETCH(QString, text);
        ExcludeList list;
        // One call fills the list and returns the error and the text. Exclude.db is written anew
        // for every row.
        const WordFileLoad load = loadWordFile(m_dir.write(QStringLiteral("Exclude.db"), bytes), list);
        QCOMPARE(load.error, QString());
        QCOMPARE(list.words(), words);
        QCOMPARE(load.text, text);
        QVERIFY(!load.text.endsWith(QLatin1Char('\n')));
    }

    // A failed load has to report an error and still hand back a usable state: no words and no
    // text.
    void missingFileLeavesTheListEmpty()
    {
        ExcludeList list;
        const WordFileLoad load = loadWordFile(m_dir.filePath(QStringLiteral("none.db")), list);
        QVERIFY(!load.error.isEmpty());
        QCOMPARE(list.count(), 0);
        QCOMPARE(load.text, QString());
    }

    void writeGivesMarkAndUtf8AndReadsBack()
    {
        const QString path = m_dir.filePath(QStringLiteral("written.db"));
        // Covers UTF-8 sequences of one, two and four bytes. The closing line break must be
        // written as it stands but adds no word when read back, hence the count of 3 below.
        const QString text = QStringLiteral("b\r\n\u00E9\r\n\U0001F600\r\n");
        QVERIFY(writeWordFile(path, text));
        QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF") + text.toUtf8());
        ExcludeList list;
        loadWordFile(path, list);
        ExcludeList expected;
        expected.setText(text);
        // Reading the file has to give the same words as setting the text directly, so the mark
        // must not stick to the first word.
        QCOMPARE(list.words(), expected.words());
        QCOMPARE(list.count(), 3);
        // Replacing a file leaves no temporary file beside it.
        QVERIFY(writeWordFile(path, QStringLiteral("a")));
        QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF"
                                             "a"));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("written.db*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("written.db")});
    }

    void writeThatFailsOnAFullDiskKeepsTheOldFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("full.db"));
        QVERIFY(writeWordFile(path, QStringLiteral("old")));
        const QByteArray before = readBytes(path);
        {
            // The new text and its mark take 41 bytes, more than the 16 allowed, whereas the old
            // file of 6 bytes was written before the limit. The inner block confines the limit to
            // the failing write.
            FileSizeLimit limit(16);
            QVERIFY(!writeWordFile(path, QStringLiteral("a much longer list of words\r\nthan fits")));
        }
        QCOMPARE(readBytes(path), before);
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("full.db*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("full.db")});
    }

    void writeIntoAFolderThatCannotBeWritten()
    {
        // Below a regular file nothing can be created, whoever runs the test.
        const QString plain = m_dir.write(QStringLiteral("plain"), "x");
        QVERIFY(!writeWordFile(plain + QStringLiteral("/Exclude.db"), QStringLiteral("a")));
        QCOMPARE(readBytes(plain), QByteArray("x"));

        // A word file the user may write, in a folder the user may not: it is
        // rewritten in place; where there is none, none is made.
        QTemporaryDir locked;
        const QString path = locked.filePath(QStringLiteral("Exclude.db"));
        const QString missing = locked.filePath(QStringLiteral("Other.db"));
        const Ids me = idsOfTheUser();
        // QTemporaryDir makes a folder that its owner alone can enter. With 0755 the unprivileged
        // user gets in but cannot create anything when root owns the folder.
        QVERIFY(::chmod(QFile::encodeName(locked.path()).constData(), 0755) == 0);
        QVERIFY(makeOwnedFile(path,
                              "\xEF\xBB\xBF"
                              "old",
                              0666, me.uid, me.gid));
        const struct stat before = linkStatus(path);
        // An ordinary user owns the folder, so the write bit has to go for the owner too. It is
        // given back before the checks, since these may leave the function early and the folder
        // must still be removable.
        if (::geteuid() != 0)
            QVERIFY(::chmod(QFile::encodeName(locked.path()).constData(), 0555) == 0);
        // True requires both halves: the existing file is written and the missing one is refused.
        const std::optional<bool> written = asTheUser([&] {
            return writeWordFile(path, QStringLiteral("new")) && !writeWordFile(missing, QStringLiteral("new"));
        });
        ::chmod(QFile::encodeName(locked.path()).constData(), 0755);
        QCOMPARE(written, std::optional<bool>(true));
        QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF"
                                             "new"));
        // The same inode shows that the file was rewritten in place; a new file renamed over it
        // would have another one.
        QCOMPARE(linkStatus(path).st_ino, before.st_ino);
        QVERIFY(!QFile::exists(missing));
    }

    // The scene picks the set-up in the test below.
    void writeThatMayNotReplaceTheFileIsRefused_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::newRow("read-only file") << QStringLiteral("read-only");
        QTest::newRow("link owned by someone else") << QStringLiteral("foreign link");
        QTest::newRow("own link to a FIFO") << QStringLiteral("link to FIFO");
    }

    // Builds the scene, tries the write through path and then checks the file behind it: same
    // inode, mode and content, and path still a link if it was one.
    void writeThatMayNotReplaceTheFileIsRefused()
    {
        QFETCH(QString, scene);
        if (::geteuid() != 0 && scene == QStringLiteral("foreign link"))
            QSKIP("needs root to give a link to another user");
        QTemporaryDir dir;
        // The folder is open to everyone, so a refusal cannot come from the folder and must come
        // from the file or link itself.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
        const Ids me = idsOfTheUser();
        const QString path = dir.filePath(QStringLiteral("Exclude.db"));
        const QString other = dir.filePath(QStringLiteral("passwd"));
        const QByteArray lines = "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/bin/false\n";
        if (scene == QStringLiteral("read-only")) {
            QVERIFY(makeOwnedFile(path, lines, 0444, me.uid, me.gid));
        } else if (scene == QStringLiteral("foreign link")) {
            // The user may write the target, which leaves the owner of the link as the ground for
            // refusal.
            QVERIFY(makeOwnedFile(other, lines, 0666, me.uid, me.gid));
            QVERIFY(makeOwnedLink(path, other, kOtherId, kOtherId));
        } else {
            // A plain open of a FIFO for writing waits for a reader, and there is none here, so a
            // write that did this would hang.
            QVERIFY(::mkfifo(QFile::encodeName(other).constData(), 0666) == 0);
            QVERIFY(makeOwnedLink(path, other, me.uid, me.gid));
        }
        // The file at risk: the target where path is a link, else path itself.
        const QString written = QFileInfo(path).isSymLink() ? other : path;
        const struct stat before = linkStatus(written);

        QCOMPARE(asTheUser([&] { return writeWordFile(path, QStringLiteral("b\r\na")); }), std::optional<bool>(false));
        QCOMPARE(linkStatus(written).st_ino, before.st_ino);
        QCOMPARE(linkStatus(written).st_mode, before.st_mode);
        // Reading the FIFO could block, so content is compared for regular files alone.
        if (S_ISREG(before.st_mode))
            QCOMPARE(readBytes(written), lines);
        QCOMPARE(QFileInfo(path).isSymLink(), written != path);
    }

    // Writing a word file also clears away old temporary files of that same name. One file is aged
    // a minute past kStaleTemporarySeconds and must go; the other is a minute old, could belong to
    // a write still under way, and must stay.
    void staleTemporaryWordFilesAreRemoved()
    {
        const QString path = m_dir.filePath(QStringLiteral("Exclude.db"));
        const QString stale = m_dir.filePath(QStringLiteral(".Exclude.db.tmp-5a5a5a5a"));
        const QString fresh = m_dir.filePath(QStringLiteral(".Exclude.db.tmp-0b0b0b0b"));
        m_dir.write(QStringLiteral(".Exclude.db.tmp-5a5a5a5a"), "\xEF\xBB\xBF"
                                                                "par");
        m_dir.write(QStringLiteral(".Exclude.db.tmp-0b0b0b0b"), "\xEF\xBB\xBF"
                                                                "partial");
        QVERIFY(ageFile(stale, kStaleTemporarySeconds + 60));
        QVERIFY(ageFile(fresh, 60));
        QVERIFY(writeWordFile(path, QStringLiteral("a")));
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(fresh));
        // Removed by hand because the write rightly left it and the folder is shared.
        QFile::remove(fresh);
    }
};

QTEST_GUILESS_MAIN(TestWordFile)
#include "tst_WordFile.moc"
