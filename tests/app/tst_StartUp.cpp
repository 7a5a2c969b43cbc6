// Start-up of the main window: the options read into their controls (and
// written back exactly when a control's state changes), the first pages, the
// first command-line argument, the stored window size and Timer3; an error in
// a step ends the sequence there; damaged settings files never stop the window.

#include "app/widgets/AnchorPanel.h"
#include "tests/support/GuiTestSupport.h"
#include "app/widgets/PageControl.h"
#include "app/widgets/PictureBox.h"
#include "app/widgets/ResultBox.h"
#include "app/widgets/SpinEdit.h"
#include "app/MainWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

struct Options
{
    QList<bool> checked; // CheckBox1 .. CheckBox8
    QString megabytes;
};

Options OptionsOf(const MainWindow& form)
{
    return {{form.CheckBox1->isChecked(), form.CheckBox2->isChecked(), form.CheckBox3->isChecked(),
             form.CheckBox4->isChecked(), form.CheckBox5->isChecked(), form.CheckBox6->isChecked(),
             form.CheckBox7->isChecked(), form.CheckBox8->isChecked()},
            form.SpinEdit1->text()};
}

const QList<bool> kDesigned{true, false, true, true, true, true, true, true};

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;

    std::unique_ptr<MainWindow> Start(const QStringList& arguments = {})
    {
        return std::make_unique<MainWindow>(arguments);
    }

private slots:
    void init()
    {
        AppClosing = false;
        StopScan = false;
        m_folder = std::make_unique<ProgramFolder>();
        m_messages = std::make_unique<MessageRecorder>();
    }

    void cleanup()
    {
        m_messages.reset();
        m_folder.reset();
    }

    void designedWindow()
    {
        auto form = Start();
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Lumbrake Quillon v1.0"));
        QStringList captions;
        for (int i = 0; i < form->PageControl1->count(); ++i)
            captions.append(form->PageControl1->tabText(i));
        QCOMPARE(captions, (QStringList{QStringLiteral("  Scan File  "), QStringLiteral("  Scan Folders  "),
                                        QStringLiteral("  Scan Text  "), QStringLiteral("  Scan URLs  "),
                                        QStringLiteral("  Settings  "), QStringLiteral("  Filters  ")}));
        const QList<QWidget*> pages{form->TabSheet1, form->TabSheet3, form->TabSheet2,
                                    form->TabSheet4, form->TabSheet5, form->TabSheet6};
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(form->PageControl1->widget(i), pages[i]);
        QCOMPARE(form->PageControl2->tabText(0), QStringLiteral("  Exclude  "));
        // Stop buttons and the result buttons start disabled; Scan buttons enabled.
        for (const char* name : {"Button26", "Button5", "Button27", "Button28", "Button11", "Button7", "Button9",
                                 "Button10", "Button15", "Button12", "Button13", "Button14", "Button19", "Button16",
                                 "Button17", "Button18", "Button23", "Button20", "Button21", "Button22"})
            QVERIFY2(!form->findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
        for (const char* name : {"Button1", "Button2", "Button3", "Button4", "Button6", "Button8", "Button25", "Button24"})
            QVERIFY2(form->findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
        QCOMPARE(form->Edit3->text(), QStringLiteral("*.*"));
        QCOMPARE(form->SpinEdit1->Minimum(), 1);
        QCOMPARE(form->SpinEdit1->Maximum(), 100000);
        QCOMPARE(form->Timer3->interval(), 1000);
        QCOMPARE(form->Image1->toolTip(), QStringLiteral("Twitter"));
        QCOMPARE(form->Image2->toolTip(), QStringLiteral("Facebook"));
        QCOMPARE(form->Image3->toolTip(), QStringLiteral("Homepage"));
        QCOMPARE(form->Image3->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(form->Panel1->palette().color(QPalette::Window), QColor(109, 148, 77));
        QStringList menu;
        for (QAction* action : form->Menu1->actions())
            menu.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        for (QAction* action : form->Help1->actions())
            menu.append(action->text());
        QCOMPARE(menu, (QStringList{QStringLiteral("Open Changelog"), QStringLiteral("Open EULA"), QStringLiteral("-"),
                                    QStringLiteral("Exit"), QStringLiteral("Homepage"),
                                    QStringLiteral("Check for Updates"), QStringLiteral("About")}));
    }

    void bandsStretchWithTheWindow()
    {
        auto form = Start();
        form->resize(600, 500);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const int editWidth = form->Edit1->width();
        const int scanRight = form->width() - form->Button2->mapTo(form.get(), QPoint(0, 0)).x();
        const int boxHeight = form->Memo1->height();
        form->resize(780, 580);
        QTRY_COMPARE(form->Edit1->width(), editWidth + 180);
        // The right column moves with the edge; the result box takes the new height.
        QCOMPARE(form->width() - form->Button2->mapTo(form.get(), QPoint(0, 0)).x(), scanRight);
        QCOMPARE(form->Memo1->height(), boxHeight + 80);
    }

    void noStoreShowsTheDesignAndCreatesTheEmptyKey()
    {
        auto form = Start();
        const Options options = OptionsOf(*form);
        QCOMPARE(options.checked, kDesigned);
        QCOMPARE(options.megabytes, QStringLiteral("50"));
        QCOMPARE(form->PageControl1->currentIndex(), 0);
        QCOMPARE(form->PageControl2->currentIndex(), 0);
        QVERIFY(form->Timer3->isActive());
        QVERIFY(m_messages->Messages().isEmpty());
        // Nothing is written until an option changes.
        QCOMPARE(m_folder->Settings(), SettingsWith(""));
    }

    void timer3TicksOnceAndStops()
    {
        auto form = Start();
        QVERIFY(form->Timer3->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!form->Timer3->isActive(), 3000);
    }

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
            << SettingsWith("\"RecursiveScanFolders\"=hex(4):00,00,00,00\r\n") << recursiveOff << QStringLiteral("50")
            << SettingsWith("\"RecursiveScanFolders\"=dword:00000000\r\n");
        QTest::newRow("boolean 7 on a box designed checked is kept")
            << SettingsWith("\"ExcludeIPs\"=dword:00000007\r\n") << kDesigned << QStringLiteral("50")
            << SettingsWith("\"ExcludeIPs\"=dword:00000007\r\n");
        QList<bool> sendTo = kDesigned;
        sendTo[1] = true;
        QTest::newRow("SendTo 7 comes back as 1") << SettingsWith("\"SendTo\"=dword:00000007\r\n") << sendTo
                                                  << QStringLiteral("50")
                                                  << SettingsWith("\"SendTo\"=dword:00000001\r\n");
        QTest::newRow("SendTo 1 is written again")
            << SettingsWith("\"SendTo\"=hex(4):01,00,00,00\r\n") << sendTo << QStringLiteral("50")
            << SettingsWith("\"SendTo\"=dword:00000001\r\n");
        QTest::newRow("checked states equal to the design write nothing")
            << SettingsWith("\"RecursiveScanFolders\"=hex(4):01,00,00,00\r\n\"SendTo\"=hex(4):00,00,00,00\r\n")
            << kDesigned << QStringLiteral("50")
            << SettingsWith("\"RecursiveScanFolders\"=hex(4):01,00,00,00\r\n\"SendTo\"=hex(4):00,00,00,00\r\n");
        QList<bool> allOff(8, false);
        QTest::newRow("every option off")
            << SettingsWith("\"RecursiveScanFolders\"=dword:0\r\n\"SendTo\"=dword:0\r\n\"ExcludeIPs\"=dword:0\r\n"
                            "\"NotifyMeOnNewVersions\"=dword:0\r\n\"AlwaysShowMessageOnceScanFinished\"=dword:0\r\n"
                            "\"SkipFilesBiggerThan\"=dword:0\r\n\"SkipSystemFiles\"=dword:0\r\n"
                            "\"SkipHiddenFiles\"=dword:0\r\n")
            << allOff << QStringLiteral("50")
            << SettingsWith("\"RecursiveScanFolders\"=dword:00000000\r\n\"SendTo\"=dword:0\r\n"
                            "\"ExcludeIPs\"=dword:00000000\r\n\"NotifyMeOnNewVersions\"=dword:00000000\r\n"
                            "\"AlwaysShowMessageOnceScanFinished\"=dword:00000000\r\n"
                            "\"SkipFilesBiggerThan\"=dword:00000000\r\n\"SkipSystemFiles\"=dword:00000000\r\n"
                            "\"SkipHiddenFiles\"=dword:00000000\r\n");
        QTest::newRow("MBsValue 0 shows 1 and writes it")
            << SettingsWith("\"MBsValue\"=dword:00000000\r\n") << kDesigned << QStringLiteral("1")
            << SettingsWith("\"MBsValue\"=dword:00000001\r\n");
        QTest::newRow("MBsValue 250000 shows 100000 and writes it")
            << SettingsWith("\"MBsValue\"=dword:0003d090\r\n") << kDesigned << QStringLiteral("100000")
            << SettingsWith("\"MBsValue\"=dword:000186a0\r\n");
        QTest::newRow("MBsValue -5 shows 1") << SettingsWith("\"MBsValue\"=dword:fffffffb\r\n") << kDesigned
                                             << QStringLiteral("1")
                                             << SettingsWith("\"MBsValue\"=dword:00000001\r\n");
        QTest::newRow("MBsValue 50 writes nothing")
            << SettingsWith("\"MBsValue\"=hex(4):32,00,00,00\r\n") << kDesigned << QStringLiteral("50")
            << SettingsWith("\"MBsValue\"=hex(4):32,00,00,00\r\n");
        QTest::newRow("MBsValue 120 is written back")
            << SettingsWith("\"MBsValue\"=hex(4):78,00,00,00\r\n") << kDesigned << QStringLiteral("120")
            << SettingsWith("\"MBsValue\"=dword:00000078\r\n");
        QTest::newRow("names in other letter case")
            << SettingsWith("\"recursivescanfolders\"=dword:00000000\r\n") << recursiveOff << QStringLiteral("50")
            << SettingsWith("\"recursivescanfolders\"=dword:00000000\r\n");
    }

    void storedValues()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QList<bool>, checked);
        QFETCH(QString, megabytes);
        QFETCH(QByteArray, after);
        m_folder->SetSettings(stored);
        auto form = Start();
        const Options options = OptionsOf(*form);
        QCOMPARE(options.checked, checked);
        QCOMPARE(options.megabytes, megabytes);
        QCOMPARE(m_folder->Settings(), after);
        QVERIFY(m_messages->Messages().isEmpty());
        QVERIFY(form->Timer3->isActive());
    }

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
        firstOnly[0] = false;
        const QList<bool> allRead(8, false);
        QTest::newRow("SendTo as a one-character string")
            << QByteArray("\"SendTo\"=\"1\"\r\n") << QStringLiteral("Invalid data type for 'SendTo'") << firstOnly
            << QStringLiteral("50") << false;
        QTest::newRow("SendTo as a longer string")
            << QByteArray("\"SendTo\"=\"10\"\r\n") << QStringLiteral("Failed to get data for 'SendTo'") << firstOnly
            << QStringLiteral("50") << false;
        QTest::newRow("MBsValue as binary")
            << QByteArray("\"SendTo\"=dword:00000000\r\n\"MBsValue\"=hex:07,00\r\n")
            << QStringLiteral("Invalid data type for 'MBsValue'") << allRead << QStringLiteral("50") << false;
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
        m_folder->SetSettings(SettingsWith(
            "\"RecursiveScanFolders\"=dword:00000000\r\n" + wrong + "\"ExcludeIPs\"=dword:00000000\r\n"
            "\"NotifyMeOnNewVersions\"=dword:00000000\r\n\"AlwaysShowMessageOnceScanFinished\"=dword:00000000\r\n"
            "\"SkipFilesBiggerThan\"=dword:00000000\r\n\"SkipSystemFiles\"=dword:00000000\r\n"
            "\"SkipHiddenFiles\"=dword:00000000\r\n\"Form1_X\"=dword:0000012c\r\n\"Form1_Y\"=dword:000000c8\r\n"));

        auto form = Start({m_folder->Folder()});

        QCOMPARE(m_messages->Texts(), QStringList{error});
        QCOMPARE(m_messages->Messages().first().icon, MessageIcon::Error);
        QCOMPARE(OptionsOf(*form).checked, checked);
        QCOMPARE(OptionsOf(*form).megabytes, megabytes);
        // The later steps did not run: no command line, no stored size, no Timer3.
        QCOMPARE(form->PageControl1->currentIndex(), commandLineApplied ? 1 : 0);
        QCOMPARE(form->Edit2->text(), commandLineApplied ? m_folder->Folder() : QString());
        QVERIFY(form->size() != QSize(300, 200));
        QVERIFY(!form->Timer3->isActive());
    }

    void failedWriteBackEndsStartUp()
    {
        const QByteArray stored = SettingsWith("\"RecursiveScanFolders\"=dword:00000000\r\n"
                                               "\"ExcludeIPs\"=dword:00000000\r\n");
        m_folder->SetSettings(stored);
        std::unique_ptr<MainWindow> form;
        {
            FileSizeLimit limit(stored.size() - 1); // the write-back of CheckBox1 cannot be stored
            form = Start({m_folder->Folder()});
        }
        QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Failed to set data for 'RecursiveScanFolders'")});
        QVERIFY(!form->CheckBox1->isChecked()); // the box keeps its new state
        QVERIFY(form->CheckBox3->isChecked());  // read after the error: never
        QCOMPARE(form->Edit2->text(), QString());
        QVERIFY(!form->Timer3->isActive());
        QCOMPARE(m_folder->Settings(), stored);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("edit1");
        QTest::addColumn<QString>("edit2");

        // Paths are relative to the test's folder and made absolute in the test.
        QTest::newRow("no argument") << QStringList{} << 0 << QString() << QString();
        QTest::newRow("existing file") << QStringList{QStringLiteral("@/log.txt")} << 0
                                       << QStringLiteral("@/log.txt") << QString();
        QTest::newRow("existing folder") << QStringList{QStringLiteral("@/sub dir")} << 1 << QString()
                                         << QStringLiteral("@/sub dir");
        QTest::newRow("file with blanks and non-ASCII letters")
            << QStringList{QStringLiteral("@/sub dir/Grüße 日本.log")} << 0
            << QStringLiteral("@/sub dir/Grüße 日本.log") << QString();
        QTest::newRow("nothing by that name") << QStringList{QStringLiteral("@/missing.txt")} << 0 << QString()
                                              << QString();
        QTest::newRow("blank before an existing file names nothing")
            << QStringList{QStringLiteral(" @/log.txt")} << 0 << QString() << QString();
        QTest::newRow("second argument never looked at")
            << QStringList{QStringLiteral("@/missing.txt"), QStringLiteral("@/log.txt")} << 0 << QString()
            << QString();
        QTest::newRow("only the first of two files")
            << QStringList{QStringLiteral("@/log.txt"), QStringLiteral("@/sub dir")} << 0
            << QStringLiteral("@/log.txt") << QString();
        QTest::newRow("empty argument") << QStringList{QString()} << 0 << QString() << QString();
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, page);
        QFETCH(QString, edit1);
        QFETCH(QString, edit2);
        const QString root = m_folder->Folder();
        QDir(root).mkpath(QStringLiteral("sub dir"));
        m_folder->WriteFile(QStringLiteral("log.txt"), "10.0.0.1\n");
        m_folder->WriteFile(QStringLiteral("sub dir/Grüße 日本.log"), "10.0.0.2\n");
        const auto expand = [&root](QString text) { return text.replace(QLatin1Char('@'), root); };
        for (QString& argument : arguments)
            argument = expand(argument);

        auto form = Start(arguments);
        QCOMPARE(form->PageControl1->currentIndex(), page);
        QCOMPARE(form->Edit1->text(), expand(edit1));
        QCOMPARE(form->Edit2->text(), expand(edit2));
        QVERIFY(form->Button2->isEnabled()); // no scan started
        QVERIFY(!form->Button26->isEnabled());
        QVERIFY(form->Memo1->Text().isEmpty());
    }

    void windowPlacement_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QSize>("expected"); // invalid: check only that it is usable
        QTest::addColumn<bool>("maximized");

        QTest::newRow("300 by 200") << SettingsWith("\"Form1_X\"=dword:0000012c\r\n\"Form1_Y\"=dword:000000c8\r\n")
                                    << QSize(300, 200) << false;
        QTest::newRow("width only") << SettingsWith("\"Form1_X\"=dword:0000012c\r\n") << QSize() << false;
        QTest::newRow("zero") << SettingsWith("\"Form1_X\"=dword:00000000\r\n\"Form1_Y\"=dword:00000000\r\n")
                              << QSize() << false;
        QTest::newRow("negative") << SettingsWith("\"Form1_X\"=dword:ffffff00\r\n\"Form1_Y\"=dword:80000000\r\n")
                                  << QSize() << false;
        QTest::newRow("huge") << SettingsWith("\"Form1_X\"=dword:7fffffff\r\n\"Form1_Y\"=dword:000f0000\r\n")
                              << QSize() << false;
        // With Form1_Max the sizes are not read: wrong-typed ones raise no error.
        QTest::newRow("maximized, sizes not read")
            << SettingsWith("\"Form1_Max\"=dword:00000001\r\n\"Form1_X\"=\"1\"\r\n\"Form1_Y\"=\"1\"\r\n") << QSize()
            << true;
    }

    void windowPlacement()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QSize, expected);
        QFETCH(bool, maximized);
        m_folder->SetSettings(stored);
        auto form = Start();
        QVERIFY(m_messages->Messages().isEmpty());
        form->ShowAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QRect area = form->screen()->availableGeometry();
        QCOMPARE(form->isMaximized(), maximized);
        if (expected.isValid())
            QCOMPARE(form->size(), expected);
        QVERIFY(form->width() >= form->minimumWidth() && form->height() >= form->minimumHeight());
        QVERIFY(form->width() <= area.width() && form->height() <= area.height());
        if (!maximized) {
            // Centred, never left of or above the work area.
            const QRect frame = form->frameGeometry();
            QVERIFY(frame.left() >= area.left() && frame.top() >= area.top());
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
        QTest::newRow("stored 301 by 199") << SettingsWith("\"Form1_X\"=dword:0000012d\r\n\"Form1_Y\"=dword:000000c7\r\n");
    }

    void frameCentredInTheWorkArea()
    {
        QFETCH(QByteArray, stored);
        m_folder->SetSettings(stored);
        auto form = Start();
        form->ShowAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QRect area = form->screen()->availableGeometry();
        const QRect frame = form->frameGeometry();
        QVERIFY(frame.size() != form->size()); // the frame is there
        // Never left of or above the work area, where the frame is too big for it.
        const QPoint expected(qMax(area.left(), area.left() + (area.width() - frame.width()) / 2),
                              qMax(area.top(), area.top() + (area.height() - frame.height()) / 2));
        QCOMPARE(frame.topLeft(), expected);
    }

    void damagedSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated in a value") << SettingsWith("\"RecursiveScanFolders\"=dwo");
        QTest::newRow("truncated in a name") << SettingsWith("\"RecursiveScan");
        QByteArray garbage(2048, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 131 + 7) % 256);
        QTest::newRow("binary garbage") << garbage;
        QTest::newRow("NUL bytes in the key") << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon]\r\n\0\0\0", 52);
    }

    void damagedSettingsFile()
    {
        QFETCH(QByteArray, content);
        m_folder->SetSettings(content);
        auto form = Start();
        QVERIFY(m_messages->Messages().isEmpty());
        QVERIFY(form->Timer3->isActive()); // the sequence ran to its end
        QVERIFY(m_folder->Settings().startsWith(content));
        form->close();
        QVERIFY(m_folder->Settings().startsWith(content));
        QVERIFY(m_folder->Settings().contains("\"Form1_Max\"=dword:00000000"));
    }
};

QUILLON_GUI_TEST_MAIN(TestStartUp)
#include "tst_StartUp.moc"
