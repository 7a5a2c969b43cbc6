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

// Drives the option controls of a real window with simulated clicks and keys, then compares what a
// control shows with what the settings store holds. QtTest calls init and cleanup around each data
// row, so a row starts with a window of its own. Tests that depend on focus or key input call
// showSettings first, because the window is built but not yet shown after init. Stored values are
// read back right after the input, without waiting, so a write that was put off until later would
// fail the comparison.
class TestOptionHandlers : public QObject
{
    Q_OBJECT

private:
    // Made by init and destroyed by cleanup. Control pointers fetched through it must not be kept
    // beyond the test that fetched them.
    std::unique_ptr<WindowFixture> m_ui;

    // The controls the tests use, by tab and role.
    QCheckBox* recursiveCheckBox() const { return m_ui->find<QCheckBox>("settingsTab", "recursiveCheckBox"); }
    FreeTypingSpinBox* sizeLimitEdit() const { return m_ui->find<FreeTypingSpinBox>("settingsTab", "sizeLimitEdit"); }

    // The page is chosen before the window appears, and the wait for exposure lets the focus
    // changes and keys that follow reach a visible window.
    void showSettings()
    {
        m_ui->showTab("settingsTab");
        m_ui->window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_ui->window()));
    }

    // The fallback of -999 is a number that no test expects, so a value that was not written fails
    // the comparison instead of passing as a real setting.
    int storedMegabytes() { return regReadInteger(QStringLiteral("MBsValue"), -999); }

private slots:
    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        // Builds the window without showing it; programSetsAClampedValue works on it in this
        // hidden state.
        m_ui->make();
    }

    void cleanup() { m_ui.reset(); }

    // The columns give the tab, the object name of the check box and the name its state is stored
    // under.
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

    // The starting state is read and not assumed, so the same steps serve boxes that begin ticked
    // and boxes that begin unticked.
    void clickWritesTheNewState()
    {
        QFETCH(QString, tab);
        QFETCH(QString, box);
        QFETCH(QString, value);
        auto* check = m_ui->find<QCheckBox>(qPrintable(tab), qPrintable(box));
        // The tab widget is not inside one of its own pages, hence the null tab name.
        auto* tabs = m_ui->find<QTabWidget>(nullptr, "tabs");
        tabs->setCurrentWidget(findTab(m_ui->window(), qPrintable(tab)));
        m_ui->window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_ui->window()));
        const bool before = check->isChecked();
        // Clicks 8 pixels from the left edge at mid height, where the box itself is drawn. The
        // centre of a wide check box can lie beyond its label, where a click does not toggle it.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        QCOMPARE(check->isChecked(), !before);
        // Compares the complete settings, so a click that also wrote some other value would fail.
        // Seven zeros and one digit make the eight-digit number: a box that started unticked must
        // give dword:00000001.
        QCOMPARE(m_ui->folder().settings(),
                 settingsWith("\"" + value.toLatin1() + "\"=dword:0000000" + QByteArray(!before ? "1" : "0") + "\r\n"));
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        // The fallback is the opposite of the expected state, so a missing value cannot pass for a
        // correct second write.
        QCOMPARE(regReadBool(value, !before), before);
    }

    // Reads the store after each key, so typing 1, 2, 0 must leave 1, then 12, then 120, and not
    // just the final number.
    void typingWritesEveryChange()
    {
        showSettings();
        FreeTypingSpinBox* field = sizeLimitEdit();
        field->setFocus();
        // With the old number selected, the first key replaces it instead of adding a digit to it.
        field->selectAll();
        QList<int> written;
        for (char key : QByteArray("120")) {
            QTest::keyClick(field, key);
            written.append(storedMegabytes());
        }
        QCOMPARE(written, (QList<int>{1, 12, 120}));
        QCOMPARE(field->value(), 120);
    }

    void everyAllowedValueShowsWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("the least") << QStringLiteral("1");
        QTest::newRow("the most with five digits") << QStringLiteral("99999");
        // The longest number the range allows, with six digits.
        QTest::newRow("the most") << QStringLiteral("100000");
    }

    // Works out both ends of the text from the caret and the text's width, since a line edit
    // scrolls its text silently when it does not fit. If the text is 42 pixels wide and the caret
    // stands at x 45 at its end, the first digit starts at 3, which must not be left of the
    // contents area.
    void everyAllowedValueShowsWhole()
    {
        QFETCH(QString, typed);
        showSettings();
        FreeTypingSpinBox* field = sizeLimitEdit();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed);
        // The text's two ends, found from the caret at each end, both lie in
        // the box: nothing of the number is scrolled out of view.
        auto* edit = field->findChild<QLineEdit*>();
        // The caret and the scrolling belong to the line edit inside the spin box, so the
        // measuring is done on that child.
        QVERIFY(edit);
        const int advance = edit->fontMetrics().horizontalAdvance(typed);
        const QRect room = edit->contentsRect();
        // The argument false moves the caret without selecting text.
        edit->end(false);
        const int caretAtEnd = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        QVERIFY2(caretAtEnd - advance >= room.left(), qPrintable(QString::number(caretAtEnd - advance)));
        edit->home(false);
        const int caretAtStart = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        QVERIFY2(caretAtStart + advance <= room.right(), qPrintable(QString::number(caretAtStart + advance)));
        // One pixel of slack covers the rounding of the caret's centre and of the text width to
        // whole pixels.
        QVERIFY(qAbs(caretAtEnd - caretAtStart - advance) <= 1); // the text did not scroll in between
        // The unit still follows the field.
        QVERIFY(m_ui->find<QWidget>("settingsTab", "sizeUnitLabel")->x() > field->geometry().right());
    }

    void outOfRangeIsWrittenAsTypedThenClampedWhenLeft_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("whileTyping");
        QTest::addColumn<QString>("afterLeaving");
        QTest::addColumn<int>("stored");
        // Shows both stages: 250000 is stored while typing, and leaving the field turns text and
        // stored value into 100000.
        QTest::newRow("too big") << QStringLiteral("250000") << 250000 << QStringLiteral("100000") << 100000;
        QTest::newRow("zero") << QStringLiteral("0") << 0 << QStringLiteral("1") << 1;
        QTest::newRow("negative") << QStringLiteral("-7") << -7 << QStringLiteral("1") << 1;
        // A text that is not a whole number is stored as 1, yet the field keeps the text even
        // after it is left.
        QTest::newRow("a sign alone reads 1") << QStringLiteral("-") << 1 << QStringLiteral("-") << 1;
        // The value 30 is within the range, so leaving does not rewrite the text and the sign
        // stays.
        QTest::newRow("plus sign") << QStringLiteral("+30") << 30 << QStringLiteral("+30") << 30;
        QTest::newRow("decimal number reads 1") << QStringLiteral("2.5") << 1 << QStringLiteral("2.5") << 1;
        // The number is larger than 2147483647, so it counts as unreadable and gives 1, not the
        // maximum as 250000 does.
        QTest::newRow("beyond 32 bits reads 1")
            << QStringLiteral("99999999999") << 1 << QStringLiteral("99999999999") << 1;
        // The letter never enters the field, so the text is 7 at both stages.
        QTest::newRow("letters are refused") << QStringLiteral("7a") << 7 << QStringLiteral("7") << 7;
    }

    void outOfRangeIsWrittenAsTypedThenClampedWhenLeft()
    {
        QFETCH(QString, typed);
        QFETCH(int, whileTyping);
        QFETCH(QString, afterLeaving);
        QFETCH(int, stored);
        showSettings();
        FreeTypingSpinBox* field = sizeLimitEdit();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, typed);
        QCOMPARE(storedMegabytes(), whileTyping);
        // Moving the focus to another control is what triggers the clamping, so the text is
        // compared only once the field has really lost the focus.
        recursiveCheckBox()->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(field->text(), afterLeaving);
        QCOMPARE(storedMegabytes(), stored);
    }

    // Deleting the selected number leaves the field empty while it has the focus; the store gets 1
    // but no 1 appears in the field.
    void emptyFieldWritesOne()
    {
        showSettings();
        sizeLimitEdit()->setFocus();
        sizeLimitEdit()->selectAll();
        QTest::keyClick(sizeLimitEdit(), Qt::Key_Delete);
        QCOMPARE(sizeLimitEdit()->text(), QString());
        QCOMPARE(storedMegabytes(), 1);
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

    // At a limit the key changes nothing: 100000 with Up stays 100000 in the field and in the
    // store.
    void arrowsStepWithinTheRange()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(QString, after);
        showSettings();
        sizeLimitEdit()->setValue(start);
        sizeLimitEdit()->setFocus();
        QTest::keyClick(sizeLimitEdit(), Qt::Key(key));
        QCOMPARE(sizeLimitEdit()->text(), after);
        QCOMPARE(storedMegabytes(), after.toInt());
    }

    // Unlike typing, setValue clamps at once: 0 shows as 1 and 1000000 as 100000, with no need to
    // leave the field. The clamped value is also the one stored.
    void programSetsAClampedValue()
    {
        sizeLimitEdit()->setValue(0);
        QCOMPARE(sizeLimitEdit()->text(), QStringLiteral("1"));
        sizeLimitEdit()->setValue(1000000);
        QCOMPARE(sizeLimitEdit()->text(), QStringLiteral("100000"));
        QCOMPARE(storedMegabytes(), 100000);
    }

    void failedWriteIsReportedAndTheBoxKeepsItsState()
    {
        showSettings();
        const QByteArray before = m_ui->folder().settings();
        {
            // Limits file size to the present size of the settings, so a longer file cannot be
            // written; the lower bound of 1 avoids a limit of zero when the settings are empty.
            // The inner braces end the limit before the checks and before the second click, which
            // has to succeed.
            FileSizeLimit limit(std::max<rlim_t>(before.size(), 1));
            QTest::mouseClick(recursiveCheckBox(), Qt::LeftButton, {}, QPoint(8, recursiveCheckBox()->height() / 2));
        }
        // The box starts ticked, so the failed click leaves it unticked while the store still has
        // its old bytes.
        QVERIFY(!recursiveCheckBox()->isChecked());
        QCOMPARE(m_ui->messages().texts(),
                 QStringList{QStringLiteral("Failed to set data for 'RecursiveScanFolders'")});
        QCOMPARE(m_ui->messages().messages().first().icon, MessageIcon::Error);
        QCOMPARE(m_ui->folder().settings(), before);
        // The program goes on: the next click works.
        QTest::mouseClick(recursiveCheckBox(), Qt::LeftButton, {}, QPoint(8, recursiveCheckBox()->height() / 2));
        // The fallback is false, so true can only come from the value the second click wrote.
        QCOMPARE(regReadBool(QStringLiteral("RecursiveScanFolders"), false), true);
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a source
// file and not in a header.
QUILLON_GUI_TEST_MAIN(TestOptionHandlers)
#include "tst_OptionHandlers.moc"
