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
    QPushButton* addWordButton() const { return m_ui->find<QPushButton>("filtersTab", "addWordButton"); }
    QCheckBox* filterSwitch() const { return m_ui->find<QCheckBox>("filtersTab", "filterSwitch"); }
    QPlainTextEdit* textBox() const { return m_ui->find<QPlainTextEdit>("scanTextTab", "textBox"); }
    ResultBox* textResultBox() const { return m_ui->find<ResultBox>("scanTextTab", "resultBox"); }
    QPushButton* textScanButton() const { return m_ui->find<QPushButton>("scanTextTab", "scanButton"); }
    QPushButton* textStopButton() const { return m_ui->find<QPushButton>("scanTextTab", "stopButton"); }
    QLineEdit* wordEdit() const { return m_ui->find<QLineEdit>("filtersTab", "wordEdit"); }
    QPlainTextEdit* wordsBox() const { return m_ui->find<QPlainTextEdit>("filtersTab", "wordsBox"); }

    QString wordFile() const { return m_ui->folder().path(QStringLiteral("Exclude.db")); }

    QByteArray wordFileBytes() const
    {
        QFile file(wordFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void start()
    {
        QVERIFY(m_ui->show());
        showFilters();
    }

    void showFilters()
    {
        m_ui->showTab("filtersTab");
        m_ui->find<QTabWidget>("filtersTab", "filterPages")->setCurrentIndex(0);
    }

    // The words the Filters tab has in force.
    const ExcludeList& wordsInForce() const
    {
        return static_cast<FiltersTab*>(findTab(m_ui->window(), "filtersTab"))->words();
    }

    void scanText(const QString& text)
    {
        m_ui->showTab("scanTextTab");
        textBox()->setPlainText(text);
        QTest::mouseClick(textScanButton(), Qt::LeftButton);
        QVERIFY(m_ui->waitForRunEnd("scanTextTab"));
        showFilters();
    }

    // The filter's switch set as a person sets it: one click on the box.
    void clickSwitchTo(bool checked)
    {
        filterSwitch()->setChecked(!checked);
        QTest::mouseClick(filterSwitch(), Qt::LeftButton);
        QCOMPARE(filterSwitch()->isChecked(), checked);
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
            m_ui->folder().writeFile(QStringLiteral("Exclude.db"), file);
        start();
        QCOMPARE(wordsBox()->toPlainText(), wordsShown);
        QCOMPARE(wordFileBytes(), fileAfter);
        QVERIFY(m_ui->messages().messages().isEmpty());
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
        const QString target = m_ui->folder().path(QStringLiteral("elsewhere"));
        if (scene == QStringLiteral("device link"))
            QVERIFY(::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
        else
            m_ui->folder().writeFile(QStringLiteral("elsewhere"), lines);
        const uid_t linkOwner = scene == QStringLiteral("foreign link") ? kOtherId : ::geteuid();
        QVERIFY(makeOwnedLink(wordFile(), target, linkOwner, linkOwner == kOtherId ? kOtherId : ::getegid()));
        const struct stat before = linkStatus(target);

        // Start-up rewrites the words it found; a keystroke writes them again.
        start();
        wordsBox()->moveCursor(QTextCursor::End);
        wordsBox()->setFocus();
        QTest::keyClick(wordsBox(), Qt::Key_Return);
        QTest::keyClicks(wordsBox(), QStringLiteral("x"));

        QVERIFY(QFileInfo(wordFile()).isSymLink());
        const struct stat after = linkStatus(target);
        if (targetAfter == "<kept>") {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_rdev, before.st_rdev);
            if (S_ISREG(before.st_mode))
                QCOMPARE(fileBytes(target), lines);
        } else {
            QCOMPARE(fileBytes(target), targetAfter);
        }
        // Refused or not, the words typed act, and nothing is shown.
        QVERIFY(m_ui->messages().messages().isEmpty());
        QVERIFY(wordsBox()->toPlainText().endsWith(QStringLiteral("\nx")));
    }

    void typingRewritesTheFileAtEveryKeystroke()
    {
        start();
        wordsBox()->setFocus();
        QTest::keyClicks(wordsBox(), QStringLiteral("b"));
        QCOMPARE(wordFileBytes(), kMark + "b");
        QTest::keyClick(wordsBox(), Qt::Key_Return);
        QCOMPARE(wordFileBytes(), kMark + "b\r\n");
        QTest::keyClicks(wordsBox(), QStringLiteral("^19"));
        QCOMPARE(wordFileBytes(), kMark + "b\r\n^19");
        // The words act at once: "^19" leaves out the address that starts with 19.
        scanText(kText);
        QCOMPARE(linesOf(textResultBox()), addresses("10.0.0.1 172.16.0.1"));

        // The next start shows the words sorted.
        m_ui->discard();
        start();
        QCOMPARE(wordsBox()->toPlainText(), QStringLiteral("^19\nb"));
        QCOMPARE(wordFileBytes(), kMark + "^19\r\nb");
    }

    // A named range typed as a word leaves out the addresses in its blocks;
    // a near-name stays an ordinary word, which leaves out nothing.
    void namedRangeTypedAsAWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("@private") << QStringLiteral("@private") << addresses("172.32.0.1 8.8.8.8");
        QTest::newRow("any letter case") << QStringLiteral("@Private") << addresses("172.32.0.1 8.8.8.8");
        QTest::newRow("no name") << QStringLiteral("@privat")
                                 << addresses("10.0.0.1 192.168.1.10 172.16.0.1 172.32.0.1 8.8.8.8");
    }
    void namedRangeTypedAsAWord()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        start();
        wordsBox()->setFocus();
        QTest::keyClicks(wordsBox(), typed);
        QCOMPARE(wordFileBytes(), kMark + typed.toUtf8());
        scanText(kText + QStringLiteral(" or 172.32.0.1 or 8.8.8.8"));
        QCOMPARE(linesOf(textResultBox()), lines);
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines.size())});
    }

    void addAppendsALineUnlessTheWordIsThere()
    {
        start();
        wordEdit()->setText(QStringLiteral("10.*"));
        QTest::mouseClick(addWordButton(), Qt::LeftButton);
        QCOMPARE(wordsBox()->toPlainText(), QStringLiteral("10.*\n"));
        QCOMPARE(wordFileBytes(), kMark + "10.*\r\n");
        QCOMPARE(wordEdit()->text(), QStringLiteral("10.*"));

        wordEdit()->setText(QStringLiteral("Abc"));
        QTest::mouseClick(addWordButton(), Qt::LeftButton);
        QCOMPARE(wordsBox()->toPlainText(), QStringLiteral("10.*\nAbc\n"));
        QCOMPARE(wordFileBytes(), kMark + "10.*\r\nAbc\r\n");

        // A word that differs only in case: nothing happens, nothing is written.
        QVERIFY(QFile::remove(wordFile()));
        wordEdit()->setText(QStringLiteral("ABC"));
        QTest::mouseClick(addWordButton(), Qt::LeftButton);
        QCOMPARE(wordsBox()->toPlainText(), QStringLiteral("10.*\nAbc\n"));
        QVERIFY(!QFile::exists(wordFile()));
        QVERIFY(m_ui->messages().messages().isEmpty());
    }

    // A no-break space typed or pasted into the word box, or added from the
    // word field, stays a no-break space in the words and in the word file.
    void noBreakSpacesStayInTheWords()
    {
        const QString nbsp(QChar(0x00A0));
        const QByteArray nbspBytes = "\xC2\xA0";
        start();
        wordsBox()->setFocus();
        QTest::keyClicks(wordsBox(), QStringLiteral("a") + nbsp + QStringLiteral("b"));
        QCOMPARE(wordFileBytes(), kMark + "a" + nbspBytes + "b");
        QCOMPARE(wordsInForce().words(), QStringList{QStringLiteral("a") + nbsp + QStringLiteral("b")});

        QApplication::clipboard()->setText(QStringLiteral("\n") + nbsp + QStringLiteral("c"));
        QTest::keyClick(wordsBox(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(wordFileBytes(), kMark + "a" + nbspBytes + "b\r\n" + nbspBytes + "c");

        // A word of no-break spaces alone is a word: they are no blanks.
        wordEdit()->setFocus();
        QTest::keyClicks(wordEdit(), nbsp + nbsp);
        QTest::mouseClick(addWordButton(), Qt::LeftButton);
        const QByteArray expected = kMark + "a" + nbspBytes + "b\r\n" + nbspBytes + "c\r\n" + nbspBytes + nbspBytes;
        QCOMPARE(wordFileBytes(), expected);
        QStringList words = wordsInForce().words();
        words.sort();
        QStringList added{nbsp + nbsp, nbsp + QStringLiteral("c"), QStringLiteral("a") + nbsp + QStringLiteral("b")};
        added.sort();
        QCOMPARE(words, added);

        // The next start reads them back as they were.
        m_ui->discard();
        start();
        QStringList shown = typedText(wordsBox()).split(QLatin1Char('\n'));
        shown.sort();
        QCOMPARE(shown, words);
        QVERIFY(m_ui->messages().messages().isEmpty());
    }

    void switchAndWordsActOnARun_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("off: nothing is left out")
            << false << QStringLiteral("*\n10.*") << addresses("10.0.0.1 192.168.1.10 172.16.0.1");
        QTest::newRow("on: by mask and by expression") << true << QStringLiteral("10.*") << addresses("172.16.0.1");
        QTest::newRow("on: a word that matches nothing")
            << true << QStringLiteral("(") << addresses("10.0.0.1 192.168.1.10 172.16.0.1");
    }

    void switchAndWordsActOnARun()
    {
        QFETCH(bool, on);
        QFETCH(QString, words);
        QFETCH(QStringList, lines);
        start();
        wordsBox()->setPlainText(words);
        clickSwitchTo(on);
        QVERIFY(
            m_ui->folder().settings().contains(on ? "\"ExcludeIPs\"=dword:00000001" : "\"ExcludeIPs\"=dword:00000000"));
        scanText(kText);
        QCOMPARE(linesOf(textResultBox()), lines);
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines.size())});
        // The switch leaves the words alone.
        QCOMPARE(wordsBox()->toPlainText(), words);
    }

    // A window switched the filter off; the next window of the process, whose
    // box starts checked, filters again.
    void switchOfANewWindowFollowsItsBox()
    {
        start();
        clickSwitchTo(false);
        m_ui->discard();
        m_ui->newFolder(); // nothing stored: the box stays as designed
        start();
        QVERIFY(filterSwitch()->isChecked());
        wordsBox()->setPlainText(QStringLiteral("*"));
        scanText(kText);
        QCOMPARE(linesOf(textResultBox()), QStringList{});
    }

    // '[0-]' is no valid mask: the run that meets it ends at that address,
    // keeping what it listed before, without a message.
    void invalidMaskEndsTheRunAtTheFirstAddressThatReachesIt()
    {
        start();
        wordsBox()->setPlainText(QStringLiteral("a\n[0-]"));
        QCOMPARE(wordFileBytes(), kMark + "a\r\n[0-]");

        // While the word stays, every run ends at its first address.
        scanText(kText);
        QCOMPARE(linesOf(textResultBox()), QStringList{});
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(0)});
        QVERIFY(textScanButton()->isEnabled());

        // With the filter off the same text lists everything.
        clickSwitchTo(false);
        scanText(kText);
        QCOMPARE(linesOf(textResultBox()), addresses("10.0.0.1 192.168.1.10 172.16.0.1"));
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
        start();
        QStringList words;
        for (int i = 1; i <= 1000; ++i)
            words.append(QStringLiteral("(.*){20}[x-z](?#%1)").arg(i));
        wordsBox()->setPlainText(words.join(QLatin1Char('\n')));
        QTRY_COMPARE(wordsBox()->document()->blockCount(), 1000);

        // The click or the key comes while the run tests the first address.
        m_ui->showTab("scanTextTab");
        textBox()->setPlainText(QStringLiteral("10.0.0.1 10.0.0.2 10.0.0.3 10.0.0.4"));
        QTest::mouseClick(textScanButton(), Qt::LeftButton);
        QVERIFY(textStopButton()->isEnabled());
        QTest::qWait(100);
        QElapsedTimer sinceInput;
        sinceInput.start();
        if (close)
            QTest::keyClick(textBox(), Qt::Key_Escape);
        else
            QTest::mouseClick(textStopButton(), Qt::LeftButton);
        QVERIFY(m_ui->waitForRunEnd("scanTextTab"));
        const qint64 afterMs = sinceInput.elapsed();

        // A generous bound: the words left of that address would take seconds.
        QVERIFY2(afterMs < 2000, qPrintable(QString::number(afterMs)));
        QCOMPARE(linesOf(textResultBox()), QStringList());
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(0)});
        QCOMPARE(m_ui->window().isVisible(), !close);
    }
};

QUILLON_GUI_TEST_MAIN(TestFiltersTab)
#include "tst_FiltersTab.moc"
