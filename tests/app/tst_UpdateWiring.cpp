// The update check as the window starts it, against a server on 127.0.0.1:
// the update check timer's one tick with "Notify me if there is a new version available" on
// and off, and the menu item "Check for Updates" with its two messages.

#include "app/UpdateCheckUi.h"
#include "net/InitNetwork.h"
#include "net/UpdateCheck.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <optional>

namespace {

struct Prompt
{
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

QByteArray notifyOption(bool on)
{
    return settingsWith(QByteArray("\"NotifyMeOnNewVersions\"=dword:0000000") + (on ? '1' : '0') + "\r\n");
}

} // namespace

class TestUpdateWiring : public QObject
{
    Q_OBJECT

private:
    TestHttpServer m_server{TestHttpServer::Mode::Tls};
    std::unique_ptr<WindowFixture> m_ui;
    UpdateSettings m_settings; // the program's, pointed at m_server

    // The controls the tests use, by tab and role.
    QAction* checkForUpdatesAction() const { return m_ui->find<QAction>(nullptr, "checkForUpdatesAction"); }
    QTabWidget* tabWidget() const { return m_ui->find<QTabWidget>(nullptr, "tabs"); }
    QTimer* updateCheckTimer() const { return m_ui->find<QTimer>(nullptr, "updateCheckTimer"); }

    QList<Prompt> m_prompts;

    qsizetype versionRequests() const { return m_server.targets().count(QByteArray(kUpdatePath)); }

    // Every check ended and its result handled.
    static bool settled()
    {
        if (!QTest::qWaitFor([] { return runningUpdateChecks() == 0; }, 5000))
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return true;
    }

    // The window with its update checks pointed at m_server, or at a port
    // where nothing listens.
    void start(bool notifyOn, bool serverUp = true)
    {
        m_ui->folder().setSettings(notifyOption(notifyOn));
        UpdateSettings settings = m_settings;
        if (!serverUp)
            settings.network.tlsPort = refusingPort();
        m_ui->make().setUpdateSettings(settings);
        m_ui->window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_ui->window()));
        QCOMPARE(m_ui->find<QCheckBox>("settingsTab", "updateCheckBox")->isChecked(), notifyOn);
    }

private slots:
    void initTestCase()
    {
        clearProxyEnvironment();
        initNetwork();
        m_settings = defaultUpdateSettings();
        m_settings.host = "127.0.0.1";
        m_settings.network.trustedCertificates = testCaCertificate();
        m_settings.network.tlsPort = m_server.port();
        // The server holds the running program's own version.
        m_server.route(kUpdatePath, TestHttpServer::page("1.0.0.0\r\n"));
    }

    void init()
    {
        m_prompts.clear();
        UpdatePrompts prompts;
        prompts.showMessage = [this](const QString& caption, const QString& text, QMessageBox::Icon icon) {
            m_prompts.append({caption, text, icon});
        };
        setUpdatePrompts(prompts);
        m_ui = std::make_unique<WindowFixture>();
    }

    void cleanup()
    {
        QVERIFY(settled());
        m_ui->discard();
        setUpdatePrompts({});
        m_ui.reset();
    }

    // One tick a second after start, which stops the timer; the silent
    // automatic check only with the option on.
    void updateCheckTimerTicksOnce_data()
    {
        QTest::addColumn<bool>("notifyOn");
        QTest::newRow("option on: one silent check") << true;
        QTest::newRow("option off: no check") << false;
    }

    void updateCheckTimerTicksOnce()
    {
        QFETCH(bool, notifyOn);
        const qsizetype before = versionRequests();
        start(notifyOn);
        QVERIFY(updateCheckTimer()->isActive());
        QCOMPARE(updateCheckTimer()->interval(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!updateCheckTimer()->isActive(), 3000);
        if (notifyOn) {
            QTRY_COMPARE_WITH_TIMEOUT(versionRequests(), before + 1, 3000);
        } else {
            QCOMPARE(runningUpdateChecks(), 0);
            QTest::qWait(200);
            QCOMPARE(versionRequests(), before);
        }
        QVERIFY(settled());
        QVERIFY(m_prompts.isEmpty());
        QVERIFY(m_ui->messages().messages().isEmpty());
    }

    void menuCheckReportsItsResult_data()
    {
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::newRow("own version on the server")
            << true << QStringLiteral("No Update Available")
            << QStringLiteral("You are Already Running the Latest Version!") << int(QMessageBox::Information);
        QTest::newRow("nothing listens") << false << QStringLiteral("Connection Failed")
                                         << QStringLiteral("Failed to Retrieve Update Info from Server!")
                                         << int(QMessageBox::Warning);
    }

    void menuCheckReportsItsResult()
    {
        QFETCH(bool, serverUp);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(int, icon);
        start(false, serverUp); // no automatic check besides
        const qsizetype before = versionRequests();
        checkForUpdatesAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_prompts.size(), 1, 5000);
        QVERIFY(settled());
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().caption, caption);
        QCOMPARE(m_prompts.first().text, text);
        QCOMPARE(int(m_prompts.first().icon), icon);
        QCOMPARE(versionRequests(), before + (serverUp ? 1 : 0));
        QVERIFY(m_ui->messages().messages().isEmpty());
    }

    // The real box of a menu check has no owner and blocks nothing: while it
    // is on screen a click on a tab of the main window changes the page, and
    // the box stays there, on top.
    void resultBoxLeavesTheMainWindowUsable_data()
    {
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<QString>("caption");
        QTest::newRow("No Update Available") << true << QStringLiteral("No Update Available");
        QTest::newRow("Connection Failed") << false << QStringLiteral("Connection Failed");
    }

    void resultBoxLeavesTheMainWindowUsable()
    {
        QFETCH(bool, serverUp);
        QFETCH(QString, caption);
        start(false, serverUp);
        setUpdatePrompts({});
        QCOMPARE(tabWidget()->currentIndex(), 0);

        struct Seen
        {
            QString caption;
            bool modal = true;
            bool owned = true;
            bool onTop = false;
            int pageAfterClick = -1;
            bool boxStillShown = false;
        };
        std::optional<Seen> seen;
        bool answered = false;
        QPointer<QMessageBox> candidate;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&]() {
            QMessageBox* shown = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                    shown = box;
            if (!shown || shown != candidate) {
                candidate = shown;
                return;
            }
            poll.stop();
            Seen s;
            s.caption = shown->windowTitle();
            s.modal = shown->isModal() || QApplication::activeModalWidget() != nullptr;
            s.owned = shown->parentWidget() != nullptr;
            s.onTop = shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // A click on the "  Scan Text  " tab, through the window system
            // side, where a modal box would hold it back.
            QTabBar* tabs = tabWidget()->tabBar();
            const QPoint at = tabs->mapTo(&m_ui->window(), tabs->tabRect(2).center());
            QTest::mouseClick(m_ui->window().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            QCoreApplication::processEvents();
            s.pageAfterClick = tabWidget()->currentIndex();
            s.boxStillShown = shown->isVisible();
            seen = s;
            const QPointer<QMessageBox> box = shown;
            QTest::mouseClick(shown->button(QMessageBox::Ok), Qt::LeftButton);
            answered = !box || !box->isVisible();
        });
        poll.start();
        checkForUpdatesAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QVERIFY(seen.has_value());
        QCOMPARE(seen->caption, caption);
        QCOMPARE(seen->pageAfterClick, 2);
        QVERIFY(seen->boxStillShown);
        QVERIFY(seen->onTop);
        QVERIFY(!seen->owned);
        QVERIFY(!seen->modal);
    }
};

QUILLON_GUI_TEST_MAIN(TestUpdateWiring)
#include "tst_UpdateWiring.moc"
