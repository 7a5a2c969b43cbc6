// The About window: its design, its four links, Esc and the close box, and
// how the menu item "About" shows it: centred over the main window at every
// showing (also maximized or moved), kept on the screen, modal, and not
// again while it is showing.

#include "app/DesktopOpener.h"
#include "app/MainWindow.h"
#include "app/dialogs/AboutDialog.h"
#include "app/widgets/ImageLabel.h"
#include "app/widgets/LinkLabel.h"
#include "res/BuildSettings.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/WindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// What showAbout() saw while the window was up. The defaults stay if it was not exposed, so tests
// check shown before relying on the rest.
struct Showing
{
    bool shown = false;
    bool modal = false;
    QRect frame;
};

// A control of the About window, found by its role.
template <typename T>
T* byRole(AboutDialog& about, const char* name)
{
    // Searches the whole tree below the window by object name. The result is null if the name is
    // absent or the control has another type, so callers check it before use.
    return about.findChild<T*>(QLatin1String(name));
}

} // namespace

// Every test gets a new main window with a hidden About window as its child, and a recorder in
// place of the desktop opener. Tests of the showing itself go through showAbout(), which triggers
// the menu item and, from a timer running inside the modal loop, notes the state and closes the
// window. Tests of the links show the window directly, without a modal loop, and compare the
// recorded addresses.
class TestAboutWindow : public QObject
{
    Q_OBJECT

private:
    // The Help menu's About item.
    QAction* aboutAction() const { return findControl<QAction>(*m_mainWindow, nullptr, "aboutAction"); }

    // Declared in the order of creation, so that the main window also goes first when the members
    // are destroyed.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<MainWindow> m_mainWindow;
    // Owned by the main window as its child; it dangles once that is gone, so cleanup() clears it.
    AboutDialog* m_about = nullptr;
    // The addresses handed to the opener, in order.
    QList<QUrl> m_opened;

    // Chooses "About" and, once the window is on screen, notes where it is
    // and runs answer, which must close it. A window left open ends after
    // five seconds, so a missed answer fails instead of hanging the test.
    Showing showAbout(const std::function<void(AboutDialog&)>& answer)
    {
        // Filled by the timer through a reference. This holds because trigger() below does not
        // return while the modal window is open.
        Showing showing;
        // Queued before the trigger, since nothing after trigger() runs until the window has
        // closed. With the window as context, the timer is dropped if the window is deleted.
        QTimer::singleShot(0, m_about, [&]() {
            if (!QTest::qWaitForWindowExposed(m_about))
                return;
            showing.shown = m_about->isVisible();
            showing.modal = QApplication::activeModalWidget() == m_about;
            // The frame is read before answer runs, because answer closes the window.
            showing.frame = m_about->frameGeometry();
            answer(*m_about);
        });
        // Can fire after showAbout() has returned, so it captures this and not the local result.
        // Deleting the window in cleanup() cancels it, so it does not meet a cleared m_about.
        QTimer::singleShot(5000, m_about, [this]() {
            if (m_about->isVisible())
                m_about->done(-1);
        });
        aboutAction()->trigger();
        return showing;
    }

    // The usual answer for showAbout(), also called directly from within another answer.
    static void pressEsc(AboutDialog& about) { QTest::keyClick(&about, Qt::Key_Escape); }

    // Works out the position from the two frames and the screen's usable area. A failed check
    // returns from this helper alone, so the calling test still runs on to its next line.
    void checkCentredOverTheMainWindow(const Showing& showing)
    {
        QVERIFY(showing.shown);
        const QRect area = m_mainWindow->screen()->availableGeometry();
        QPoint expected =
            m_mainWindow->frameGeometry().center() - QPoint(showing.frame.width() / 2, showing.frame.height() / 2);
        // The left and top edges win over centring. Leaving window frames out, a main window at
        // -320,-260 sized 500 x 380 has its centre at about -70,-70; less half of 464 x 298 that
        // gives -302,-219, which is raised to the corner of the area.
        expected.setX(qMax(expected.x(), area.left()));
        expected.setY(qMax(expected.y(), area.top()));
        // Halving odd sizes rounds, so a difference of two pixels in all, across and down
        // together, is accepted.
        QVERIFY2((showing.frame.topLeft() - expected).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("at %1,%2, expected %3,%4")
                                .arg(showing.frame.x())
                                .arg(showing.frame.y())
                                .arg(expected.x())
                                .arg(expected.y())));
    }

private slots:
    // Runs before every test function and every data row, so no window, file or recorded address
    // carries over.
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_messages = std::make_unique<MessageRecorder>();
        m_mainWindow = std::make_unique<MainWindow>(QStringList{});
        // Made as at start-up: after the main window, hidden.
        m_about = new AboutDialog(m_mainWindow.get());
        m_opened.clear();
        // Clicks on links are recorded here instead of starting a browser.
        setDesktopOpener([this](const QUrl& url) { m_opened.append(url); });
    }

    // Runs after a failed test too. The opener goes first because it captures this; the main
    // window then takes the About window with it, before the recorder and the folder are released.
    void cleanup()
    {
        setDesktopOpener(nullptr);
        m_mainWindow.reset();
        m_about = nullptr;
        m_messages.reset();
        m_folder.reset();
    }

    // Checks the window without showing it, so sizes and positions must be set when it is made,
    // not at its first showing.
    void design()
    {
        AboutDialog& about = *m_about;
        QVERIFY(!about.isVisible());
        QCOMPARE(about.objectName(), QStringLiteral("aboutDialog"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.size(), QSize(464, 298));
        // Minimum and maximum equal to the size mean that the window cannot be resized.
        QCOMPARE(about.minimumSize(), QSize(464, 298));
        QCOMPARE(about.maximumSize(), QSize(464, 298));
        const Qt::WindowFlags flags = about.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(about.font().pixelSize(), 11);
        // There is no OK button or other push button; Esc and the close box are the ways out that
        // the tests below use.
        QVERIFY(about.findChildren<QAbstractButton*>().isEmpty());

        // The white strip between two rules, with the logo.
        auto* const upperRule = byRole<QFrame>(about, "upperRule");
        auto* const logoStrip = byRole<QWidget>(about, "logoStrip");
        auto* const lowerRule = byRole<QFrame>(about, "lowerRule");
        auto* const logoImage = byRole<ImageLabel>(about, "logoImage");
        QVERIFY(upperRule && logoStrip && lowerRule && logoImage);
        // The three parts stack without a gap: the upper rule covers rows 0 to 1, the strip starts
        // at 2 and is 53 high, and the lower rule follows at 55.
        QCOMPARE(upperRule->geometry(), QRect(0, 0, 464, 2));
        QCOMPARE(logoStrip->geometry(), QRect(0, 2, 464, 53));
        QCOMPARE(lowerRule->geometry(), QRect(0, 55, 464, 2));
        QCOMPARE(logoStrip->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(logoImage->parentWidget(), logoStrip);
        // Relative to the strip, so the logo starts at row 18 of the window.
        QCOMPARE(logoImage->geometry(), QRect(42, 16, 154, 31));

        auto* const productLabel = byRole<QLabel>(about, "productLabel");
        auto* const versionLabel = byRole<QLabel>(about, "versionLabel");
        auto* const copyrightLabel = byRole<QLabel>(about, "copyrightLabel");
        QVERIFY(productLabel && versionLabel && copyrightLabel);
        QCOMPARE(productLabel->text(), QStringLiteral("Lumbrake Quillon"));
        QCOMPARE(productLabel->pos(), QPoint(42, 80));
        QCOMPARE(productLabel->font().pixelSize(), 13);
        QVERIFY(productLabel->font().bold());
        QCOMPARE(versionLabel->text(), QStringLiteral("Version 1.0.0.0 (24 September 2018)"));
        QCOMPARE(versionLabel->pos(), QPoint(42, 111));
        QVERIFY(versionLabel->font().bold());
        QCOMPARE(versionLabel->font().pixelSize(), 11);
        // The wording is left open; the label just may not be empty.
        QVERIFY(!copyrightLabel->text().isEmpty());

        auto* const homepageLink = byRole<LinkLabel>(about, "homepageLink");
        auto* const eulaLink = byRole<LinkLabel>(about, "eulaLink");
        QVERIFY(homepageLink && eulaLink);
        // The link shows the host alone, without scheme or path, whatever address the build
        // setting holds.
        QCOMPARE(homepageLink->text(), QUrl(QStringLiteral(QUILLON_HOMEPAGE_URL)).host());
        QCOMPARE(homepageLink->pos(), QPoint(42, 166));
        QCOMPARE(eulaLink->text(), QStringLiteral("End User License Agreement"));
        QCOMPARE(eulaLink->pos(), QPoint(42, 195));
        for (QLabel* link : {static_cast<QLabel*>(homepageLink), static_cast<QLabel*>(eulaLink)}) {
            QVERIFY(link->font().bold());
            QVERIFY(link->font().underline());
            QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 128));
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            // Each link shows its whole text.
            QVERIFY(link->width() >= link->sizeHint().width());
        }
        auto* const facebookIcon = byRole<ImageLabel>(about, "facebookIcon");
        auto* const twitterIcon = byRole<ImageLabel>(about, "twitterIcon");
        QVERIFY(facebookIcon && twitterIcon);
        QCOMPARE(facebookIcon->geometry(), QRect(42, 231, 36, 33));
        QCOMPARE(twitterIcon->geometry(), QRect(93, 231, 36, 33));
        QCOMPARE(facebookIcon->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(twitterIcon->cursor().shape(), Qt::PointingHandCursor);
    }

    // Each row names the control to click, whether the licence file exists and what must be
    // opened. The licence row carries a marker because its path depends on a folder that is made
    // anew for each row.
    void links_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("eulaPresent");
        QTest::addColumn<QString>("opened"); // "" for nothing, "<eula>" for the licence file

        const QUrl home(QStringLiteral(QUILLON_HOMEPAGE_URL));
        QString facebook = QStringLiteral(QUILLON_FACEBOOK_URL);
        // A loop, so several slashes at the end go as well, not just the last one.
        while (facebook.endsWith(QLatin1Char('/')))
            facebook.chop(1);
        QTest::newRow("web address: the home page over HTTP")
            << QStringLiteral("homepageLink") << false << QStringLiteral("http://%1/").arg(home.host());
        QTest::newRow("licence present") << QStringLiteral("eulaLink") << true << QStringLiteral("<eula>");
        // Nothing may be opened when the file is absent, and the test also demands that no message
        // appears.
        QTest::newRow("licence missing") << QStringLiteral("eulaLink") << false << QString();
        QTest::newRow("Twitter") << QStringLiteral("twitterIcon") << false << QStringLiteral(QUILLON_TWITTER_URL);
        QTest::newRow("Facebook without a trailing /") << QStringLiteral("facebookIcon") << false << facebook;
    }

    void links()
    {
        QFETCH(QString, control);
        QFETCH(bool, eulaPresent);
        QFETCH(QString, opened);
        // Written after both windows were made, so the file's presence has to be looked up later
        // than their construction.
        if (eulaPresent)
            m_folder->writeFile(QStringLiteral("Eula.txt"), "licence\n");
        // Shown without the menu item, hence without a modal loop, and the test can go on clicking
        // in a straight line.
        m_about->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_about));
        QWidget* widget = m_about->findChild<QWidget*>(control);
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3, 3));
        QList<QUrl> expected;
        if (opened == QStringLiteral("<eula>"))
            expected.append(QUrl::fromLocalFile(m_folder->path(QStringLiteral("Eula.txt"))));
        else if (!opened.isEmpty())
            expected.append(QUrl(opened));
        // Comparing whole lists also catches an address that was opened twice.
        QCOMPARE(m_opened, expected);
        QVERIFY(m_about->isVisible()); // a link leaves the window open
        QVERIFY(m_messages->messages().isEmpty());
    }

    // A press that ends away from the link opens nothing.
    void pressReleasedElsewhereOpensNothing()
    {
        m_about->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_about));
        auto* const homepageLink = byRole<LinkLabel>(*m_about, "homepageLink");
        QVERIFY(homepageLink);
        // Press and release are sent apart so that the release can lie outside the label. The
        // label still receives it and has to judge by the position.
        QTest::mousePress(homepageLink, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(homepageLink, Qt::LeftButton, {}, QPoint(-20, -20));
        QVERIFY(m_opened.isEmpty());
    }

    void escClosesOnlyTheAboutWindow()
    {
        m_mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow.get()));
        const Showing showing = showAbout(pressEsc);
        QVERIFY(showing.shown);
        QVERIFY(showing.modal);
        QVERIFY(!m_about->isVisible());
        QVERIFY(m_mainWindow->isVisible());
        // Esc must stay with the About window: the main window remains visible, and its stop token
        // must not report that it is closing.
        QVERIFY(!m_mainWindow->stopToken().closing());
    }

    void closeBoxClosesIt()
    {
        m_mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow.get()));
        const Showing showing = showAbout([](AboutDialog& about) {
            // What the window manager sends when the close box is clicked.
            QCloseEvent close;
            // Sent to the QWindow and not to the dialog, so the event takes the path through Qt
            // that a close request from the window system takes.
            QCoreApplication::sendEvent(about.windowHandle(), &close);
        });
        QVERIFY(showing.shown);
        QVERIFY(!m_about->isVisible());
        QVERIFY(m_mainWindow->isVisible());
    }

    void centredOverTheMainWindow_data()
    {
        QTest::addColumn<QRect>("mainWindow"); // empty: maximized
        // Leaving frames out, the centre is 329,244, which puts the About window at 97,95.
        QTest::newRow("moved") << QRect(30, 20, 600, 450);
        QTest::newRow("moved to the lower right") << QRect(300, 200, 480, 360);
        QTest::newRow("maximized") << QRect();
        // Centring would put it left of and above the screen's area.
        QTest::newRow("partly off the top-left corner") << QRect(-320, -260, 500, 380);
    }

    void centredOverTheMainWindow()
    {
        QFETCH(QRect, mainWindow);
        if (mainWindow.isEmpty()) {
            m_mainWindow->showMaximized();
            QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow.get()));
            // The window manager may maximize the window some time after it is exposed, so the
            // state is waited for; centring against the earlier frame would give a wrong
            // expectation.
            QTRY_VERIFY(m_mainWindow->isMaximized());
        } else {
            m_mainWindow->setGeometry(mainWindow);
            m_mainWindow->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow.get()));
        }
        const Showing showing = showAbout(pressEsc);
        checkCentredOverTheMainWindow(showing);
        // Checked once more without the two pixels of tolerance: the frame may not cross the left
        // or top edge at all.
        const QRect area = m_mainWindow->screen()->availableGeometry();
        QVERIFY(showing.frame.left() >= area.left());
        QVERIFY(showing.frame.top() >= area.top());
    }

    // The main window moved between two showings: centred anew.
    void centredAgainAtEveryShowing()
    {
        m_mainWindow->setGeometry(20, 30, 520, 400);
        m_mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow.get()));
        const Showing first = showAbout(pressEsc);
        checkCentredOverTheMainWindow(first);
        m_mainWindow->move(250, 160);
        // A move can take effect late, and the second showing must be measured against the new
        // place.
        QTRY_COMPARE(m_mainWindow->pos(), QPoint(250, 160));
        const Showing second = showAbout(pressEsc);
        checkCentredOverTheMainWindow(second);
        // Shows that the second position is not left over from the first. Without frames the
        // window should go from 47,80 to 277,210.
        QVERIFY(second.frame.topLeft() != first.frame.topLeft());
    }

    // "About" while the window is showing: nothing happens, no second showing.
    void notShownAgainWhileShowing()
    {
        m_mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow.get()));
        int shows = 0;
        auto* counter = new QObject(m_about);
        // Counts Show events of the About window from outside, so that a second showing is noticed
        // even if it leaves no other trace.
        struct ShowCounter : QObject
        {
            int* count;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Show)
                    ++*count;
                // False lets the event go on to the window, which must behave as it would without
                // the filter.
                return false;
            }
        };
        auto* filter = new ShowCounter;
        // Belongs to a child of the About window and is deleted along with it.
        filter->setParent(counter);
        filter->count = &shows;
        m_about->installEventFilter(filter);

        bool innerReturned = false;
        bool visibleAfterInner = false;
        const Showing showing = showAbout([&](AboutDialog& about) {
            // Runs inside the modal loop of the first showing. If it opened a nested loop, it
            // would not return until the window had closed, and the visibility noted next would be
            // false.
            aboutAction()->trigger();
            innerReturned = true;
            visibleAfterInner = about.isVisible();
            // Ends the first showing, which the inner trigger must have left open.
            pressEsc(about);
        });
        QVERIFY(showing.shown);
        QVERIFY(innerReturned);
        QVERIFY(visibleAfterInner);
        QCOMPARE(shows, 1);
        QVERIFY(!m_about->isVisible());
    }

    // Without an About window (never made), the menu item does nothing.
    void noAboutWindowNoShowing()
    {
        // Deleting a child takes it off its parent's list, so the main window will not delete it
        // again. The menu item must cope with the window being gone.
        delete m_about;
        m_about = nullptr;
        aboutAction()->trigger();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

QUILLON_GUI_TEST_MAIN(TestAboutWindow)
#include "tst_AboutWindow.moc"
