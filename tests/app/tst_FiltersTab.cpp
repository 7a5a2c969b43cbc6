// The Filters tab through the window: the word file read and normalised at
// start-up, rewritten at every keystroke in the word box and at every Add, the
// filter's switch stored and acting on Scan Text runs, a word that is no
// valid mask ending a run, and the word box edited while a run tests its words.

#include "app/tabs/FiltersTab.h"
#include "core/words/ExcludeList.h"
#include "tests/support/OwnedFiles.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

#include <sys/sysmacros.h>

namespace {

const QByteArray kMark = "\xEF\xBB\xBF";

const QString kText = QStringLiteral("from 10.0.0.1 via 192.168.1.10 to 172.16.0.1");

} // namespace

class TestFiltersTab : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_ui;

    // The controls the tests use, by tab and role.
    QPushButton* AddWordButton() const { return m_ui->Find<QPushButton>("filtersTab", "addWordButton"); }
    QCheckBox* FilterSwitch() const { return m_ui->Find<QCheckBox>("filtersTab", "filterSwitch"); }
    QPlainTextEdit* TextBox() const { return m_ui->Find<QPlainTextEdit>("scanTextTab", "textBox"); }
    ResultBox* TextResultBox() const { return m_ui->Find<ResultBox>("scanTextTab", "resultBox"); }
    QPushButton* TextScanButton() const { return m_ui->Find<QPushButton>("scanTextTab", "scanButton"); }
    QPushButton* TextStopButton() const { return m_ui->Find<QPushButton>("scanTextTab", "stopButton"); }
    QLineEdit* WordEdit() const { return m_ui->Find<QLineEdit>("filtersTab", "wordEdit"); }
    QPlainTextEdit* WordsBox() const { return m_ui->Find<QPlainTextEdit>("filtersTab", "wordsBox"); }

    QString WordFile() const { return m_ui->Folder().Path(QStringLiteral("Exclude.db")); }

    QByteArray WordFileBytes() const
    {
        QFile file(WordFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void Start()
    {
        QVERIFY(m_ui->Show());
        ShowFilters();
    }

    void ShowFilters()
    {
        m_ui->ShowTab("filtersTab");
        m_ui->Find<QTabWidget>("filtersTab", "filterPages")->setCurrentIndex(0);
    }

    // The words the Filters tab has in force.
    const ExcludeList& WordsInForce() const
    {
        return static_cast<FiltersTab*>(FindTab(m_ui->Window(), "filtersTab"))->words();
    }

    void ScanText(const QString& text)
    {
        m_ui->ShowTab("scanTextTab");
        TextBox()->setPlainText(text);
        QTest::mouseClick(TextScanButton(), Qt::LeftButton);
        QVERIFY(m_ui->WaitForRunEnd("scanTextTab"));
        ShowFilters();
    }

    // The filter's switch set as a person sets it: one click on the box.
    void ClickSwitchTo(bool checked)
    {
        FilterSwitch()->setChecked(!checked);
        QTest::mouseClick(FilterSwitch(), Qt::LeftButton);
        QCOMPARE(FilterSwitch()->isChecked(), checked);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() { m_ui = std::make_unique<WindowFixture>(); }

    void cleanup() { m_ui.reset(); }

    void startUp_data()
    {
        QTest::addColumn<QByteArray>("file"); // "<missing>": no word file
        QTest::addColumn<QString>("wordsShown");
        QTest::addColumn<QByteArray>("fileAfter");

        QTest::newRow("unsorted, case duplicates, blank lines, blanks at the ends")
            << QByteArray("delta\r\n  Bravo\n\nalpha\r\nALPHA\rcharlie  \r\n\r\n")
            << QStringLiteral("Bravo\nalpha\ncharlie  \ndelta") << kMark + "Bravo\r\nalpha\r\ncharlie  \r\ndelta";
        QTest::newRow("no word file: nothing written")
            << QByteArray("<missing>") << QString() << QByteArray("<missing>");
        QTest::newRow("blank lines only: left as they are")
            << QByteArray(" \r\n\t\r\n") << QString() << QByteArray(" \r\n\t\r\n");
    }

    void startUp()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, wordsShown);
        QFETCH(QByteArray, fileAfter);
        if (file != "<missing>")
            m_ui->Folder().WriteFile(QStringLiteral("Exclude.db"), file);
        Start();
        QCOMPARE(WordsBox()->toPlainText(), wordsShown);
        QCOMPARE(WordFileBytes(), fileAfter);
        QVERIFY(m_ui->Messages().Messages().isEmpty());
    }

    void wordFileReachedThroughALink_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QByteArray>("targetAfter"); // "<kept>": as it was
        QTest::newRow("link owned by someone else to a password-like file")
            << QStringLiteral("foreign link") << QByteArray("<kept>");
        QTest::newRow("own link to a character device") << QStringLiteral("device link") << QByteArray("<kept>");
        QTest::newRow("own link to a file elsewhere: the file is written")
            << QStringLiteral("own link")
            << kMark + "daemon:x:1:1::/:/bin/false\r\nroot:x:0:0:root:/root:/bin/bash\r\nx";
    }

    void wordFileReachedThroughALink()
    {
        QFETCH(QString, scene);
        QFETCH(QByteArray, targetAfter);
        if (::geteuid() != 0 && scene != QStringLiteral("own link"))
            QSKIP("needs root to give a link to another user or to make a device");
        const QByteArray lines = "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/bin/false\n";
        const QString target = m_ui->Folder().Path(QStringLiteral("elsewhere"));
        if (scene == QStringLiteral("device link"))
            QVERIFY(::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
        else
            m_ui->Folder().WriteFile(QStringLiteral("elsewhere"), lines);
        const uid_t linkOwner = scene == QStringLiteral("foreign link") ? kOtherId : ::geteuid();
        QVERIFY(MakeOwnedLink(WordFile(), target, linkOwner, linkOwner == kOtherId ? kOtherId : ::getegid()));
        const struct stat before = LinkStatus(target);

        // Start-up rewrites the words it found; a keystroke writes them again.
        Start();
        WordsBox()->moveCursor(QTextCursor::End);
        WordsBox()->setFocus();
        QTest::keyClick(WordsBox(), Qt::Key_Return);
        QTest::keyClicks(WordsBox(), QStringLiteral("x"));

        QVERIFY(QFileInfo(WordFile()).isSymLink());
        const struct stat after = LinkStatus(target);
        if (targetAfter == "<kept>") {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_rdev, before.st_rdev);
            if (S_ISREG(before.st_mode))
                QCOMPARE(FileBytes(target), lines);
        } else {
            QCOMPARE(FileBytes(target), targetAfter);
        }
        // Refused or not, the words typed act, and nothing is shown.
        QVERIFY(m_ui->Messages().Messages().isEmpty());
        QVERIFY(WordsBox()->toPlainText().endsWith(QStringLiteral("\nx")));
    }

    void typingRewritesTheFileAtEveryKeystroke()
    {
        Start();
        WordsBox()->setFocus();
        QTest::keyClicks(WordsBox(), QStringLiteral("b"));
        QCOMPARE(WordFileBytes(), kMark + "b");
        QTest::keyClick(WordsBox(), Qt::Key_Return);
        QCOMPARE(WordFileBytes(), kMark + "b\r\n");
        QTest::keyClicks(WordsBox(), QStringLiteral("^19"));
        QCOMPARE(WordFileBytes(), kMark + "b\r\n^19");
        // The words act at once: "^19" leaves out the address that starts with 19.
        ScanText(kText);
        QCOMPARE(LinesOf(TextResultBox()), Addresses("10.0.0.1 172.16.0.1"));

        // The next start shows the words sorted.
        m_ui->Discard();
        Start();
        QCOMPARE(WordsBox()->toPlainText(), QStringLiteral("^19\nb"));
        QCOMPARE(WordFileBytes(), kMark + "^19\r\nb");
    }

    // A named range typed as a word leaves out the addresses in its blocks;
    // a near-name stays an ordinary word, which leaves out nothing.
    void namedRangeTypedAsAWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("@private") << QStringLiteral("@private") << Addresses("172.32.0.1 8.8.8.8");
        QTest::newRow("any letter case") << QStringLiteral("@Private") << Addresses("172.32.0.1 8.8.8.8");
        QTest::newRow("no name") << QStringLiteral("@privat")
                                 << Addresses("10.0.0.1 192.168.1.10 172.16.0.1 172.32.0.1 8.8.8.8");
    }
    void namedRangeTypedAsAWord()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        Start();
        WordsBox()->setFocus();
        QTest::keyClicks(WordsBox(), typed);
        QCOMPARE(WordFileBytes(), kMark + typed.toUtf8());
        ScanText(kText + QStringLiteral(" or 172.32.0.1 or 8.8.8.8"));
        QCOMPARE(LinesOf(TextResultBox()), lines);
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(lines.size())});
    }

    void addAppendsALineUnlessTheWordIsThere()
    {
        Start();
        WordEdit()->setText(QStringLiteral("10.*"));
        QTest::mouseClick(AddWordButton(), Qt::LeftButton);
        QCOMPARE(WordsBox()->toPlainText(), QStringLiteral("10.*\n"));
        QCOMPARE(WordFileBytes(), kMark + "10.*\r\n");
        QCOMPARE(WordEdit()->text(), QStringLiteral("10.*"));

        WordEdit()->setText(QStringLiteral("Abc"));
        QTest::mouseClick(AddWordButton(), Qt::LeftButton);
        QCOMPARE(WordsBox()->toPlainText(), QStringLiteral("10.*\nAbc\n"));
        QCOMPARE(WordFileBytes(), kMark + "10.*\r\nAbc\r\n");

        // A word that differs only in case: nothing happens, nothing is written.
        QVERIFY(QFile::remove(WordFile()));
        WordEdit()->setText(QStringLiteral("ABC"));
        QTest::mouseClick(AddWordButton(), Qt::LeftButton);
        QCOMPARE(WordsBox()->toPlainText(), QStringLiteral("10.*\nAbc\n"));
        QVERIFY(!QFile::exists(WordFile()));
        QVERIFY(m_ui->Messages().Messages().isEmpty());
    }

    // A no-break space typed or pasted into the word box, or added from the
    // word field, stays a no-break space in the words and in the word file.
    void noBreakSpacesStayInTheWords()
    {
        const QString nbsp(QChar(0x00A0));
        const QByteArray nbspBytes = "\xC2\xA0";
        Start();
        WordsBox()->setFocus();
        QTest::keyClicks(WordsBox(), QStringLiteral("a") + nbsp + QStringLiteral("b"));
        QCOMPARE(WordFileBytes(), kMark + "a" + nbspBytes + "b");
        QCOMPARE(WordsInForce().Words(), QStringList{QStringLiteral("a") + nbsp + QStringLiteral("b")});

        QApplication::clipboard()->setText(QStringLiteral("\n") + nbsp + QStringLiteral("c"));
        QTest::keyClick(WordsBox(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(WordFileBytes(), kMark + "a" + nbspBytes + "b\r\n" + nbspBytes + "c");

        // A word of no-break spaces alone is a word: they are no blanks.
        WordEdit()->setFocus();
        QTest::keyClicks(WordEdit(), nbsp + nbsp);
        QTest::mouseClick(AddWordButton(), Qt::LeftButton);
        const QByteArray expected = kMark + "a" + nbspBytes + "b\r\n" + nbspBytes + "c\r\n" + nbspBytes + nbspBytes;
        QCOMPARE(WordFileBytes(), expected);
        QStringList words = WordsInForce().Words();
        words.sort();
        QStringList added{nbsp + nbsp, nbsp + QStringLiteral("c"), QStringLiteral("a") + nbsp + QStringLiteral("b")};
        added.sort();
        QCOMPARE(words, added);

        // The next start reads them back as they were.
        m_ui->Discard();
        Start();
        QStringList shown = typedText(WordsBox()).split(QLatin1Char('\n'));
        shown.sort();
        QCOMPARE(shown, words);
        QVERIFY(m_ui->Messages().Messages().isEmpty());
    }

    void switchAndWordsActOnARun_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("off: nothing is left out")
            << false << QStringLiteral("*\n10.*") << Addresses("10.0.0.1 192.168.1.10 172.16.0.1");
        QTest::newRow("on: by mask and by expression") << true << QStringLiteral("10.*") << Addresses("172.16.0.1");
        QTest::newRow("on: a word that matches nothing")
            << true << QStringLiteral("(") << Addresses("10.0.0.1 192.168.1.10 172.16.0.1");
    }

    void switchAndWordsActOnARun()
    {
        QFETCH(bool, on);
        QFETCH(QString, words);
        QFETCH(QStringList, lines);
        Start();
        WordsBox()->setPlainText(words);
        ClickSwitchTo(on);
        QVERIFY(
            m_ui->Folder().Settings().contains(on ? "\"ExcludeIPs\"=dword:00000001" : "\"ExcludeIPs\"=dword:00000000"));
        ScanText(kText);
        QCOMPARE(LinesOf(TextResultBox()), lines);
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(lines.size())});
        // The switch leaves the words alone.
        QCOMPARE(WordsBox()->toPlainText(), words);
    }

    // A window switched the filter off; the next window of the process, whose
    // box starts checked, filters again.
    void switchOfANewWindowFollowsItsBox()
    {
        Start();
        ClickSwitchTo(false);
        m_ui->Discard();
        m_ui->NewFolder(); // nothing stored: the box stays as designed
        Start();
        QVERIFY(FilterSwitch()->isChecked());
        WordsBox()->setPlainText(QStringLiteral("*"));
        ScanText(kText);
        QCOMPARE(LinesOf(TextResultBox()), QStringList{});
    }

    // '[0-]' is no valid mask: the run that meets it ends at that address,
    // keeping what it listed before, without a message.
    void invalidMaskEndsTheRunAtTheFirstAddressThatReachesIt()
    {
        Start();
        WordsBox()->setPlainText(QStringLiteral("a\n[0-]"));
        QCOMPARE(WordFileBytes(), kMark + "a\r\n[0-]");

        // While the word stays, every run ends at its first address.
        ScanText(kText);
        QCOMPARE(LinesOf(TextResultBox()), QStringList{});
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(0)});
        QVERIFY(TextScanButton()->isEnabled());

        // With the filter off the same text lists everything.
        ClickSwitchTo(false);
        ScanText(kText);
        QCOMPARE(LinesOf(TextResultBox()), Addresses("10.0.0.1 192.168.1.10 172.16.0.1"));
    }

    // Words that make every address slow to test (each costs up to the
    // search limit): a Stop click, or Esc that closes the window, ends the
    // run between two words, long before the address's remaining words would
    // have been tried, and the address in hand is not listed.
    void stopOrCloseEndsTheRunBetweenWords_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("Stop button") << false;
        QTest::newRow("Esc closes the window") << true;
    }
    void stopOrCloseEndsTheRunBetweenWords()
    {
        QFETCH(bool, close);
        Start();
        QStringList words;
        for (int i = 1; i <= 1000; ++i)
            words.append(QStringLiteral("(.*){20}[x-z](?#%1)").arg(i));
        WordsBox()->setPlainText(words.join(QLatin1Char('\n')));
        QTRY_COMPARE(WordsBox()->document()->blockCount(), 1000);

        // The click or the key comes while the run tests the first address.
        m_ui->ShowTab("scanTextTab");
        TextBox()->setPlainText(QStringLiteral("10.0.0.1 10.0.0.2 10.0.0.3 10.0.0.4"));
        QTest::mouseClick(TextScanButton(), Qt::LeftButton);
        QVERIFY(TextStopButton()->isEnabled());
        QTest::qWait(100);
        QElapsedTimer sinceInput;
        sinceInput.start();
        if (close)
            QTest::keyClick(TextBox(), Qt::Key_Escape);
        else
            QTest::mouseClick(TextStopButton(), Qt::LeftButton);
        QVERIFY(m_ui->WaitForRunEnd("scanTextTab"));
        const qint64 afterMs = sinceInput.elapsed();

        // A generous bound: the words left of that address would take seconds.
        QVERIFY2(afterMs < 2000, qPrintable(QString::number(afterMs)));
        QCOMPARE(LinesOf(TextResultBox()), QStringList());
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(0)});
        QCOMPARE(m_ui->Window().isVisible(), !close);
    }
};

QUILLON_GUI_TEST_MAIN(TestFiltersTab)
#include "tst_FiltersTab.moc"
