// The option controls write their new state at once: each check box under its
// value name, the MB field on every change of its text (a typed number as
// typed, clamped when the field is left); a write that fails goes to the
// general error report and the control keeps its new state.

#include "tests/support/GuiTestSupport.h"
#include "app/widgets/PageControl.h"
#include "app/widgets/SpinEdit.h"
#include "app/MainWindow.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QLineEdit>

#include <memory>

class TestOptionHandlers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<MainWindow> m_form;

    void ShowSettings()
    {
        m_form->PageControl1->setCurrentIndex(4);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    int StoredMegabytes() { return RegReadInteger(QStringLiteral("MBsValue"), -999); }

private slots:
    void init()
    {
        AppClosing = false;
        m_folder = std::make_unique<ProgramFolder>();
        m_messages = std::make_unique<MessageRecorder>();
        m_form = std::make_unique<MainWindow>(QStringList{});
    }

    void cleanup()
    {
        m_form.reset();
        m_messages.reset();
        m_folder.reset();
    }

    void clickWritesTheNewState_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::newRow("CheckBox1") << QStringLiteral("CheckBox1") << QStringLiteral("RecursiveScanFolders");
        QTest::newRow("CheckBox2") << QStringLiteral("CheckBox2") << QStringLiteral("SendTo");
        QTest::newRow("CheckBox3") << QStringLiteral("CheckBox3") << QStringLiteral("ExcludeIPs");
        QTest::newRow("CheckBox4") << QStringLiteral("CheckBox4") << QStringLiteral("NotifyMeOnNewVersions");
        QTest::newRow("CheckBox5") << QStringLiteral("CheckBox5")
                                   << QStringLiteral("AlwaysShowMessageOnceScanFinished");
        QTest::newRow("CheckBox6") << QStringLiteral("CheckBox6") << QStringLiteral("SkipFilesBiggerThan");
        QTest::newRow("CheckBox7") << QStringLiteral("CheckBox7") << QStringLiteral("SkipSystemFiles");
        QTest::newRow("CheckBox8") << QStringLiteral("CheckBox8") << QStringLiteral("SkipHiddenFiles");
    }

    void clickWritesTheNewState()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        auto* check = m_form->findChild<QCheckBox*>(box);
        QVERIFY(check);
        m_form->PageControl1->setCurrentIndex(box == QStringLiteral("CheckBox3") ? 5 : 4);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const bool before = check->isChecked();
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        QCOMPARE(check->isChecked(), !before);
        QCOMPARE(m_folder->Settings(), SettingsWith("\"" + value.toLatin1() + "\"=dword:0000000" +
                                                    QByteArray(!before ? "1" : "0") + "\r\n"));
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        QCOMPARE(RegReadBool(value, !before), before);
    }

    void typingWritesEveryChange()
    {
        ShowSettings();
        SpinEdit* field = m_form->SpinEdit1;
        field->setFocus();
        field->selectAll();
        QList<int> written;
        for (char key : QByteArray("120")) {
            QTest::keyClick(field, key);
            written.append(StoredMegabytes());
        }
        QCOMPARE(written, (QList<int>{1, 12, 120}));
        QCOMPARE(field->Value(), 120);
    }

    void outOfRangeIsWrittenAsTypedThenClampedWhenLeft_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("whileTyping");
        QTest::addColumn<QString>("afterLeaving");
        QTest::addColumn<int>("stored");
        QTest::newRow("too big") << QStringLiteral("250000") << 250000 << QStringLiteral("100000") << 100000;
        QTest::newRow("zero") << QStringLiteral("0") << 0 << QStringLiteral("1") << 1;
        QTest::newRow("negative") << QStringLiteral("-7") << -7 << QStringLiteral("1") << 1;
        QTest::newRow("a sign alone reads 1") << QStringLiteral("-") << 1 << QStringLiteral("-") << 1;
        QTest::newRow("plus sign") << QStringLiteral("+30") << 30 << QStringLiteral("+30") << 30;
        QTest::newRow("decimal number reads 1") << QStringLiteral("2.5") << 1 << QStringLiteral("2.5") << 1;
        QTest::newRow("beyond 32 bits reads 1") << QStringLiteral("99999999999") << 1 << QStringLiteral("99999999999")
                                                << 1;
        QTest::newRow("letters are refused") << QStringLiteral("7a") << 7 << QStringLiteral("7") << 7;
    }

    void outOfRangeIsWrittenAsTypedThenClampedWhenLeft()
    {
        QFETCH(QString, typed);
        QFETCH(int, whileTyping);
        QFETCH(QString, afterLeaving);
        QFETCH(int, stored);
        ShowSettings();
        SpinEdit* field = m_form->SpinEdit1;
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, typed);
        QCOMPARE(StoredMegabytes(), whileTyping);
        m_form->CheckBox1->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(field->text(), afterLeaving);
        QCOMPARE(StoredMegabytes(), stored);
    }

    void emptyFieldWritesOne()
    {
        ShowSettings();
        m_form->SpinEdit1->setFocus();
        m_form->SpinEdit1->selectAll();
        QTest::keyClick(m_form->SpinEdit1, Qt::Key_Delete);
        QCOMPARE(m_form->SpinEdit1->text(), QString());
        QCOMPARE(StoredMegabytes(), 1);
    }

    void arrowsStepWithinTheRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after");
        QTest::newRow("up") << 50 << int(Qt::Key_Up) << QStringLiteral("51");
        QTest::newRow("down") << 50 << int(Qt::Key_Down) << QStringLiteral("49");
        QTest::newRow("down at the minimum") << 1 << int(Qt::Key_Down) << QStringLiteral("1");
        QTest::newRow("up at the maximum") << 100000 << int(Qt::Key_Up) << QStringLiteral("100000");
    }

    void arrowsStepWithinTheRange()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(QString, after);
        ShowSettings();
        m_form->SpinEdit1->SetValue(start);
        m_form->SpinEdit1->setFocus();
        QTest::keyClick(m_form->SpinEdit1, Qt::Key(key));
        QCOMPARE(m_form->SpinEdit1->text(), after);
        QCOMPARE(StoredMegabytes(), after.toInt());
    }

    void programSetsAClampedValue()
    {
        m_form->SpinEdit1->SetValue(0);
        QCOMPARE(m_form->SpinEdit1->text(), QStringLiteral("1"));
        m_form->SpinEdit1->SetValue(1000000);
        QCOMPARE(m_form->SpinEdit1->text(), QStringLiteral("100000"));
        QCOMPARE(StoredMegabytes(), 100000);
    }

    void failedWriteIsReportedAndTheBoxKeepsItsState()
    {
        ShowSettings();
        const QByteArray before = m_folder->Settings();
        {
            FileSizeLimit limit(std::max<rlim_t>(before.size(), 1));
            QTest::mouseClick(m_form->CheckBox1, Qt::LeftButton, {}, QPoint(8, m_form->CheckBox1->height() / 2));
        }
        QVERIFY(!m_form->CheckBox1->isChecked());
        QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Failed to set data for 'RecursiveScanFolders'")});
        QCOMPARE(m_messages->Messages().first().icon, MessageIcon::Error);
        QCOMPARE(m_folder->Settings(), before);
        // The program goes on: the next click works.
        QTest::mouseClick(m_form->CheckBox1, Qt::LeftButton, {}, QPoint(8, m_form->CheckBox1->height() / 2));
        QCOMPARE(RegReadBool(QStringLiteral("RecursiveScanFolders"), false), true);
    }
};

QUILLON_GUI_TEST_MAIN(TestOptionHandlers)
#include "tst_OptionHandlers.moc"
