// Centring by the outer frame: the rule as a table of frames and geometries
// (the frames as a window manager reports them), and the main window and
// the About window placed again once their frame becomes known, as on X11,
// where the window manager frames a window only when it maps it.

#include "app/FrameCentring.h"
#include "app/dialogs/AboutDialog.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <optional>

namespace {

// Title bar 20 and borders 1, bottom border 5: the main window's frame as
// openbox reports it.
const QMargins kTitledFrame(1, 20, 1, 5);

} // namespace

class TestFrameCentring : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_ui;

    // The window system stands in: a window's frame is known from its first
    // exposure on, and is kTitledFrame.
    static void framedWhenExposed()
    {
        setFrameSource([](const QWidget& window) {
            const QWindow* handle = window.windowHandle();
            return handle && handle->isExposed() ? kTitledFrame : QMargins();
        });
    }

private slots:
    void init() { m_ui = std::make_unique<WindowFixture>(); }

    void cleanup()
    {
        setFrameSource(nullptr);
        m_ui.reset();
    }

    void rule_data()
    {
        QTest::addColumn<QRect>("reference");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<bool>("keepInside");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QPoint>("clientTopLeft");

        const QRect screen(0, 0, 1280, 1024);
        QTest::newRow("no frame") << screen << screen << false << QSize(833, 625) << QMargins() << QPoint(223, 199);
        // The frame 835 x 650 at 222,187: the client 20 lower than without a frame, less half the frame's height.
        QTest::newRow("title bar and borders")
            << screen << screen << false << QSize(833, 625) << kTitledFrame << QPoint(223, 207);
        QTest::newRow("even frame") << screen << screen << false << QSize(833, 625) << QMargins(2, 2, 2, 2)
                                    << QPoint(223, 199);
        QTest::newRow("work area below a top panel") << QRect(0, 30, 1280, 994) << QRect(0, 30, 1280, 994) << false
                                                     << QSize(833, 625) << kTitledFrame << QPoint(223, 222);
        // The About window (frame 466 x 319) over the main window's frame at 99,40.
        QTest::newRow("over an owner's frame") << QRect(99, 40, 835, 650) << screen << true << QSize(464, 298)
                                               << QMargins(1, 20, 1, 1) << QPoint(284, 225);
        QTest::newRow("owner partly off the top-left corner")
            << QRect(-320, -260, 500, 380) << QRect(0, 0, 800, 800) << true << QSize(464, 298) << QMargins(2, 2, 2, 2)
            << QPoint(2, 2);
        QTest::newRow("owner near the lower right: kept inside")
            << QRect(600, 450, 500, 400) << QRect(0, 0, 800, 800) << true << QSize(425, 191) << QMargins(1, 20, 1, 1)
            << QPoint(374, 564);
        QTest::newRow("frame bigger than the bounds: left and top edges")
            << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << false << QSize(900, 700) << kTitledFrame
            << QPoint(1, 20);
        QTest::newRow("bigger and kept inside: still the left and top edges")
            << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << true << QSize(900, 700) << kTitledFrame
            << QPoint(1, 20);
    }

    void rule()
    {
        QFETCH(QRect, reference);
        QFETCH(QRect, bounds);
        QFETCH(bool, keepInside);
        QFETCH(QSize, client);
        QFETCH(QMargins, frame);
        QFETCH(QPoint, clientTopLeft);
        QCOMPARE(centredClientTopLeft(FramePlacement{reference, bounds, keepInside}, client, frame), clientTopLeft);
    }

    // Placed when shown, with no frame known yet; placed again, by its
    // frame, once the window manager has framed it.
    void mainWindowPlacedAgainWhenFramed()
    {
        framedWhenExposed();
        m_ui->folder().setSettings(settingsWith("\"Form1_X\"=dword:000001f4\r\n\"Form1_Y\"=dword:0000012c\r\n"));
        MainWindow& form = m_ui->make();
        const QRect area = form.screen()->availableGeometry();
        const FramePlacement inWorkArea{area, area, false};
        form.showAtStart();
        QCOMPARE(form.geometry().topLeft(), centredClientTopLeft(inWorkArea, QSize(500, 300), QMargins()));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.geometry().topLeft(), centredClientTopLeft(inWorkArea, QSize(500, 300), kTitledFrame));
        QCOMPARE(form.size(), QSize(500, 300));
    }

    // The About window's first showing over a main window that was moved.
    void aboutWindowPlacedAgainWhenFramed()
    {
        MainWindow& form = m_ui->make();
        auto* about = new AboutDialog(&form);
        form.setGeometry(30, 20, 600, 450);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        framedWhenExposed();
        const QRect screen = form.screen()->availableGeometry();
        std::optional<QPoint> framedAt;
        QTimer::singleShot(0, about, [&]() {
            if (!QTest::qWaitForWindowExposed(about))
                return;
            const QPoint expected =
                centredClientTopLeft(FramePlacement{form.frameGeometry(), screen, true}, about->size(), kTitledFrame);
            if (QTest::qWaitFor([&]() { return about->geometry().topLeft() == expected; }, 2000))
                framedAt = about->geometry().topLeft();
            QTest::keyClick(about, Qt::Key_Escape);
        });
        QTimer::singleShot(5000, about, [about]() {
            if (about->isVisible())
                about->done(-1);
        });
        findControl<QAction>(form, nullptr, "aboutAction")->trigger();
        QVERIFY2(framedAt.has_value(), "the About window was not centred by its frame");
        QVERIFY(!about->isVisible());
        QVERIFY(form.isVisible());
    }
};

QUILLON_GUI_TEST_MAIN(TestFrameCentring)
#include "tst_FrameCentring.moc"
