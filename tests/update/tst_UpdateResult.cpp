// The main window's handling of update results: the two messages for a
// menu check and silence for the automatic one, the new-version window with
// its heading, position and answer, a result dropped while that window is
// showing, the two starters, and checks that overlap. The checks run
// against a server the test starts on 127.0.0.1.

#include "app/UpdateCheckUi.h"
#include "app/dialogs/NewVersionDialog.h"
#include "core/util/StopToken.h"
#include "net/InitNetwork.h"
#include "net/UpdateCheck.h"
#include "tests/support/TestHttpServer.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Drives the handling of update results in the user interface, first by calling
// onUpdateCheckResult() directly and then through whole checks against a local TLS server. init()
// installs prompts that record messages, headings and opened addresses instead of waiting for a
// user, and m_answer plays the user's choice. Tests of the real modal window install prompts
// without showModal and click its buttons from a timer. After a check has been started, settle()
// must run before anything is compared, because results arrive through the event loop. The server
// and both windows are shared by all tests, so init() restores what a test may have changed.
struct Message
{
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

// The expected wording, compared character by character. The tables name a message by its caption
// alone, and the tests pick the matching constant from that.
const Message kFailed{QStringLiteral("Connection Failed"),
                      QStringLiteral("Failed to Retrieve Update Info from Server!"), QMessageBox::Warning};
const Message kUpToDate{QStringLiteral("No Update Available"),
                        QStringLiteral("You are Already Running the Latest Version!"), QMessageBox::Information};

// The new-version window's heading ("New Version Available: v...").
QString headingOf(const NewVersionDialog& window)
{
    const auto* label = window.findChild<const QLabel*>(QStringLiteral("headingLabel"));
    // A missing label gives a text that no expected heading equals, so the comparison fails
    // readably instead of reading through a null pointer.
    return label ? label->text() : QStringLiteral("<no heading label>");
}

} // namespace

Q_DECLARE_METATYPE(UpdateCheckOutcome)

class TestUpdateResult : public QObject
{
    Q_OBJECT

private:
    // One server for all tests. Its list of requests is never emptied here, so tests compare with
    // an earlier count or look at the last entry.
    TestHttpServer m_tls{TestHttpServer::Mode::Tls};
    UpdateSettings m_settings; // the program's, pointed at m_tls
    QWidget m_mainWindow;
    NewVersionDialog m_window;
    QList<Message> m_messages;
    QStringList m_headings; // the heading at each showing
    QList<QUrl> m_opened;
    // What the replaced showModal returns: Accepted stands for Yes, Rejected for No, Esc or the
    // close box.
    int m_answer = QDialog::Rejected;
    std::function<void()> m_whileShowing; // runs while the window "is showing"

    // Every worker ended and every queued result handled.
    static void settle()
    {
        // The wait runs the event loop, so results may be handled inside it. One that is still
        // queued when the last worker ends is handled by the two calls below.
        if (!QTest::qWaitFor([] { return runningUpdateChecks() == 0; }, 15000))
            qWarning("update checks still running");
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

    void recordingPrompts()
    {
        UpdatePrompts prompts;
        prompts.showMessage = [this](const QString& caption, const QString& text, QMessageBox::Icon icon) {
            m_messages.append({caption, text, icon});
        };
        // Stands in for the modal loop and returns at once. The heading is read before the window
        // shows, and the window is truly visible while m_whileShowing runs, so code that asks for
        // its visibility sees an open offer.
        prompts.showModal = [this](NewVersionDialog& window) {
            m_headings.append(headingOf(window));
            window.show();
            // Calling an empty std::function throws, and init() leaves it empty for tests that do
            // not need it.
            if (m_whileShowing)
                m_whileShowing();
            window.hide();
            return m_answer;
        };
        prompts.openUrl = [this](const QUrl& url) { m_opened.append(url); };
        setUpdatePrompts(prompts);
    }

    void compareMessages(const QList<Message>& expected)
    {
        // The sizes come first because a failed QCOMPARE leaves this function, which keeps the
        // indexes below within m_messages.
        QCOMPARE(m_messages.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(m_messages[i].caption, expected[i].caption);
            QCOMPARE(m_messages[i].text, expected[i].text);
            QCOMPARE(m_messages[i].icon, expected[i].icon);
        }
    }

private slots:
    void initTestCase()
    {
        clearProxyEnvironment();
        initNetwork();
        // Just the host, certificate and port are replaced. The path and product page stay the
        // program's own, which the tests of the opened address rely on.
        m_settings = defaultUpdateSettings();
        m_settings.host = "127.0.0.1";
        m_settings.network.trustedCertificates = testCaCertificate();
        m_settings.network.tlsPort = m_tls.port();
        m_mainWindow.setGeometry(20, 40, 500, 360); // inside the offscreen screen, off its centre
        m_mainWindow.show();
        // The main window must really be on screen, since the new-version window is centred over
        // it only while it is visible.
        QVERIFY(QTest::qWaitForWindowExposed(&m_mainWindow));
        setUpdateWindows(&m_mainWindow, &m_window);
    }

    void init()
    {
        // Some tests install their own prompts, so the recording ones are put back before each
        // test.
        recordingPrompts();
        m_messages.clear();
        m_headings.clear();
        m_opened.clear();
        m_answer = QDialog::Rejected;
        m_whileShowing = nullptr;
        // noWindowNoOffer() takes the new-version window away, and this gives it back to the tests
        // that follow.
        setUpdateWindows(&m_mainWindow, &m_window);
    }

    // Handles results that are still on their way while this test's prompts are installed, so they
    // are not counted in the next test.
    void cleanup() { settle(); }

    void messageBoxes_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::newRow("failed") << kFailed.caption << kFailed.text << int(QMessageBox::Warning);
        QTest::newRow("up to date") << kUpToDate.caption << kUpToDate.text << int(QMessageBox::Information);
    }

    void messageBoxes()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(int, icon);
        // The box is built but never shown, so nothing waits for a click. It has no parent, as
        // compared below, which leaves the unique_ptr as its owner.
        const std::unique_ptr<QMessageBox> box = makeUpdateMessageBox(caption, text, QMessageBox::Icon(icon));
        QCOMPARE(box->windowTitle(), caption);
        QCOMPARE(box->text(), text);
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box->parentWidget(), nullptr);
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // showMessages matters for Failed and UpToDate only: true gives one message, false gives
    // silence. A new version is offered in both cases and brings no message.
    void resultHandling_data()
    {
        QTest::addColumn<UpdateCheckOutcome>("outcome");
        QTest::addColumn<bool>("showMessages");
        QTest::addColumn<QString>("caption"); // empty: no message
        QTest::addColumn<bool>("offered");

        QTest::newRow("failed, menu") << UpdateCheckOutcome::Failed << true << kFailed.caption << false;
        QTest::newRow("failed, automatic") << UpdateCheckOutcome::Failed << false << QString() << false;
        QTest::newRow("up to date, menu") << UpdateCheckOutcome::UpToDate << true << kUpToDate.caption << false;
        QTest::newRow("up to date, automatic") << UpdateCheckOutcome::UpToDate << false << QString() << false;
        QTest::newRow("new version, menu") << UpdateCheckOutcome::NewVersion << true << QString() << true;
        QTest::newRow("new version, automatic") << UpdateCheckOutcome::NewVersion << false << QString() << true;
        // A number outside the outcomes above leads to neither a message nor a window, even with
        // messages switched on.
        QTest::newRow("unknown outcome") << static_cast<UpdateCheckOutcome>(4920) << true << QString() << false;
    }

    void resultHandling()
    {
        QFETCH(UpdateCheckOutcome, outcome);
        QFETCH(bool, showMessages);
        QFETCH(QString, caption);
        QFETCH(bool, offered);
        // The version text is passed for all outcomes, but it shows up only in the heading of an
        // offer, as "v" followed by the text.
        onUpdateCheckResult(outcome, QStringLiteral("2.0.0.0"), showMessages);
        if (caption.isEmpty())
            compareMessages({});
        else
            compareMessages({caption == kFailed.caption ? kFailed : kUpToDate});
        QCOMPARE(m_headings.size(), offered ? 1 : 0);
        if (offered)
            QCOMPARE(m_headings.first(), QStringLiteral("New Version Available: v2.0.0.0"));
        // init() has set the answer to Rejected, so an offer alone must not open the page.
        QVERIFY(m_opened.isEmpty());
    }

    void yesOpensTheProductPage_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("Yes") << int(QDialog::Accepted) << true;
        QTest::newRow("No, Esc or close box") << int(QDialog::Rejected) << false;
    }

    void yesOpensTheProductPage()
    {
        QFETCH(int, answer);
        QFETCH(bool, opened);
        m_answer = answer;
        // No settings are passed along here, so a Yes leads to the product page of the default
        // settings.
        onUpdateCheckResult(UpdateCheckOutcome::NewVersion, QStringLiteral("1.2.3.4"), false);
        QCOMPARE(m_opened.size(), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(m_opened.first(), QUrl(defaultUpdateSettings().productPageUrl));
            QCOMPARE(m_opened.first().scheme(), QStringLiteral("https"));
            QCOMPARE(m_opened.first().path(), QStringLiteral("/products/quillon/"));
        }
    }

    void anOpenerThatFailsIsIgnored()
    {
        UpdatePrompts prompts;
        // Answers Yes without showing anything, so the call goes straight on to the opener that
        // throws. An exception leaving onUpdateCheckResult() would end this test before its last
        // line.
        prompts.showModal = [](NewVersionDialog&) { return int(QDialog::Accepted); };
        prompts.openUrl = [](const QUrl&) { throw std::runtime_error("no browser"); };
        setUpdatePrompts(prompts);
        onUpdateCheckResult(UpdateCheckOutcome::NewVersion, QStringLiteral("1.2.3.4"), true);
        // Nothing escaped, and the window is ready for the next offer.
        QVERIFY(!m_window.isVisible());
    }

    // The real modal window, answered by the test: heading, place, answer.
    void modalWindowCentredOverTheMainWindow()
    {
        // showModal stays unset, so the real modal window runs; only the opening of the page is
        // recorded.
        UpdatePrompts prompts;
        prompts.openUrl = [this](const QUrl& url) { m_opened.append(url); };
        setUpdatePrompts(prompts);
        QString heading;
        QPoint windowCentre;
        // onUpdateCheckResult() blocks until the window closes, so the click has to be queued
        // beforehand. The timer fires inside the modal loop, and the wait for exposure makes sure
        // that the window has its final place before it is measured.
        QTimer::singleShot(0, &m_window, [&] {
            if (!QTest::qWaitForWindowExposed(&m_window))
                return;
            heading = headingOf(m_window);
            windowCentre = m_window.frameGeometry().center();
            QTest::mouseClick(m_window.findChild<QPushButton*>(QStringLiteral("downloadButton")), Qt::LeftButton);
        });
        // Closes the window after 5 s if the click never came, so a failure does not hang the run.
        // The value -1 is neither Accepted nor Rejected.
        QTimer::singleShot(5000, &m_window, [this] { m_window.done(-1); });
        onUpdateCheckResult(UpdateCheckOutcome::NewVersion, QStringLiteral("1.0.0.7"), false);
        QCOMPARE(heading, QStringLiteral("New Version Available: v1.0.0.7"));
        // The centre of a rectangle is rounded to whole pixels, so up to 2 pixels of difference in
        // x and y together are accepted.
        QVERIFY2((windowCentre - m_mainWindow.frameGeometry().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(windowCentre.x()).arg(windowCentre.y())));
        QCOMPARE(m_opened.size(), 1);
    }

    void keptOnTheScreen()
    {
        QWidget owner;
        // The middle of this owner is near 850,650. Where the screen ends close to that point, a
        // window merely centred there would stick out, so centreOver() has to move it back inside.
        owner.setGeometry(600, 450, 500, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        NewVersionDialog window;
        centreOver(window, &owner);
        const QRect screen = owner.screen()->availableGeometry();
        QVERIFY(screen.contains(QRect(window.pos(), window.frameGeometry().size())));
        // Without a visible owner: the middle of the screen.
        owner.hide();
        centreOver(window, &owner);
        QVERIFY((QRect(window.pos(), window.frameGeometry().size()).center() - screen.center()).manhattanLength() <= 2);
    }

    void resultDroppedWhileTheWindowIsShowing()
    {
        UpdatePrompts prompts;
        prompts.openUrl = [this](const QUrl& url) { m_opened.append(url); };
        setUpdatePrompts(prompts);
        QString headingAfterSecond;
        bool secondReturned = false;
        // Runs inside the modal loop of the first offer, which is started further down. The second
        // call is thus nested in the first, on the same thread.
        QTimer::singleShot(0, &m_window, [&] {
            if (!QTest::qWaitForWindowExposed(&m_window))
                return;
            // A second offer while the first is on screen comes back at once.
            onUpdateCheckResult(UpdateCheckOutcome::NewVersion, QStringLiteral("3.0.0.0"), true);
            secondReturned = true;
            headingAfterSecond = headingOf(m_window);
            QTest::mouseClick(m_window.findChild<QPushButton*>(QStringLiteral("dismissButton")), Qt::LeftButton);
        });
        QTimer::singleShot(5000, &m_window, [this] { m_window.done(-1); });
        onUpdateCheckResult(UpdateCheckOutcome::NewVersion, QStringLiteral("2.0.0.0"), true);
        // Set after the nested call returned, so it shows both that the timer's code ran and that
        // the second offer did not wait for an answer.
        QVERIFY(secondReturned);
        QCOMPARE(headingAfterSecond, QStringLiteral("New Version Available: v2.0.0.0"));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!m_window.isVisible());
    }

    void noWindowNoOffer()
    {
        // The main window stays, only the new-version window is missing. The result is then
        // dropped without a message, although messages are asked for.
        setUpdateWindows(&m_mainWindow, nullptr);
        onUpdateCheckResult(UpdateCheckOutcome::NewVersion, QStringLiteral("2.0.0.0"), true);
        QVERIFY(m_headings.isEmpty());
        compareMessages({});
    }

    void updateCheckTimerFiresOnceAndChecksOnlyWhenAsked()
    {
        m_tls.route(kUpdatePath, TestHttpServer::page("2.0.0.0"));
        const qsizetype before = m_tls.requests().size();
        QTimer timer;
        timer.setInterval(1000);
        timer.start();
        // The timer repeats by default, so the function itself has to stop it. It does so even
        // when no check is wanted, and in that case no worker starts and no request goes out.
        runAutomaticUpdateCheck(timer, false, m_settings);
        QVERIFY(!timer.isActive());
        QCOMPARE(runningUpdateChecks(), 0);
        settle();
        QCOMPARE(m_tls.requests().size(), before);
        QVERIFY(m_headings.isEmpty());
        compareMessages({});

        // The same timer again, now with the check wanted: it is stopped as before, and exactly
        // one request reaches the server.
        timer.start();
        runAutomaticUpdateCheck(timer, true, m_settings);
        QVERIFY(!timer.isActive());
        settle();
        QCOMPARE(m_tls.requests().size(), before + 1);
        QCOMPARE(m_headings, QStringList{QStringLiteral("New Version Available: v2.0.0.0")});
    }

    // Each check asks where its own settings say, and its Yes opens their product page.
    void startersUseTheGivenSettings()
    {
        m_tls.route("/elsewhere", TestHttpServer::page("2.0.0.0"));
        // A copy, so the shared settings keep their path and page for the tests that follow.
        UpdateSettings settings = m_settings;
        settings.path = "/elsewhere";
        settings.productPageUrl = QStringLiteral("https://127.0.0.1/elsewhere/");
        m_answer = QDialog::Accepted;
        runMenuUpdateCheck(settings);
        settle();
        QCOMPARE(m_tls.targets().last(), QByteArray("/elsewhere"));
        QCOMPARE(m_headings, QStringList{QStringLiteral("New Version Available: v2.0.0.0")});
        // The address comes from the settings given to this check and not from the defaults, so
        // they must stay with the check until its result is handled.
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://127.0.0.1/elsewhere/"))});
    }

    // Runs the whole way from the server's body to what the user sees. An invalid or equal version
    // leads to a message for the menu check and to silence for the automatic one, while a
    // differing version opens the window in both.
    void serverDocuments_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<QString>("caption"); // empty: no message
        QTest::addColumn<QString>("heading"); // empty: no window

        QTest::newRow("own version, menu") << QByteArray("1.0.0.0\r\n") << true << kUpToDate.caption << QString();
        QTest::newRow("own version, automatic") << QByteArray("1.0.0.0\r\n") << false << QString() << QString();
        QTest::newRow("two dots, menu") << QByteArray("1.0.0") << true << kFailed.caption << QString();
        QTest::newRow("two dots, automatic") << QByteArray("1.0.0") << false << QString() << QString();
        QTest::newRow("four dots, menu") << QByteArray("1.0.0.0.0") << true << kFailed.caption << QString();
        QTest::newRow("higher, menu") << QByteArray("1.1.0.0") << true << QString()
                                      << QStringLiteral("New Version Available: v1.1.0.0");
        QTest::newRow("lower, automatic")
            << QByteArray(" 0.1.0.0 ") << false << QString() << QStringLiteral("New Version Available: v0.1.0.0");
        // One dot plus two make the three that are required. The last line feed is trimmed, and
        // the inner one reaches the heading unchanged.
        QTest::newRow("several lines, automatic")
            << QByteArray("1.0\n0.0.2\n") << false << QString() << QStringLiteral("New Version Available: v1.0\n0.0.2");
    }

    void serverDocuments()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, fromMenu);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        m_tls.route(kUpdatePath, TestHttpServer::page(body));
        if (fromMenu) {
            runMenuUpdateCheck(m_settings);
        } else {
            // The timer is gone before settle() runs, so the check must not need it once it has
            // been started.
            QTimer timer;
            timer.start(1000);
            runAutomaticUpdateCheck(timer, true, m_settings);
        }
        settle();
        if (caption.isEmpty())
            compareMessages({});
        else
            compareMessages({caption == kFailed.caption ? kFailed : kUpToDate});
        QCOMPARE(m_headings, heading.isEmpty() ? QStringList() : QStringList{heading});
    }

    void noServer_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("menu") << true;
        QTest::newRow("automatic") << false;
    }

    void noServer()
    {
        QFETCH(bool, fromMenu);
        UpdateSettings refused = m_settings;
        refused.network.tlsPort = refusingPort();
        // The flag says directly whether messages are wanted, where other tests go through the
        // menu or the automatic starter.
        startUpdateCheckWithMessages(refused, fromMenu);
        settle();
        compareMessages(fromMenu ? QList<Message>{kFailed} : QList<Message>{});
    }

    // Overlapping checks: each result comes once, with its own choice.
    void automaticAndMenuOverlap_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("messages");
        // Both checks get the same answer, so two results arrive. The automatic one stays silent,
        // which leaves one message.
        QTest::newRow("up to date: the menu check's message only") << QByteArray("1.0.0.0") << 1;
        QTest::newRow("failed: the menu check's message only") << QByteArray("1.0") << 1;
    }

    void automaticAndMenuOverlap()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, messages);
        m_tls.route(kUpdatePath, TestHttpServer::page(body));
        QTimer timer;
        timer.start(1000);
        runAutomaticUpdateCheck(timer, true, m_settings);
        runMenuUpdateCheck(m_settings);
        settle();
        QCOMPARE(m_messages.size(), messages);
        QVERIFY(m_headings.isEmpty());
    }

    void twoMenuClicksTwoAnswers()
    {
        m_tls.route(kUpdatePath, TestHttpServer::page("1.0.0.0"));
        runMenuUpdateCheck(m_settings);
        runMenuUpdateCheck(m_settings);
        settle();
        // Two clicks are not merged into one check: each brings its own message.
        compareMessages({kUpToDate, kUpToDate});
    }

    void overlappingNewVersionsOfferedOnce()
    {
        m_tls.route(kUpdatePath, TestHttpServer::page("4.0.0.0"));
        // The window stays "on screen" until every other result has been handled.
        m_whileShowing = [] { settle(); };
        QTimer timer;
        timer.start(1000);
        runAutomaticUpdateCheck(timer, true, m_settings);
        runMenuUpdateCheck(m_settings);
        runMenuUpdateCheck(m_settings);
        settle();
        QCOMPARE(m_headings, QStringList{QStringLiteral("New Version Available: v4.0.0.0")});
        compareMessages({});
    }

    // Last: a close is never taken back.
    void nothingShownOnceClosing()
    {
        const StopToken window;
        // The token is handed over before the close is requested, so the handler has to notice a
        // change made later. Qt Test runs the slots in the order of their declaration, which is
        // why this one stands at the end.
        setUpdateWindows(nullptr, nullptr, window);
        window.requestClose();
        onUpdateCheckResult(UpdateCheckOutcome::Failed, QString(), true);
        onUpdateCheckResult(UpdateCheckOutcome::NewVersion, QStringLiteral("2.0.0.0"), true);
        compareMessages({});
        QVERIFY(m_headings.isEmpty());
    }
};

// With widgets in use this creates a QApplication, and does so before the test object, whose
// members include a QWidget and a dialog.
QTEST_MAIN(TestUpdateResult)
#include "tst_UpdateResult.moc"
