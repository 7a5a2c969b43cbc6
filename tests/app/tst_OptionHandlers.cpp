// The option controls write their new state at once: each check box under its
// value name, the MB field on every change of its text (a typed number as
// typed, clamped when the field is left); a write that fails goes to the
// general error report and the control keeps its new state.

#include "app/widgets/FreeTypingSpinBox.h"
#include "settings/SettingsStore.h"
#include "tests/support/WindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>

#include <memory>

class TestOptionHandlers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_ui;

    // The controls the tests use, by tab and role.
    QCheckBox* RecursiveCheckBox() const { return m_ui->Find<QCheckBox>("settingsTab", "recursiveCheckBox"); }
    FreeTypingSpinBox* SizeLimitEdit() const { return m_ui->Find<FreeTypingSpinBox>("settingsTab", "sizeLimitEdit"); }

    void ShowSettings()
    {
        m_ui->ShowTab("settingsTab");
        m_ui->Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_ui->Window()));
    }

    int StoredMegabytes() { return RegReadInteger(QStringLiteral("MBsValue"), -999); }

private slots:
    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        m_ui->Make();
    }

    void cleanup() { m_ui.reset(); }

    void clickWritesTheNewState_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        const QString settings = QStringLiteral("settingsTab");
        QTest::newRow("recursive") << settings << QStringLiteral("recursiveCheckBox")
                                   << QStringLiteral("RecursiveScanFolders");
        QTest::newRow("SendTo") << settings << QStringLiteral("sendToCheckBox") << QStringLiteral("SendTo");
        QTest::newRow("filter switch") << QStringLiteral("filtersTab") << QStringLiteral("filterSwitch")
                                       << QStringLiteral("ExcludeIPs");
        QTest::newRow("update check") << settings << QStringLiteral("updateCheckBox")
                                      << QStringLiteral("NotifyMeOnNewVersions");
        QTest::newRow("finish message") << settings << QStringLiteral("finishMessageCheckBox")
                                        << QStringLiteral("AlwaysShowMessageOnceScanFinished");
        QTest::newRow("skip big files") << settings << QStringLiteral("skipBigCheckBox")
                                        << QStringLiteral("SkipFilesBiggerThan");
        QTest::newRow("skip system files")
            << settings << QStringLiteral("skipSystemCheckBox") << QStringLiteral("SkipSystemFiles");
        QTest::newRow("skip hidden files")
            << settings << QStringLiteral("skipHiddenCheckBox") << QStringLiteral("SkipHiddenFiles");
    }

    void clickWritesTheNewState()
    {
        QFETCH(QString, tab);
        QFETCH(QString, box);
        QFETCH(QString, value);
        auto* check = m_ui->Find<QCheckBox>(qPrintable(tab), qPrintable(box));
        auto* tabs = m_ui->Find<QTabWidget>(nullptr, "tabs");
        tabs->setCurrentWidget(FindTab(m_ui->Window(), qPrintable(tab)));
        m_ui->Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_ui->Window()));
        const bool before = check->isChecked();
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        QCOMPARE(check->isChecked(), !before);
        QCOMPARE(m_ui->Folder().Settings(),
                 SettingsWith("\"" + value.toLatin1() + "\"=dword:0000000" + QByteArray(!before ? "1" : "0") + "\r\n"));
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        QCOMPARE(RegReadBool(value, !before), before);
    }

    void typingWritesEveryChange()
    {
        ShowSettings();
        FreeTypingSpinBox* field = SizeLimitEdit();
        field->setFocus();
        field->selectAll();
        QList<int> written;
        for (char key : QByteArray("120")) {
            QTest::keyClick(field, key);
            written.append(StoredMegabytes());
        }
        QCOMPARE(written, (QList<int>{1, 12, 120}));
        QCOMPARE(field->value(), 120);
    }

    void everyAllowedValueShowsWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("the least") << QStringLiteral("1");
        QTest::newRow("the most with five digits") << QStringLiteral("99999");
        QTest::newRow("the most") << QStringLiteral("100000");
    }

    void everyAllowedValueShowsWhole()
    {
        QFETCH(QString, typed);
        ShowSettings();
        FreeTypingSpinBox* field = SizeLimitEdit();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed);
        // The text's two ends, found from the caret at each end, both lie in
        // the box: nothing of the number is scrolled out of view.
        auto* edit = field->findChild<QLineEdit*>();
        QVERIFY(edit);
        const int advance = edit->fontMetrics().horizontalAdvance(typed);
        const QRect room = edit->contentsRect();
        edit->end(false);
        const int caretAtEnd = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        QVERIFY2(caretAtEnd - advance >= room.left(), qPrintable(QString::number(caretAtEnd - advance)));
        edit->home(false);
        const int caretAtStart = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        QVERIFY2(caretAtStart + advance <= room.right(), qPrintable(QString::number(caretAtStart + advance)));
        QVERIFY(qAbs(caretAtEnd - caretAtStart - advance) <= 1); // the text did not scroll in between
        // The unit still follows the field.
        QVERIFY(m_ui->Find<QWidget>("settingsTab", "sizeUnitLabel")->x() > field->geometry().right());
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
        QTest::newRow("beyond 32 bits reads 1")
            << QStringLiteral("99999999999") << 1 << QStringLiteral("99999999999") << 1;
        QTest::newRow("letters are refused") << QStringLiteral("7a") << 7 << QStringLiteral("7") << 7;
    }

    void outOfRangeIsWrittenAsTypedThenClampedWhenLeft()
    {
        QFETCH(QString, typed);
        QFETCH(int, whileTyping);
        QFETCH(QString, afterLeaving);
        QFETCH(int, stored);
        ShowSettings();
        FreeTypingSpinBox* field = SizeLimitEdit();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, typed);
        QCOMPARE(StoredMegabytes(), whileTyping);
        RecursiveCheckBox()->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(field->text(), afterLeaving);
        QCOMPARE(StoredMegabytes(), stored);
    }

    void emptyFieldWritesOne()
    {
        ShowSettings();
        SizeLimitEdit()->setFocus();
        SizeLimitEdit()->selectAll();
        QTest::keyClick(SizeLimitEdit(), Qt::Key_Delete);
        QCOMPARE(SizeLimitEdit()->text(), QString());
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
        SizeLimitEdit()->setValue(start);
        SizeLimitEdit()->setFocus();
        QTest::keyClick(SizeLimitEdit(), Qt::Key(key));
        QCOMPARE(SizeLimitEdit()->text(), after);
        QCOMPARE(StoredMegabytes(), after.toInt());
    }

    void programSetsAClampedValue()
    {
        SizeLimitEdit()->setValue(0);
        QCOMPARE(SizeLimitEdit()->text(), QStringLiteral("1"));
        SizeLimitEdit()->setValue(1000000);
        QCOMPARE(SizeLimitEdit()->text(), QStringLiteral("100000"));
        QCOMPARE(StoredMegabytes(), 100000);
    }

    void failedWriteIsReportedAndTheBoxKeepsItsState()
    {
        ShowSettings();
        const QByteArray before = m_ui->Folder().Settings();
        {
            FileSizeLimit limit(std::max<rlim_t>(before.size(), 1));
            QTest::mouseClick(RecursiveCheckBox(), Qt::LeftButton, {}, QPoint(8, RecursiveCheckBox()->height() / 2));
        }
        QVERIFY(!RecursiveCheckBox()->isChecked());
        QCOMPARE(m_ui->Messages().Texts(),
                 QStringList{QStringLiteral("Failed to set data for 'RecursiveScanFolders'")});
        QCOMPARE(m_ui->Messages().Messages().first().icon, MessageIcon::Error);
        QCOMPARE(m_ui->Folder().Settings(), before);
        // The program goes on: the next click works.
        QTest::mouseClick(RecursiveCheckBox(), Qt::LeftButton, {}, QPoint(8, RecursiveCheckBox()->height() / 2));
        QCOMPARE(RegReadBool(QStringLiteral("RecursiveScanFolders"), false), true);
    }
};

QUILLON_GUI_TEST_MAIN(TestOptionHandlers)
#include "tst_OptionHandlers.moc"
