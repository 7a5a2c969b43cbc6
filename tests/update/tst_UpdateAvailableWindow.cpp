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

// Checks NewVersionDialog through its own members: the fixed layout, the tab order, the heading
// set by SetHeading(), and what exec() returns for each way of closing. ExecAnswered() is the core
// of the closing tests: it queues one simulated answer and a timeout, then blocks in the modal
// loop until one of them closes the window. answers() feeds it from the table in answers_data(),
// while showsAgainAfterClosing() calls it repeatedly on a single window.
enum class Answer { ClickYes, ClickNo, EscOnYes, EscOnNo, CloseBox, EnterOnYes, SpaceOnNo };

// Shows the window modally and answers it once it is on screen; a window
// left open ends after five seconds with -1, so a missed answer fails the
// comparison instead of hanging the test.
int ExecAnswered(NewVersionDialog& window, Answer answer)
{
    // A zero delay does not mean now: the lambda waits for the event loop that exec() starts, so
    // it finds the window opening. It must be queued first, as nothing after exec() runs while the
    // window is up.
    QTimer::singleShot(0, &window, [&window, answer] {
        // Handles events while it waits, so the window can be drawn; on failure the answer is
        // skipped and the timeout below decides the result.
        if (!QTest::qWaitForWindowExposed(&window))
            return;
        switch (answer) {
        case Answer::ClickYes:
            QTest::mouseClick(window.Button1, Qt::LeftButton);
            break;
        case Answer::ClickNo:
            QTest::mouseClick(window.Button2, Qt::LeftButton);
            break;
        case Answer::EscOnYes:
            // Focus is placed first so that Escape passes through this button on its way to the
            // dialog, showing that the button does not swallow it.
            window.Button1->setFocus();
            QTest::keyClick(window.Button1, Qt::Key_Escape);
            break;
        case Answer::EscOnNo:
            window.Button2->setFocus();
            QTest::keyClick(window.Button2, Qt::Key_Escape);
            break;
        case Answer::CloseBox: {
            // What the window manager sends when the close box is clicked.
            QCloseEvent close;
            // Goes through the window handle, as a close request from the desktop does, and is
            // handled before sendEvent() returns, so a local event is enough.
            QCoreApplication::sendEvent(window.windowHandle(), &close);
            break;
        }
        case Answer::EnterOnYes:
            // Uses the focus the window chose itself; setting it here would hide a wrong initial
            // focus.
            QTest::keyClick(window.focusWidget(), Qt::Key_Return);
            break;
        case Answer::SpaceOnNo:
            window.Button2->setFocus();
            // A button clicks when Space is released, and keyClick() sends both the press and the
            // release.
            QTest::keyClick(window.Button2, Qt::Key_Space);
            break;
        }
    });
    // Bound to the window, not to this call, so it can fire after an answer; the visibility check
    // then makes it do nothing.
    QTimer::singleShot(5000, &window, [&window] {
        if (window.isVisible())
            window.done(-1);
    });
    // Returns the code given to done(): 1 for Accepted, 0 for Rejected, -1 for the timeout.
    return window.exec();
}

} // namespace

class TestUpdateAvailableWindow : public QObject
{
    Q_OBJECT

private slots:
    void layout()
    {
        NewVersionDialog window;
        QCOMPARE(window.objectName(), QStringLiteral("FormUpdateAvailable"));
        QCOMPARE(window.windowTitle(), QStringLiteral("New Version Available"));
        QCOMPARE(window.size(), QSize(425, 191));
        QCOMPARE(window.minimumSize(), QSize(425, 191));
        // Equal minimum and maximum sizes pin the window at 425 by 191.
        QCOMPARE(window.maximumSize(), QSize(425, 191));
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        // Compares the font asked for, not the substitute a machine may draw with, so Tahoma need
        // not be installed.
        QCOMPARE(window.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(window.font().pixelSize(), 11);

        QCOMPARE(window.Label3->objectName(), QStringLiteral("Label3"));
        QCOMPARE(window.Label3->text(), QStringLiteral("New Version Available"));
        QVERIFY(window.Label3->font().bold());
        QCOMPARE(window.Label3->font().pixelSize(), 13);
        QCOMPARE(window.Label3->pos(), QPoint(24, 24));
        QCOMPARE(window.Label1->objectName(), QStringLiteral("Label1"));
        QCOMPARE(window.Label1->text(), QStringLiteral("A new version of Quillon is available."));
        QCOMPARE(window.Label1->pos(), QPoint(24, 56));
        QCOMPARE(window.Label1->font().pixelSize(), 11);
        QCOMPARE(window.Label2->objectName(), QStringLiteral("Label2"));
        QCOMPARE(window.Label2->text(), QStringLiteral("Do you want to open the web page to download it?"));
        QCOMPARE(window.Label2->pos(), QPoint(24, 85));
        // Guards against cut-off text with whatever font is really in use, which exact widths
        // could not do.
        for (QLabel* label : {window.Label1, window.Label2, window.Label3})
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));

        QCOMPARE(window.Button1->objectName(), QStringLiteral("Button1"));
        QCOMPARE(window.Button1->text(), QStringLiteral("Yes"));
        QCOMPARE(window.Button1->geometry(), QRect(24, 120, 105, 25));
        // The default button is the one Enter presses, so exactly one of the two may be it:
        // Button1 here, and not Button2 below.
        QVERIFY(window.Button1->isDefault());
        QCOMPARE(window.Button2->objectName(), QStringLiteral("Button2"));
        QCOMPARE(window.Button2->text(), QStringLiteral("No"));
        QCOMPARE(window.Button2->geometry(), QRect(140, 120, 105, 25));
        QVERIFY(!window.Button2->isDefault());
    }

    void tabOrderStartsAtYes()
    {
        NewVersionDialog window;
        window.show();
        // An exposed window may still lack the keyboard, so the focus checks wait until it is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.focusWidget(), window.Button1);
        QTest::keyClick(window.Button1, Qt::Key_Tab);
        QCOMPARE(window.focusWidget(), window.Button2);
        QTest::keyClick(window.Button2, Qt::Key_Tab);
        // Back at Button1 after two Tabs: no third control takes part in the tab order.
        QCOMPARE(window.focusWidget(), window.Button1);
    }

    void headingFitsItsText()
    {
        NewVersionDialog window;
        const QString heading = QStringLiteral("New Version Available: v12.345.6789.10");
        window.SetHeading(heading);
        QCOMPARE(window.Label3->text(), heading);
        // Read without show(), so SetHeading() itself must leave the label wide enough.
        QVERIFY(window.Label3->width() >= window.Label3->fontMetrics().horizontalAdvance(heading));
        // Text from the server is shown as written, never as markup.
        window.SetHeading(QStringLiteral("<b>1.0.0.1</b>"));
        // QLabel's default format guesses from the text and would draw this one in bold without
        // its tags; PlainText rules that out.
        QCOMPARE(window.Label3->textFormat(), Qt::PlainText);
    }

    void answers_data()
    {
        QTest::addColumn<Answer>("answer");
        // An int like the return value of exec(), so a timeout shows as -1 against the expected 0
        // or 1.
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
        // ExecAnswered() returns only once the window has closed, so the visibility check that
        // follows needs no waiting.
        QCOMPARE(ExecAnswered(window, answer), result);
        QVERIFY(!window.isVisible());
    }

    // The order refuse, accept, refuse changes the expected code at each step, so a stale result
    // cannot pass. It also requires that closing leaves the window fit to be opened again.
    void showsAgainAfterClosing()
    {
        NewVersionDialog window;
        QCOMPARE(ExecAnswered(window, Answer::EscOnYes), int(QDialog::Rejected));
        QCOMPARE(ExecAnswered(window, Answer::ClickYes), int(QDialog::Accepted));
        QCOMPARE(ExecAnswered(window, Answer::CloseBox), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestUpdateAvailableWindow)
#include "tst_UpdateAvailableWindow.moc"
