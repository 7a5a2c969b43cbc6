// The Filters tab through a plain view of it: start-up, edits of the
// word box, the Add button, the switch, and words changed under a running scan.

#include "core/util/AppDir.h"
#include "core/words/ExcludeList.h"
#include "core/words/ExclusionFilter.h"
#include "runs/LocalScans.h"
#include "runs/WordListController.h"
#include "tests/support/FakeScanView.h"
#include "tests/support/FakeWordListView.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/ResultListHelpers.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// Puts the UTF-8 byte-order mark in front, as in each file the controller writes. Fixtures written
// by the tests lack it, so the comparison also tells whether a file was rewritten.
QByteArray marked(const char* text)
{
    return QByteArray("\xEF\xBB\xBF") + text;
}

} // namespace

class TestWordListController : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that each test gets a new folder: init replaces it, and the reset in
    // cleanup deletes it with its word file.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString wordFile() const { return m_dir->filePath(QStringLiteral("Exclude.db")); }
    // Gives a marker text for a file that cannot be opened, so a missing file is not mistaken for
    // an empty one.
    QByteArray fileBytes() const
    {
        QFile file(wordFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Opened without text mode, so mixed line ends reach the disk exactly as given. The file is
    // flushed and closed when it goes out of scope.
    void writeFile(const QByteArray& bytes)
    {
        QFile file(wordFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write fixture");
        file.write(bytes);
    }
    // A fresh start of the program: an empty list, then the words loaded.
    void startUp(FakeWordListView& window) { window.controller().load(); }
    // Whether the window's words leave the address out.
    static bool isExcludedBy(FakeWordListView& window, const char* address)
    {
        // The token is never stopped, so the verdict rests on the words and the switch. Any
        // verdict other than Excluded counts as not excluded.
        return window.controller().filter()->test(address, StopToken()) == ExclusionVerdict::Excluded;
    }
    // A run of the window: its words as the filter.
    static RunContext runWith(FakeWordListView& window)
    {
        // The filter is fetched once, before the run, yet words edited later still act on it, as
        // the tests with edits during a scan show.
        RunContext context;
        context.filter = window.controller().filter();
        return context;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // From here on the controller reads and writes its word file in this test's folder. The
        // folder has to exist first, and cleanup undoes the override before deleting it.
        setAppDirOverride(m_dir->path());
    }
    void cleanup()
    {
        setAppDirOverride(QString());
        m_dir.reset();
    }

    void startUpNormalisesTheWordsAndTheFile()
    {
        // Holds all three kinds of line end, blank lines, blanks before and after a word, and two
        // words that differ only in case.
        writeFile("delta\r\n  Bravo\n\nalpha\r\nALPHA\rcharlie  \r\n\r\n");
        FakeWordListView window;
        startUp(window);
        // ALPHA is dropped as a repeat of alpha, and Bravo loses its leading blanks while charlie
        // keeps its trailing ones. Bravo stands before alpha here, although the word list below
        // orders them the other way.
        QCOMPARE(window.wordsText(), QStringLiteral("Bravo\r\nalpha\r\ncharlie  \r\ndelta"));
        // The box is filled in one go, not word by word.
        QCOMPARE(window.wordsChanges, 1);
        QCOMPARE(fileBytes(), marked("Bravo\r\nalpha\r\ncharlie  \r\ndelta"));
        QCOMPARE(window.controller().words().words(), (QStringList{QStringLiteral("alpha"), QStringLiteral("Bravo"),
                                                           QStringLiteral("charlie  "), QStringLiteral("delta")}));
        // The next start shows the words in the list's order.
        FakeWordListView again;
        // The second start reads the file that the first one rewrote, and writes it once more, now
        // in the list's order.
        startUp(again);
        QCOMPARE(again.wordsText(), QStringLiteral("alpha\r\nBravo\r\ncharlie  \r\ndelta"));
        QCOMPARE(fileBytes(), marked("alpha\r\nBravo\r\ncharlie  \r\ndelta"));
    }

    void startUpWithoutWordsWritesNothing()
    {
        FakeWordListView window;
        startUp(window);
        QCOMPARE(window.wordsChanges, 0);
        QVERIFY(!QFile::exists(wordFile()));
        QCOMPARE(window.controller().words().count(), 0);

        // A file with nothing but blank lines counts as having no words, and it must stay byte for
        // byte as it is, without a mark added.
        writeFile(" \r\n\t\r\n");
        FakeWordListView blank;
        startUp(blank);
        QCOMPARE(blank.wordsChanges, 0);
        QCOMPARE(blank.wordsText(), QString());
        QCOMPARE(fileBytes(), QByteArray(" \r\n\t\r\n"));
    }

    void everyKeystrokeWritesTheFile()
    {
        FakeWordListView window;
        startUp(window);
        // Each text is a state of the box while "b", a line end and "a" are typed. The file takes
        // the box text as it stands, unsorted and with its open last line.
        for (const char* typed : {"b", "b\r\n", "b\r\na"}) {
            window.setWordsText(QString::fromLatin1(typed));
            QCOMPARE(fileBytes(), marked(typed));
        }
        // The list is sorted although the box and the file still hold b before a. Only the next
        // start brings them into that order.
        QCOMPARE(window.controller().words().words(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        FakeWordListView again;
        startUp(again);
        QCOMPARE(again.wordsText(), QStringLiteral("a\r\nb"));
        QCOMPARE(fileBytes(), marked("a\r\nb"));
    }

    void blankLineIsTheEmptyWord()
    {
        FakeWordListView window;
        startUp(window);
        window.setWordsText(QStringLiteral("x\r\n\r\ny"));
        // A blank line between two words becomes a word of its own and sorts first. It excludes no
        // address in the check below, and the next start drops it.
        QCOMPARE(window.controller().words().words(), (QStringList{QString(), QStringLiteral("x"), QStringLiteral("y")}));
        QCOMPARE(isExcludedBy(window, "1.2.3.4"), false);
        FakeWordListView again;
        startUp(again);
        QCOMPARE(again.wordsText(), QStringLiteral("x\r\ny"));
    }

    void addAppendsANewLastLineAndKeepsTheWord()
    {
        FakeWordListView window;
        startUp(window);
        window.setAddWordText(QStringLiteral("10.*"));
        window.controller().addWord();
        // Add puts a line end after the word, so the next one starts on a new line. That last line
        // end makes no empty word: the list below holds just 10.*.
        QCOMPARE(window.wordsText(), QStringLiteral("10.*\r\n"));
        QCOMPARE(window.addWordText(), QStringLiteral("10.*"));
        QCOMPARE(fileBytes(), marked("10.*\r\n"));
        QCOMPARE(window.controller().words().words(), QStringList{QStringLiteral("10.*")});
        QCOMPARE(isExcludedBy(window, "10.1.1.1"), true);

        window.setAddWordText(QStringLiteral(" x "));
        window.controller().addWord();
        QCOMPARE(window.wordsText(), QStringLiteral("10.*\r\n x \r\n"));
        // The box keeps both blanks around x, but the word in the list has only the leading one,
        // which sorts it before 10.*.
        QCOMPARE(window.controller().words().words(), (QStringList{QStringLiteral(" x"), QStringLiteral("10.*")}));
    }

    void addOfAWordDifferingOnlyInCaseDoesNothing()
    {
        FakeWordListView window;
        startUp(window);
        window.setWordsText(QStringLiteral("abc"));
        // Comparing this count afterwards shows that the box was not even set again to the same
        // text.
        const int changes = window.wordsChanges;
        window.setAddWordText(QStringLiteral("ABC"));
        window.controller().addWord();
        QCOMPARE(window.wordsText(), QStringLiteral("abc"));
        QCOMPARE(window.wordsChanges, changes);
        QCOMPARE(fileBytes(), marked("abc"));
    }

    void addOfAnEmptyWord()
    {
        FakeWordListView window;
        startUp(window);
        window.setWordsText(QStringLiteral("x"));
        window.controller().addWord(); // the word to add is empty
        // The list does not hold the empty word yet, so Add goes ahead and appends just a line
        // end. This leaves the list with x alone.
        QCOMPARE(window.wordsText(), QStringLiteral("x\r\n"));
        QCOMPARE(fileBytes(), marked("x\r\n"));
        QCOMPARE(window.controller().words().words(), QStringList{QStringLiteral("x")});
        // Once the list holds the empty word, an empty Add does nothing.
        window.setWordsText(QStringLiteral("x\r\n\r\ny"));
        window.controller().addWord();
        QCOMPARE(window.wordsText(), QStringLiteral("x\r\n\r\ny"));
    }

    void failedWriteKeepsTheOldFileAndTheNewWordsAct()
    {
        FakeWordListView window;
        startUp(window);
        window.setWordsText(QStringLiteral("old"));
        {
            // A full disk: no file may grow beyond a few bytes.
            rlimit old{};
            ::getrlimit(RLIMIT_FSIZE, &old);
            // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored,
            // it lets the write fail with an error that the program can handle.
            auto* handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            // The new text needs 19 bytes: 3 for the mark and 16 for the two addresses with their
            // line end. Only the soft limit is lowered, so it can be raised again without special
            // rights.
            small.rlim_cur = 8;
            ::setrlimit(RLIMIT_FSIZE, &small);
            window.setWordsText(QStringLiteral("1.2.3.4\r\n5.6.7.8"));
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, handler);
        }
        // The old file is whole, neither cut short nor partly overwritten, while the checks below
        // show the new words at work in memory.
        QCOMPARE(fileBytes(), marked("old"));
        QCOMPARE(window.controller().words().words(), (QStringList{QStringLiteral("1.2.3.4"), QStringLiteral("5.6.7.8")}));
        QCOMPARE(isExcludedBy(window, "5.6.7.8"), true);

        // A folder that cannot be written: below a regular file.
        const QString plain = m_dir->filePath(QStringLiteral("plain"));
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The word file would now lie below a regular file, so it cannot be created. fileBytes
        // still reads from the test's folder and therefore sees the earlier file.
        setAppDirOverride(plain);
        window.setWordsText(QStringLiteral("9.*"));
        QCOMPARE(isExcludedBy(window, "9.9.9.9"), true);
        QCOMPARE(fileBytes(), marked("old"));
    }

    void switchStoresItsStateAndActsAtTheNextTest()
    {
        FakeWordListView window;
        startUp(window);
        window.setWordsText(QStringLiteral("*"));
        QStringList stored;
        // Stands in for the settings: it notes each name and value, so the test sees what was
        // stored and in which order.
        const auto store = [&](const QString& name, bool value) {
            stored.append(name + QLatin1Char('=') + (value ? QLatin1Char('1') : QLatin1Char('0')));
        };
        // The view is set first, because switchChanged is not told the new state and has to take
        // it from there.
        window.setFilterOn(false);
        window.controller().switchChanged(store);
        QCOMPARE(isExcludedBy(window, "1.2.3.4"), false);
        window.setFilterOn(true);
        window.controller().switchChanged(store);
        QCOMPARE(isExcludedBy(window, "1.2.3.4"), true);
        QCOMPARE(stored, (QStringList{QStringLiteral("ExcludeIPs=0"), QStringLiteral("ExcludeIPs=1")}));
        QCOMPARE(window.wordsText(), QStringLiteral("*"));
        QCOMPARE(fileBytes(), marked("*"));
    }

    void wordsEditedDuringAScanApplyToLaterFinds()
    {
        FakeWordListView window;
        startUp(window);
        window.setWordsText(QStringLiteral("a\r\nb\r\n^2"));
        const QString text = QStringLiteral("1.1.1.1 2.2.2.2 3.3.3.3 4.4.4.4 2.2.2.2");
        FakeScanView scanText;
        // The user deletes two lines of the word box and adds one as the first address is listed.
        scanText.onAdd() = [&](std::string_view address) {
            // The callback runs for each listed address; the condition makes the edit happen once.
            if (address == "1.1.1.1")
                window.setWordsText(QStringLiteral("a\r\n^4"));
        };
        runScanText(scanText, text, runWith(window));
        QCOMPARE(scanText.lines(), addresses("1.1.1.1 2.2.2.2 3.3.3.3"));
        QVERIFY(!scanText.running()); // the run finished its closing steps
        QCOMPARE(fileBytes(), marked("a\r\n^4"));

        // The next run goes through with the new list.
        scanText.onAdd() = nullptr;
        runScanText(scanText, text, runWith(window));
        QCOMPARE(scanText.lines(), addresses("1.1.1.1 2.2.2.2 3.3.3.3"));
    }

    void invalidMaskTypedDuringAScanEndsIt()
    {
        FakeWordListView window;
        startUp(window);
        window.setWordsText(QStringLiteral("a"));
        const QString text = QStringLiteral("1.1.1.1 2.2.2.2 3.3.3.3");
        FakeScanView scanText;
        // Typed as the first address is listed.
        scanText.onAdd() = [&](std::string_view) { window.setWordsText(QStringLiteral("a\r\n[b")); };
        runScanText(scanText, text, runWith(window));
        // The first address was let through before the bad mask was typed. The run ends at the
        // next one without an exception, and a valid word beside the mask does not help.
        QCOMPARE(scanText.lines(), addresses("1.1.1.1"));
        // While the word stays, every run stops at its first address.
        scanText.onAdd() = nullptr;
        runScanText(scanText, text, runWith(window));
        QCOMPARE(scanText.lines(), QStringList());
        // Turned off, the filter lets everything through.
        window.setFilterOn(false);
        // No function to store the state is given, and the switch still has to act.
        window.controller().switchChanged(nullptr);
        runScanText(scanText, text, runWith(window));
        QCOMPARE(scanText.lines(), addresses("1.1.1.1 2.2.2.2 3.3.3.3"));
    }
};

QTEST_GUILESS_MAIN(TestWordListController)
#include "tst_WordListController.moc"
