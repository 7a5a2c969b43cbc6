// Start-up of the main window: the options read into their controls (and
// written back exactly when a control's state changes), the first pages, the
// first command-line argument, the stored window size and the update check's
// timer; an error in a step ends the sequence there; damaged settings files
// never stop the window.

#include "app/widgets/FreeTypingSpinBox.h"
#include "app/widgets/ImageLabel.h"
#include "app/widgets/ResultBox.h"
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

// A snapshot of what the option controls show. Positions in the list carry the meaning, so
// optionsOf(), kDesigned and the data rows that change one index must keep the same order.
struct Options
{
    // recursive, SendTo, filter switch, update check, finish message, skip big,
    // skip system, skip hidden
    QList<bool> checked;
    // Kept as the text in the field, so the tests compare what a person would read there.
    QString megabytes;
};

// Reads the controls, not the settings file, so a test can compare the two separately. The brace
// list sets the order of the states; index 2, the filter switch, is the one that comes from the
// Filters tab.
Options optionsOf(const QWidget& window)
{
    const auto checked = [&](const char* tab, const char* role) {
        return findControl<QCheckBox>(window, tab, role)->isChecked();
    };
    return {{checked("settingsTab", "recursiveCheckBox"), checked("settingsTab", "sendToCheckBox"),
             checked("filtersTab", "filterSwitch"), checked("settingsTab", "updateCheckBox"),
             checked("settingsTab", "finishMessageCheckBox"), checked("settingsTab", "skipBigCheckBox"),
             checked("settingsTab", "skipSystemCheckBox"), checked("settingsTab", "skipHiddenCheckBox")},
            findControl<FreeTypingSpinBox>(window, "settingsTab", "sizeLimitEdit")->text()};
}

// The states with nothing stored. SendTo, index 1, is the one box designed unchecked, which is why
// a stored 0 changes the other seven boxes but not this one. Data rows copy the list and alter
// single entries.
const QList<bool> kDesigned{true, false, true, true, true, true, true, true};

} // namespace

// Tests prepare the settings file and any files on disk first, then call start(), which runs the
// start-up sequence, and then look at controls, messages and the file. Reading happens inside
// start(), so settings stored after it would come too late. Functions ending in _data supply the
// rows for the test of the same name.
class TestStartUp : public QObject
{
    Q_OBJECT

private:
    // Replaced for each test function and each data row, so every row has its own settings and
    // messages.
    std::unique_ptr<WindowFixture> m_ui;

    // The window as start-up leaves it, not shown yet.
    MainWindow& start(const QStringList& arguments = {}) { return m_ui->make(arguments); }

private slots:
    void init() { m_ui = std::make_unique<WindowFixture>(); }

    // Qt Test calls this after a failed check as well, so a test that returns early still gives up
    // its window.
    void cleanup() { m_ui.reset(); }

    // What a person finds on a fresh start: the captions, the tabs in their
    // order, which buttons may be pressed, the designed mask and size range,
    // the header's links and the menus.
    void designedWindow()
    {
        MainWindow& form = start();
        QCOMPARE(form.windowTitle(), QStringLiteral("Lumbrake Quillon v1.0"));
        auto* tabs = findControl<QTabWidget>(form, nullptr, "tabs");
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions.append(tabs->tabText(i));
        QCOMPARE(captions, (QStringList{QStringLiteral("  Scan File  "), QStringLiteral("  Scan Folders  "),
                                        QStringLiteral("  Scan Text  "), QStringLiteral("  Scan URLs  "),
                                        QStringLiteral("  Settings  "), QStringLiteral("  Filters  ")}));
        // Same order as the captions above. Comparing the page widgets as well catches a page
        // placed under the wrong caption.
        const char* const pages[] = {"scanFileTab", "scanFoldersTab", "scanTextTab",
                                     "scanUrlsTab", "settingsTab",    "filtersTab"};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(tabs->widget(i), findTab(form, pages[i]));
        QCOMPARE(findControl<QTabWidget>(form, "filtersTab", "filterPages")->tabText(0), QStringLiteral("  Exclude  "));

        // On every scan tab the Stop button and the four result buttons start
        // disabled; Scan and the choosers are enabled, and so is Add.
        for (const char* tab : {"scanFileTab", "scanFoldersTab", "scanTextTab", "scanUrlsTab"}) {
            // The message names the tab and the button, since a failing line number inside two
            // loops would not tell which one it was.
            for (const char* role : {"stopButton", "selectAllButton", "exportButton", "clipboardButton", "clearButton"})
                QVERIFY2(!findControl<QPushButton>(form, tab, role)->isEnabled(),
                         qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(tab), QLatin1String(role))));
            QVERIFY2(findControl<QPushButton>(form, tab, "scanButton")->isEnabled(), tab);
        }
        for (const char* tab : {"scanFileTab", "scanFoldersTab", "scanUrlsTab"})
            QVERIFY2(findControl<QPushButton>(form, tab, "browseButton")->isEnabled(), tab);
        QVERIFY(findControl<QPushButton>(form, "filtersTab", "addWordButton")->isEnabled());

        QCOMPARE(findControl<QLineEdit>(form, "scanFoldersTab", "maskEdit")->text(), QStringLiteral("*.*"));
        QCOMPARE(findControl<FreeTypingSpinBox>(form, "settingsTab", "sizeLimitEdit")->minimum(), 1);
        QCOMPARE(findControl<FreeTypingSpinBox>(form, "settingsTab", "sizeLimitEdit")->maximum(), 100000);
        // The update check waits a second after start-up.
        QCOMPARE(findControl<QTimer>(form, nullptr, "updateCheckTimer")->interval(), 1000);
        QCOMPARE(findControl<ImageLabel>(form, nullptr, "twitterLink")->toolTip(), QStringLiteral("Twitter"));
        QCOMPARE(findControl<ImageLabel>(form, nullptr, "facebookLink")->toolTip(), QStringLiteral("Facebook"));
        QCOMPARE(findControl<ImageLabel>(form, nullptr, "homepageLink")->toolTip(), QStringLiteral("Homepage"));
        QCOMPARE(findControl<ImageLabel>(form, nullptr, "homepageLink")->cursor().shape(), Qt::PointingHandCursor);
        // The entries of both menus go into one list, File before Help, so a single comparison
        // covers their texts and order. A separator has no caption to compare and is entered as a
        // dash.
        QStringList menu;
        for (QAction* action : findControl<QMenu>(form, nullptr, "fileMenu")->actions())
            menu.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        for (QAction* action : findControl<QMenu>(form, nullptr, "helpMenu")->actions())
            menu.append(action->text());
        QCOMPARE(menu, (QStringList{QStringLiteral("Open Changelog"), QStringLiteral("Open EULA"), QStringLiteral("-"),
                                    QStringLiteral("Exit"), QStringLiteral("Homepage"),
                                    QStringLiteral("Check for Updates"), QStringLiteral("About")}));
    }

    void bandsStretchWithTheWindow()
    {
        MainWindow& form = start();
        form.resize(600, 500);
        form.show();
        // The measurements below are the base for the later comparison, so they wait until the
        // window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int editWidth = findControl<QLineEdit>(form, "scanFileTab", "pathEdit")->width();
        // The distance from the button's left edge to the window's right edge. The button sits
        // inside nested pages, so its position is first mapped to the window's coordinates.
        const int scanRight =
            form.width() - findControl<QPushButton>(form, "scanFileTab", "scanButton")->mapTo(&form, QPoint(0, 0)).x();
        const int boxHeight = findControl<ResultBox>(form, "scanFileTab", "resultBox")->height();
        form.resize(780, 580);
        // The window grows from 600 to 780, and the edit must take all 180 pixels. The layout may
        // follow the resize with a delay, so this first check polls; once it holds, the next two
        // compare directly. The height grows from 500 to 580, hence the 80 below.
        QTRY_COMPARE(findControl<QLineEdit>(form, "scanFileTab", "pathEdit")->width(), editWidth + 180);
        // The right column moves with the edge; the result box takes the new height.
        QCOMPARE(form.width()
                     - findControl<QPushButton>(form, "scanFileTab", "scanButton")->mapTo(&form, QPoint(0, 0)).x(),
                 scanRight);
        QCOMPARE(findControl<ResultBox>(form, "scanFileTab", "resultBox")->height(), boxHeight + 80);
    }

    // No settings are stored before the start, so every control must keep its designed state, and
    // the file ends up with the bare key.
    void noStoreShowsTheDesignAndCreatesTheEmptyKey()
    {
        MainWindow& form = start();
        const Options options = optionsOf(form);
        QCOMPARE(options.checked, kDesigned);
        QCOMPARE(options.megabytes, QStringLiteral("50"));
        QCOMPARE(findControl<QTabWidget>(form, nullptr, "tabs")->currentIndex(), 0);
        QCOMPARE(findControl<QTabWidget>(form, "filtersTab", "filterPages")->currentIndex(), 0);
        QVERIFY(findControl<QTimer>(form, nullptr, "updateCheckTimer")->isActive());
        QVERIFY(m_ui->messages().messages().isEmpty());
        // Nothing is written until an option changes.
        QCOMPARE(m_ui->folder().settings(), settingsWith(""));
    }

    void updateCheckTimerTicksOnceAndStops()
    {
        MainWindow& form = start();
        QVERIFY(findControl<QTimer>(form, nullptr, "updateCheckTimer")->isActive());
        // The interval is one second, so three leave room for a slow machine. A repeating timer
        // would stay active and run into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!findControl<QTimer>(form, nullptr, "updateCheckTimer")->isActive(), 3000);
    }

    // Each row gives the file before start-up, the states and number shown, and the file
    // afterwards. An option is written back when loading it changes its control, so the result
    // depends on the designed state as well as on the stored value.
    void storedValues_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<bool>>("checked");
        QTest::addColumn<QString>("megabytes");
        QTest::addColumn<QByteArray>("after");

        QList<bool> recursiveOff = kDesigned;
        recursiveOff[0] = false;
        // A format the store rewrites shows whether a write happened.
        QTest::newRow("RecursiveScanFolders 0 is written back")
            << settingsWith("\"RecursiveScanFolders\"=hex(4):00,00,00,00\r\n") << recursiveOff << QStringLiteral("50")
            << settingsWith("\"RecursiveScanFolders\"=dword:00000000\r\n");
        // The box is already checked, so 7 changes nothing and stays 7; a write would have turned
        // it into 1.
        QTest::newRow("boolean 7 on a box designed checked is kept")
            << settingsWith("\"ExcludeIPs\"=dword:00000007\r\n") << kDesigned << QStringLiteral("50")
            << settingsWith("\"ExcludeIPs\"=dword:00000007\r\n");
        QList<bool> sendTo = kDesigned;
        sendTo[1] = true;
        // This box is designed unchecked, so any value but 0 changes it, and the write stores the
        // box's state, 1, in place of the 7.
        QTest::newRow("SendTo 7 comes back as 1")
            << settingsWith("\"SendTo\"=dword:00000007\r\n") << sendTo << QStringLiteral("50")
            << settingsWith("\"SendTo\"=dword:00000001\r\n");
        QTest::newRow("SendTo 1 is written again")
            << settingsWith("\"SendTo\"=hex(4):01,00,00,00\r\n") << sendTo << QStringLiteral("50")
            << settingsWith("\"SendTo\"=dword:00000001\r\n");
        // Both values match the design, so neither box changes and both lines keep their hex(4)
        // form.
        QTest::newRow("checked states equal to the design write nothing")
            << settingsWith("\"RecursiveScanFolders\"=hex(4):01,00,00,00\r\n\"SendTo\"=hex(4):00,00,00,00\r\n")
            << kDesigned << QStringLiteral("50")
            << settingsWith("\"RecursiveScanFolders\"=hex(4):01,00,00,00\r\n\"SendTo\"=hex(4):00,00,00,00\r\n");
        QList<bool> allOff(8, false);
        // The short dword:0 shows which options were written: the seven boxes designed checked
        // change and come back with eight digits, while SendTo was unchecked already and keeps its
        // short form.
        QTest::newRow("every option off")
            << settingsWith("\"RecursiveScanFolders\"=dword:0\r\n\"SendTo\"=dword:0\r\n\"ExcludeIPs\"=dword:0\r\n"
                            "\"NotifyMeOnNewVersions\"=dword:0\r\n\"AlwaysShowMessageOnceScanFinished\"=dword:0\r\n"
                            "\"SkipFilesBiggerThan\"=dword:0\r\n\"SkipSystemFiles\"=dword:0\r\n"
                            "\"SkipHiddenFiles\"=dword:0\r\n")
            << allOff << QStringLiteral("50")
            << settingsWith("\"RecursiveScanFolders\"=dword:00000000\r\n\"SendTo\"=dword:0\r\n"
                            "\"ExcludeIPs\"=dword:00000000\r\n\"NotifyMeOnNewVersions\"=dword:00000000\r\n"
                            "\"AlwaysShowMessageOnceScanFinished\"=dword:00000000\r\n"
                            "\"SkipFilesBiggerThan\"=dword:00000000\r\n\"SkipSystemFiles\"=dword:00000000\r\n"
                            "\"SkipHiddenFiles\"=dword:00000000\r\n");
        // The field's range starts at 1, so 0 is raised to 1. That differs from the designed 50,
        // so the change is written back.
        QTest::newRow("MBsValue 0 shows 1 and writes it")
            << settingsWith("\"MBsValue\"=dword:00000000\r\n") << kDesigned << QStringLiteral("1")
            << settingsWith("\"MBsValue\"=dword:00000001\r\n");
        // 0003d090 is 250000, above the field's maximum; the limit of 100000 is 000186a0, and that
        // is what the file holds afterwards.
        QTest::newRow("MBsValue 250000 shows 100000 and writes it")
            << settingsWith("\"MBsValue\"=dword:0003d090\r\n") << kDesigned << QStringLiteral("100000")
            << settingsWith("\"MBsValue\"=dword:000186a0\r\n");
        // fffffffb has to be read as the signed number -5, which the range raises to 1. Read as
        // unsigned it would be over four thousand million and end at 100000 instead.
        QTest::newRow("MBsValue -5 shows 1") << settingsWith("\"MBsValue\"=dword:fffffffb\r\n") << kDesigned
                                             << QStringLiteral("1") << settingsWith("\"MBsValue\"=dword:00000001\r\n");
        // The byte 32 is hexadecimal for 50, the number already in the field, so there is no
        // change and no write.
        QTest::newRow("MBsValue 50 writes nothing")
            << settingsWith("\"MBsValue\"=hex(4):32,00,00,00\r\n") << kDesigned << QStringLiteral("50")
            << settingsWith("\"MBsValue\"=hex(4):32,00,00,00\r\n");
        // The byte 78 is hexadecimal for 120, which differs from the designed 50 and so causes a
        // write.
        QTest::newRow("MBsValue 120 is written back")
            << settingsWith("\"MBsValue\"=hex(4):78,00,00,00\r\n") << kDesigned << QStringLiteral("120")
            << settingsWith("\"MBsValue\"=dword:00000078\r\n");
        // Names match whatever their letter case, and the write-back has to reuse the line it
        // finds. A second line in the usual spelling would make the file differ.
        QTest::newRow("names in other letter case")
            << settingsWith("\"recursivescanfolders\"=dword:00000000\r\n") << recursiveOff << QStringLiteral("50")
            << settingsWith("\"recursivescanfolders\"=dword:00000000\r\n");
    }

    void storedValues()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QList<bool>, checked);
        QFETCH(QString, megabytes);
        QFETCH(QByteArray, after);
        // Has to come before start(), which reads the file.
        m_ui->folder().setSettings(stored);
        MainWindow& form = start();
        const Options options = optionsOf(form);
        QCOMPARE(options.checked, checked);
        QCOMPARE(options.megabytes, megabytes);
        QCOMPARE(m_ui->folder().settings(), after);
        QVERIFY(m_ui->messages().messages().isEmpty());
        // The timer is started at the end of the sequence, so an active timer shows that no step
        // broke it off.
        QVERIFY(findControl<QTimer>(form, nullptr, "updateCheckTimer")->isActive());
    }

    // The rows put the wrong value at different points of the sequence: at the second option, at
    // the MB number after all the boxes, and at the placement after the command line. The expected
    // columns show how far start-up got each time.
    void wrongTypedValueEndsStartUp_data()
    {
        QTest::addColumn<QByteArray>("wrong");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<bool>>("checked");
        QTest::addColumn<QString>("megabytes");
        QTest::addColumn<bool>("commandLineApplied");

        // Every option is stored off: a box shows it only when it was read
        // before the error; the rest keep their designed states.
        QList<bool> firstOnly = kDesigned;
        // The recursive option is read before SendTo, so its box alone shows the stored 0 when
        // SendTo fails.
        firstOnly[0] = false;
        const QList<bool> allRead(8, false);
        // A string is the wrong type at any length, but the length decides the message: one
        // character reports an invalid type, a longer string a failed read.
        QTest::newRow("SendTo as a one-character string")
            << QByteArray("\"SendTo\"=\"1\"\r\n") << QStringLiteral("Invalid data type for 'SendTo'") << firstOnly
            << QStringLiteral("50") << false;
        QTest::newRow("SendTo as a longer string")
            << QByteArray("\"SendTo\"=\"10\"\r\n") << QStringLiteral("Failed to get data for 'SendTo'") << firstOnly
            << QStringLiteral("50") << false;
        // All eight boxes have been read by now, and the field keeps its designed 50 because the
        // number never reached it.
        QTest::newRow("MBsValue as binary")
            << QByteArray("\"SendTo\"=dword:00000000\r\n\"MBsValue\"=hex:07,00\r\n")
            << QStringLiteral("Invalid data type for 'MBsValue'") << allRead << QStringLiteral("50") << false;
        // The number 7 is shown and the folder argument has been applied, because both come before
        // the placement is read.
        QTest::newRow("Form1_Max as a string")
            << QByteArray("\"SendTo\"=dword:00000000\r\n\"MBsValue\"=dword:00000007\r\n\"Form1_Max\"=\"1\"\r\n")
            << QStringLiteral("Invalid data type for 'Form1_Max'") << allRead << QStringLiteral("7") << true;
    }

    void wrongTypedValueEndsStartUp()
    {
        QFETCH(QByteArray, wrong);
        QFETCH(QString, error);
        QFETCH(QList<bool>, checked);
        QFETCH(QString, megabytes);
        QFETCH(bool, commandLineApplied);
        // The wrong line stands second in the file, ahead of most options. The order in which
        // start-up asks for values decides what was read, not their order in the file. The size at
        // the end, 0000012c by 000000c8, is a valid 300 by 200 that must not be applied.
        m_ui->folder().setSettings(settingsWith(
            "\"RecursiveScanFolders\"=dword:00000000\r\n" + wrong
            + "\"ExcludeIPs\"=dword:00000000\r\n"
              "\"NotifyMeOnNewVersions\"=dword:00000000\r\n\"AlwaysShowMessageOnceScanFinished\"=dword:00000000\r\n"
              "\"SkipFilesBiggerThan\"=dword:00000000\r\n\"SkipSystemFiles\"=dword:00000000\r\n"
              "\"SkipHiddenFiles\"=dword:00000000\r\n\"Form1_X\"=dword:0000012c\r\n\"Form1_Y\"=dword:000000c8\r\n"));

        // An existing folder would bring Scan Folders to the front and fill its path box, so page
        // and box show whether the command line was reached.
        MainWindow& form = start({m_ui->folder().folder()});

        QCOMPARE(m_ui->messages().texts(), QStringList{error});
        QCOMPARE(m_ui->messages().messages().first().icon, MessageIcon::Error);
        QCOMPARE(optionsOf(form).checked, checked);
        QCOMPARE(optionsOf(form).megabytes, megabytes);
        // The later steps did not run: no command line, no stored size, no update check timer.
        QCOMPARE(findControl<QTabWidget>(form, nullptr, "tabs")->currentIndex(), commandLineApplied ? 1 : 0);
        QCOMPARE(findControl<QLineEdit>(form, "scanFoldersTab", "pathEdit")->text(),
                 commandLineApplied ? m_ui->folder().folder() : QString());
        // The stored size would have given exactly 300 by 200, so any other size shows that it was
        // not applied.
        QVERIFY(form.size() != QSize(300, 200));
        QVERIFY(!findControl<QTimer>(form, nullptr, "updateCheckTimer")->isActive());
    }

    void failedWriteBackEndsStartUp()
    {
        // Both boxes are designed checked, so each stored 0 would change its box. The first one
        // starts a write, and the second shows whether reading went on.
        const QByteArray stored = settingsWith("\"RecursiveScanFolders\"=dword:00000000\r\n"
                                               "\"ExcludeIPs\"=dword:00000000\r\n");
        m_ui->folder().setSettings(stored);
        {
            // Writing back the 0 leaves the text as long as before, so a limit one byte below that
            // length is enough to make the write fail.
            FileSizeLimit limit(stored.size() - 1); // the recursive box's write-back cannot be stored
            start({m_ui->folder().folder()});
        }
        // The reference returned by start() is not kept inside the block, so the window is fetched
        // again once the limit is gone.
        MainWindow& form = m_ui->window();
        QCOMPARE(m_ui->messages().texts(),
                 QStringList{QStringLiteral("Failed to set data for 'RecursiveScanFolders'")});
        QVERIFY(!findControl<QCheckBox>(form, "settingsTab", "recursiveCheckBox")
                     ->isChecked());                                                      // the box keeps its new state
        QVERIFY(findControl<QCheckBox>(form, "filtersTab", "filterSwitch")->isChecked()); // read after the error: never
        QCOMPARE(findControl<QLineEdit>(form, "scanFoldersTab", "pathEdit")->text(), QString());
        QVERIFY(!findControl<QTimer>(form, nullptr, "updateCheckTimer")->isActive());
        // A failed write must leave the old file whole, not cut short.
        QCOMPARE(m_ui->folder().settings(), stored);
    }

    // An empty path column means that the box must stay empty. The page is 0 for Scan File, which
    // is also the page without a usable argument, and 1 for Scan Folders.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<QString>("folderPath");

        // Paths are relative to the test's folder and made absolute in the test.
        QTest::newRow("no argument") << QStringList{} << 0 << QString() << QString();
        QTest::newRow("existing file") << QStringList{QStringLiteral("@/log.txt")} << 0 << QStringLiteral("@/log.txt")
                                       << QString();
        QTest::newRow("existing folder") << QStringList{QStringLiteral("@/sub dir")} << 1 << QString()
                                         << QStringLiteral("@/sub dir");
        QTest::newRow("file with blanks and non-ASCII letters")
            << QStringList{QStringLiteral("@/sub dir/Grüße 日本.log")} << 0
            << QStringLiteral("@/sub dir/Grüße 日本.log") << QString();
        QTest::newRow("nothing by that name")
            << QStringList{QStringLiteral("@/missing.txt")} << 0 << QString() << QString();
        // The argument is taken as it stands: with the blank in front it names no existing file,
        // and the blank is not trimmed off.
        QTest::newRow("blank before an existing file names nothing")
            << QStringList{QStringLiteral(" @/log.txt")} << 0 << QString() << QString();
        // The second argument does exist, so a start-up that tried the next one after a miss would
        // fill the box and fail this row.
        QTest::newRow("second argument never looked at")
            << QStringList{QStringLiteral("@/missing.txt"), QStringLiteral("@/log.txt")} << 0 << QString() << QString();
        QTest::newRow("only the first of two files")
            << QStringList{QStringLiteral("@/log.txt"), QStringLiteral("@/sub dir")} << 0 << QStringLiteral("@/log.txt")
            << QString();
        QTest::newRow("empty argument") << QStringList{QString()} << 0 << QString() << QString();
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, page);
        QFETCH(QString, filePath);
        QFETCH(QString, folderPath);
        const QString root = m_ui->folder().folder();
        // The folder and both files must be there before start(), because whether the argument
        // names a file or a folder is decided during start-up.
        QDir(root).mkpath(QStringLiteral("sub dir"));
        m_ui->folder().writeFile(QStringLiteral("log.txt"), "10.0.0.1\n");
        m_ui->folder().writeFile(QStringLiteral("sub dir/Grüße 日本.log"), "10.0.0.2\n");
        // Takes its text by value, since replace() changes the string in place. An empty text
        // stays empty, so the same function serves arguments and expected paths.
        const auto expand = [&root](QString text) { return text.replace(QLatin1Char('@'), root); };
        for (QString& argument : arguments)
            argument = expand(argument);

        MainWindow& form = start(arguments);
        QCOMPARE(findControl<QTabWidget>(form, nullptr, "tabs")->currentIndex(), page);
        QCOMPARE(findControl<QLineEdit>(form, "scanFileTab", "pathEdit")->text(), expand(filePath));
        QCOMPARE(findControl<QLineEdit>(form, "scanFoldersTab", "pathEdit")->text(), expand(folderPath));
        QVERIFY(findControl<QPushButton>(form, "scanFileTab", "scanButton")->isEnabled()); // no scan started
        QVERIFY(!findControl<QPushButton>(form, "scanFileTab", "stopButton")->isEnabled());
        QVERIFY(findControl<ResultBox>(form, "scanFileTab", "resultBox")->text().isEmpty());
    }

    void pathBoxOfThePageInFrontHasTheFocus_data()
    {
        QTest::addColumn<bool>("folderArgument");
        QTest::newRow("no argument: Scan File") << false;
        QTest::newRow("a folder: Scan Folders") << true;
    }

    void pathBoxOfThePageInFrontHasTheFocus()
    {
        QFETCH(bool, folderArgument);
        const QStringList arguments = folderArgument ? QStringList{m_ui->folder().folder()} : QStringList{};
        QVERIFY(m_ui->show(arguments));
        // QApplication::focusWidget() is null until a window of the application is active, so
        // being visible is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&m_ui->window()));
        QLineEdit* const path = m_ui->find<QLineEdit>(folderArgument ? "scanFoldersTab" : "scanFileTab", "pathEdit");
        QCOMPARE(QApplication::focusWidget(), path);
        // Typing goes there at once.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        // Only the end is compared, because with a folder argument the box already holds a path
        // before the typing starts.
        QVERIFY(path->text().endsWith(QStringLiteral("typed")));
    }

    void f10OpensTheMenu()
    {
        QVERIFY(m_ui->show());
        QVERIFY(QTest::qWaitForWindowActive(&m_ui->window()));
        // The key goes to the widget with the focus, as a real key press would, so the path box
        // must not swallow it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        auto* const fileMenu = m_ui->find<QMenu>(nullptr, "fileMenu");
        // Comparing the active popup with the File menu also rules out that some other menu
        // opened.
        QTRY_COMPARE(QApplication::activePopupWidget(), fileMenu);
        // Esc closes the menu, not the window.
        QTest::keyClick(fileMenu, Qt::Key_Escape);
        QTRY_VERIFY(!fileMenu->isVisible());
        QVERIFY(m_ui->window().isVisible());
    }

    // A default QSize is invalid and marks rows where the stored size cannot be used as it is, so
    // the test checks only limits and position there.
    void windowPlacement_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QSize>("expected"); // invalid: check only that it is usable
        QTest::addColumn<bool>("maximized");

        QTest::newRow("300 by 200") << settingsWith("\"Form1_X\"=dword:0000012c\r\n\"Form1_Y\"=dword:000000c8\r\n")
                                    << QSize(300, 200) << false;
        // Half a size is no size: with Form1_Y absent the row expects no particular width, just a
        // window that fits.
        QTest::newRow("width only") << settingsWith("\"Form1_X\"=dword:0000012c\r\n") << QSize() << false;
        QTest::newRow("zero") << settingsWith("\"Form1_X\"=dword:00000000\r\n\"Form1_Y\"=dword:00000000\r\n") << QSize()
                              << false;
        // Read as signed numbers these are -256 and the smallest 32-bit integer, which overflows
        // if it is negated.
        QTest::newRow("negative") << settingsWith("\"Form1_X\"=dword:ffffff00\r\n\"Form1_Y\"=dword:80000000\r\n")
                                  << QSize() << false;
        // The width is the largest 32-bit integer, so adding anything to it, such as a frame,
        // overflows. The height, 983040, is merely far larger than a screen.
        QTest::newRow("huge") << settingsWith("\"Form1_X\"=dword:7fffffff\r\n\"Form1_Y\"=dword:000f0000\r\n") << QSize()
                              << false;
        // With Form1_Max the sizes are not read: wrong-typed ones raise no error.
        QTest::newRow("maximized, sizes not read")
            << settingsWith("\"Form1_Max\"=dword:00000001\r\n\"Form1_X\"=\"1\"\r\n\"Form1_Y\"=\"1\"\r\n") << QSize()
            << true;
    }

    void windowPlacement()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QSize, expected);
        QFETCH(bool, maximized);
        m_ui->folder().setSettings(stored);
        MainWindow& form = start();
        QVERIFY(m_ui->messages().messages().isEmpty());
        form.showAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The work area belongs to the screen the window ended up on, so it is asked for after the
        // window is shown.
        const QRect area = form.screen()->availableGeometry();
        QCOMPARE(form.isMaximized(), maximized);
        if (expected.isValid())
            QCOMPARE(form.size(), expected);
        // Holds for every row: whatever was stored, the window is neither smaller than its minimum
        // nor larger than the work area.
        QVERIFY(form.width() >= form.minimumWidth() && form.height() >= form.minimumHeight());
        QVERIFY(form.width() <= area.width() && form.height() <= area.height());
        if (!maximized) {
            // Centred, never left of or above the work area.
            const QRect frame = form.frameGeometry();
            QVERIFY(frame.left() >= area.left() && frame.top() >= area.top());
            // A frame wider than the work area cannot be centred without crossing its left edge,
            // so the check is left out then. The one pixel allows for whole-number rounding of the
            // two centres.
            if (frame.width() <= area.width())
                QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
        }
    }

    // The outer frame, not the client area, is centred in the work area (the
    // test platform gives every window a frame of 2 pixels all round).
    void frameCentredInTheWorkArea_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("no stored size") << QByteArray();
        // Odd numbers, 0000012d and 000000c7, so that the halving may have to round. With the
        // frame the window measures 305 by 203.
        QTest::newRow("stored 301 by 199")
            << settingsWith("\"Form1_X\"=dword:0000012d\r\n\"Form1_Y\"=dword:000000c7\r\n");
    }

    void frameCentredInTheWorkArea()
    {
        QFETCH(QByteArray, stored);
        m_ui->folder().setSettings(stored);
        MainWindow& form = start();
        form.showAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect area = form.screen()->availableGeometry();
        const QRect frame = form.frameGeometry();
        // Without a frame, centring the frame and centring the client area would give the same
        // place and the test would prove nothing.
        QVERIFY(frame.size() != form.size()); // the frame is there
        // Never left of or above the work area, where the frame is too big for it.
        const QPoint expected(qMax(area.left(), area.left() + (area.width() - frame.width()) / 2),
                              qMax(area.top(), area.top() + (area.height() - frame.height()) / 2));
        QCOMPARE(frame.topLeft(), expected);
    }

    void damagedSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated in a value") << settingsWith("\"RecursiveScanFolders\"=dwo");
        QTest::newRow("truncated in a name") << settingsWith("\"RecursiveScan");
        QByteArray garbage(2048, '\0');
        // The formula gives the same bytes on every run: 7, 138, 13 and so on. As 131 is odd, each
        // run of 256 bytes holds every byte value once, including NUL, quotes and line ends.
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 131 + 7) % 256);
        QTest::newRow("binary garbage") << garbage;
        QTest::newRow("NUL bytes in the key")
            << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon]\r\n\0\0\0", 52);
    }

    void damagedSettingsFile()
    {
        QFETCH(QByteArray, content);
        m_ui->folder().setSettings(content);
        MainWindow& form = start();
        QVERIFY(m_ui->messages().messages().isEmpty());
        QVERIFY(findControl<QTimer>(form, nullptr, "updateCheckTimer")->isActive()); // the sequence ran to its end
        // The old bytes must survive as they are, damaged or not. Checking the beginning only
        // leaves room for text the program adds behind them.
        QVERIFY(m_ui->folder().settings().startsWith(content));
        form.close();
        QVERIFY(m_ui->folder().settings().startsWith(content));
        // Saving has to work on a damaged file too: closing adds the placement after the old
        // content, here with the window not maximized.
        QVERIFY(m_ui->folder().settings().contains("\"Form1_Max\"=dword:00000000"));
    }
};

QUILLON_GUI_TEST_MAIN(TestStartUp)
#include "tst_StartUp.moc"
