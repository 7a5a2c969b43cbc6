// The general error report: the text rule (a full stop after a last character
// above "."), errors escaping a handler or an event override shown in an
// error box while the program goes on, and errors of other threads shown on
// the UI thread.

#include "app/ErrorReport.h"
#include "core/util/AppError.h"
#include "tests/support/GuiTestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <stdexcept>
#include <thread>

namespace {

// An object whose event handling fails, as a faulty event override would.
class FailingObject : public QObject
{
public:
    // Raised before the throw, so it counts the deliveries that failed as well.
    int handled = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            ++handled;
            throw AppError(QStringLiteral("Event handling failed"));
        }
        return QObject::event(event);
    }
};

} // namespace

class TestErrorReport : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on both sides of the full stop's character code, 0x2E: a last character with a
    // higher code gets a stop added, while the full stop itself and lower codes leave the text
    // alone.
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << QStringLiteral("Disk full") << QStringLiteral("Disk full.");
        QTest::newRow("digit") << QStringLiteral("Error 5") << QStringLiteral("Error 5.");
        // "/" is 0x2F, the first code above the full stop, so it fixes the upper side of the
        // limit.
        QTest::newRow("slash, just above the dot") << QStringLiteral("a/") << QStringLiteral("a/.");
        QTest::newRow("full stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
        QTest::newRow("exclamation mark") << QStringLiteral("Oops!") << QStringLiteral("Oops!");
        QTest::newRow("quote") << QStringLiteral("Invalid data type for 'SendTo'")
                               << QStringLiteral("Invalid data type for 'SendTo'");
        QTest::newRow("closing parenthesis") << QStringLiteral("(none)") << QStringLiteral("(none)");
        // "-" is 0x2D, the last code below it; a test for "not a full stop" would wrongly change
        // this row.
        QTest::newRow("hyphen, just below the dot") << QStringLiteral("a-") << QStringLiteral("a-");
        QTest::newRow("blank") << QStringLiteral("end ") << QStringLiteral("end ");
        QTest::newRow("non-ASCII letter") << QStringLiteral("Größe") << QStringLiteral("Größe.");
        // There is no last character to look at, so nothing may be added.
        QTest::newRow("empty") << QString() << QString();
    }

    void fullStopRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(errorReportText(text), shown);
    }

    void handlerErrorIsShownAndTheProgramGoesOn()
    {
        MessageRecorder messages;
        bool after = false;
        // This text ends in a quote (0x27) and stays as it is, while the next one ends in a letter
        // and gains a full stop. The pair covers both AppError and a plain standard exception.
        runGuarded([]() { throw AppError(QStringLiteral("Failed to set data for 'SendTo'")); });
        runGuarded([]() { throw std::runtime_error("plain failure"); });
        // Runs after two failures, to show that an earlier error does not stop later handlers.
        runGuarded([&after]() { after = true; });
        QVERIFY(after);
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("Failed to set data for 'SendTo'"), QStringLiteral("plain failure.")}));
        for (const auto& message : messages.messages())
            QCOMPARE(message.icon, MessageIcon::Error);
    }

    void errorEscapingAnEventOverrideIsCaughtAtDelivery()
    {
        MessageRecorder messages;
        FailingObject object;
        // Two events, because the second delivery shows that the first exception did not end event
        // handling. The event queue takes ownership of both.
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        bool timerRan = false;
        QTimer::singleShot(0, &object, [&timerRan]() { timerRan = true; });
        // Waiting here runs the event loop, which delivers the posted events; the checks below
        // then expect both to have been handled by the time the timer has fired.
        QTRY_VERIFY(timerRan);
        QCOMPARE(object.handled, 2);
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("Event handling failed."), QStringLiteral("Event handling failed.")}));
    }

    void errorOfAnotherThreadIsShownOnTheUiThread()
    {
        MessageRecorder messages;
        std::thread worker([]() { reportError(QStringLiteral("Worker failed")); });
        // The join blocks the UI thread, so reportError must return without waiting for the box to
        // be shown, or both threads would hang here.
        worker.join();
        QVERIFY(messages.messages().isEmpty()); // not shown from the worker itself
        // Only now does the UI thread process events again, so the message can appear.
        QTRY_COMPARE(messages.texts(), QStringList{QStringLiteral("Worker failed.")});
        // Taking the first message is valid because the comparison above has already found exactly
        // one.
        QVERIFY(messages.messages().first().onUiThread);
    }
};

QUILLON_GUI_TEST_MAIN(TestErrorReport)
#include "tst_ErrorReport.moc"
