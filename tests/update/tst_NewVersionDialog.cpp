// The new-version window: its layout, and how each way of closing it
// answers, with the modal window answered by the test.

#include "app/dialogs/NewVersionDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Opens NewVersionDialog in a real event loop, answers it with simulated input, and checks its
// layout, tab order, heading and exec() result. answers_data() pairs each Answer with the dialog
// code it must give, and execAnswered() schedules the matching input before it enters the modal
// loop. Controls are looked up by object name through byRole(), so a renamed control shows up here
// as a null pointer. Test functions make their own windows and share no state.
enum class Answer { ClickYes, ClickNo, EscOnYes, EscOnNo, CloseBox, EnterOnYes, SpaceOnNo };

// A control of the window, found by its role.
template <typename T>
T* byRole(NewVersionDialog& window, const char* name)
{
    // Searches all descendants; the result is null unless a child has both this name and type T,
    // so layout() verifies the pointers before it reads through them.
    return window.findChild<T*>(QLatin1String(name));
}

QPushButton* yesButton(NewVersionDialog& window)
{
    return byRole<QPushButton>(window, "downloadButton");
}

QPushButton* noButton(NewVersionDialog& window)
{
    return byRole<QPushButton>(window, "dismissButton");
}

// Shows the window modally and answers it once it is on screen; a window
// left open ends after five seconds with -1, so a missed answer fails the
// comparison instead of hanging the test.
int execAnswered(NewVersionDialog& window, Answer answer)
{
    // Queued before exec(), because exec() returns only after the window has closed; the lambda
    // then runs inside the modal loop. With the window as context, the timer dies with it.
    QTimer::singleShot(0, &window, [&window, answer] {
        // If the window never appears, nothing is answered here and the five-second timer below
        // ends exec().
        if (!QTest::qWaitForWindowExposed(&window))
            return;
        switch (answer) {
        case Answer::ClickYes:
            QTest::mouseClick(yesButton(window), Qt::LeftButton);
            break;
        case Answer::ClickNo:
            QTest::mouseClick(noButton(window), Qt::LeftButton);
            break;
        // A button that is not held down ignores Escape, so the key travels up to the dialog,
        // which rejects. Both buttons are tried because the key starts at the focused one.
        case Answer::EscOnYes:
            yesButton(window)->setFocus();
            QTest::keyClick(yesButton(window), Qt::Key_Escape);
            break;
        case Answer::EscOnNo:
            noButton(window)->setFocus();
            QTest::keyClick(noButton(window), Qt::Key_Escape);
            break;
        case Answer::CloseBox: {
            // What the window manager sends when the close box is clicked.
            QCloseEvent close;
            // Sent to the native window rather than the widget, so it takes the path of a real
            // close request. The handle exists because the window is already on screen, and
            // sendEvent() delivers before the local event goes out of scope.
            QCoreApplication::sendEvent(window.windowHandle(), &close);
            break;
        }
        case Answer::EnterOnYes:
            // Sets no focus first: the key goes to whatever the window focused on opening, so this
            // also covers the initial focus.
            QTest::keyClick(window.focusWidget(), Qt::Key_Return);
            break;
        case Answer::SpaceOnNo:
            noButton(window)->setFocus();
            QTest::keyClick(noButton(window), Qt::Key_Space);
            break;
        }
    });
    // Stays pending after an early answer, hence the visibility check, which leaves a closed
    // window alone. The code -1 differs from both Accepted (1) and Rejected (0).
    QTimer::singleShot(5000, &window, [&window] {
        if (window.isVisible())
            window.done(-1);
    });
    return window.exec();
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which runs once per row.
class TestNewVersionDialog : public QObject
{
    Q_OBJECT

private slots:
    void layout()
    {
        NewVersionDialog window;
        QCOMPARE(window.objectName(), QStringLiteral("newVersionDialog"));
        QCOMPARE(window.windowTitle(), QStringLiteral("New Version Available"));
        QCOMPARE(window.size(), QSize(425, 191));
        // Minimum and maximum equal to the size mean that the user cannot resize the window.
        QCOMPARE(window.minimumSize(), QSize(425, 191));
        QCOMPARE(window.maximumSize(), QSize(425, 191));
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        // family() gives the requested name, not the font found, so this holds on machines without
        // Tahoma. pixelSize() would be -1 for a font sized in points.
        QCOMPARE(window.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(window.font().pixelSize(), 11);

        auto* const heading = byRole<QLabel>(window, "headingLabel");
        auto* const message = byRole<QLabel>(window, "messageLabel");
        auto* const question = byRole<QLabel>(window, "questionLabel");
        QVERIFY(heading && message && question);
        QCOMPARE(heading->text(), QStringLiteral("New Version Available"));
        QVERIFY(heading->font().bold());
        QCOMPARE(heading->font().pixelSize(), 13);
        QCOMPARE(heading->pos(), QPoint(24, 24));
        QCOMPARE(message->text(), QStringLiteral("A new version of Quillon is available."));
        QCOMPARE(message->pos(), QPoint(24, 56));
        QCOMPARE(message->font().pixelSize(), 11);
        QCOMPARE(question->text(), QStringLiteral("Do you want to open the web page to download it?"));
        QCOMPARE(question->pos(), QPoint(24, 85));
        // Widths depend on the font the machine really uses, so the labels are only required to be
        // wide enough not to cut their text.
        for (QLabel* label : {message, question, heading})
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));

        QPushButton* const yes = yesButton(window);
        QPushButton* const no = noButton(window);
        QVERIFY(yes && no);
        QCOMPARE(yes->text(), QStringLiteral("Yes"));
        QCOMPARE(yes->geometry(), QRect(24, 120, 105, 25));
        QVERIFY(yes->isDefault());
        QCOMPARE(no->text(), QStringLiteral("No"));
        // Yes covers x 24 to 128 (24 + 105 - 1), which leaves 11 free pixels before No at 140.
        QCOMPARE(no->geometry(), QRect(140, 120, 105, 25));
        QVERIFY(!no->isDefault());
    }

    void tabOrderStartsAtYes()
    {
        NewVersionDialog window;
        window.show();
        // Waits for activation, not just exposure, since keyboard focus belongs to the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPushButton* const yes = yesButton(window);
        QPushButton* const no = noButton(window);
        QCOMPARE(window.focusWidget(), yes);
        QTest::keyClick(yes, Qt::Key_Tab);
        QCOMPARE(window.focusWidget(), no);
        QTest::keyClick(no, Qt::Key_Tab);
        // The second Tab wraps back to Yes, so the two buttons are the whole tab chain.
        QCOMPARE(window.focusWidget(), yes);
    }

    void headingFitsItsText()
    {
        NewVersionDialog window;
        const QString heading = QStringLiteral("New Version Available: v12.345.6789.10");
        QLabel* const headingLabel = byRole<QLabel>(window, "headingLabel");
        QVERIFY(headingLabel);
        window.setHeading(heading);
        QCOMPARE(headingLabel->text(), heading);
        // The window is never shown here, so the label must already have its new width when
        // setHeading() returns.
        QVERIFY(headingLabel->width() >= headingLabel->fontMetrics().horizontalAdvance(heading));
        // Text from the server is shown as written, never as markup.
        window.setHeading(QStringLiteral("<b>1.0.0.1</b>"));
        QCOMPARE(headingLabel->textFormat(), Qt::PlainText);
    }

    void headingOfSeveralLinesLeavesTheRestClear_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << QStringLiteral("1.0.0.1") << 1;
        QTest::newRow("three lines") << QStringLiteral("1.0.0.1\nsecond line\nthird line") << 3;
        // CR LF must count as one break: two breaks make three lines, not five.
        QTest::newRow("three lines ending CR LF") << QStringLiteral("1.0\r\n0.1\r\n2") << 3;
        // One unbroken run of 80 digits after the space; lines is only a lower bound, so the row
        // holds whether or not the label wraps.
        QTest::newRow("a long line") << QStringLiteral("1.0.0.1 ") + QString(80, u'9') << 1;
    }

    void headingOfSeveralLinesLeavesTheRestClear()
    {
        QFETCH(QString, version);
        QFETCH(int, lines);
        NewVersionDialog window;
        window.setHeading(QStringLiteral("New Version Available: v") + version);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel* const heading = byRole<QLabel>(window, "headingLabel");
        QVERIFY(heading->height() >= lines * heading->fontMetrics().height());
        // Top to bottom, each control clear of the one above it, and all inside the window.
        const QList<QWidget*> column{heading, byRole<QLabel>(window, "messageLabel"),
                                     byRole<QLabel>(window, "questionLabel"), yesButton(window)};
        for (qsizetype i = 0; i < column.size(); ++i) {
            QVERIFY2(window.rect().contains(column[i]->geometry()), qPrintable(column[i]->objectName()));
            // bottom() is the last row inside a rectangle, so controls may touch but not overlap:
            // one at y 24 and 32 high has bottom 55 and clears one at 56.
            if (i > 0)
                QVERIFY2(column[i - 1]->geometry().bottom() < column[i]->geometry().top(),
                         qPrintable(column[i]->objectName()));
        }
        QCOMPARE(noButton(window)->y(), yesButton(window)->y());
        QVERIFY(window.rect().contains(noButton(window)->geometry()));
        // What is below the heading keeps its distance from the heading's end.
        NewVersionDialog oneLine;
        // Compares message top minus heading height with an untouched window. If a 16-pixel
        // heading has the message at 56, a 48-pixel one must have it at 88.
        QCOMPARE(byRole<QLabel>(window, "messageLabel")->y() - heading->height(),
                 byRole<QLabel>(oneLine, "messageLabel")->y() - byRole<QLabel>(oneLine, "headingLabel")->height());
    }

    // Only a click on Yes or Enter accepts; every other row must come back as a refusal. The
    // result is an int so that the timeout's -1 can be compared too.
    void answers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("Yes") << Answer::ClickYes << int(QDialog::Accepted);
        QTest::newRow("No") << Answer::ClickNo << int(QDialog::Rejected);
        QTest::newRow("Esc with Yes focused") << Answer::EscOnYes << int(QDialog::Rejected);
        QTest::newRow("Esc with No focused") << Answer::EscOnNo << int(QDialog::Rejected);
        QTest::newRow("close box") << Answer::CloseBox << int(QDialog::Rejected);
        QTest::newRow("Enter on the default button") << Answer::EnterOnYes << int(QDialog::Accepted);
        QTest::newRow("Space on No") << Answer::SpaceOnNo << int(QDialog::Rejected);
    }

    void answers()
    {
        QFETCH(Answer, answer);
        QFETCH(int, result);
        NewVersionDialog window;
        QCOMPARE(execAnswered(window, answer), result);
        QVERIFY(!window.isVisible());
    }

    // Runs one window three times with alternating answers, so a result left over from the run
    // before would fail the next comparison.
    void showsAgainAfterClosing()
    {
        NewVersionDialog window;
        QCOMPARE(execAnswered(window, Answer::EscOnYes), int(QDialog::Rejected));
        QCOMPARE(execAnswered(window, Answer::ClickYes), int(QDialog::Accepted));
        QCOMPARE(execAnswered(window, Answer::CloseBox), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestNewVersionDialog)
#include "tst_NewVersionDialog.moc"
