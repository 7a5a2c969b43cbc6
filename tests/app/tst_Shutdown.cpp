// Closing the main window: the close box, "Exit" and Esc anywhere in the
// window all close the window for good and save the window's size and maximized state.

#include "app/widgets/FreeTypingSpinBox.h"
#include "app/widgets/ResultBox.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

#include <memory>

namespace {

// The cast to uint makes a negative number print as its 32-bit pattern instead of with a minus
// sign: 640 gives 00000280 and -5 gives fffffffb.
QByteArray dword(int value)
{
    return QByteArray::number(uint(value), 16).rightJustified(8, '0');
}

// Order, lower-case digits and CRLF ends all count, because the tests compare the whole settings
// file byte by byte. 640 by 480 gives 00000280 and 000001e0.
QByteArray placementLines(int width, int height, bool maximized)
{
    return "\"Form1_X\"=dword:" + dword(width) + "\r\n\"Form1_Y\"=dword:" + dword(height)
           + "\r\n\"Form1_Max\"=dword:" + dword(maximized ? 1 : 0) + "\r\n";
}

enum class Way { CloseBox, ExitMenu, EscInTextBox, EscInWordsBox, EscInPathBox, EscInSizeLimit, EscInResultBox };

} // namespace

// Lets addColumn and QFETCH carry a Way. The macro specialises a Qt template, so it stands at
// global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Way)

class TestShutdown : public QObject
{
    Q_OBJECT

private:
    // Qt Test runs init() and cleanup() around each test function and each data row, so no row
    // sees the settings or messages of another.
    std::unique_ptr<WindowFixture> m_ui;

private slots:
    void init() { m_ui = std::make_unique<WindowFixture>(); }

    void cleanup() { m_ui.reset(); }

    void everyWayOfClosingSavesThePlacement_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("close box") << Way::CloseBox;
        QTest::newRow("Exit menu item") << Way::ExitMenu;
        QTest::newRow("Esc in the Scan Text box") << Way::EscInTextBox;
        QTest::newRow("Esc in the Filters word box") << Way::EscInWordsBox;
        QTest::newRow("Esc in the path box") << Way::EscInPathBox;
        QTest::newRow("Esc in the MB field") << Way::EscInSizeLimit;
        QTest::newRow("Esc in a result box") << Way::EscInResultBox;
    }

    // Every row starts from fresh settings and must end in the same state, whichever way the
    // window was closed.
    void everyWayOfClosingSavesThePlacement()
    {
        QFETCH(Way, way);
        MainWindow& form = m_ui->make();
        form.resize(640, 480);
        form.showAtStart();
        // The check for a hidden window further down means something only if the window was really
        // on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A widget on a page at the back cannot take the focus, so its page comes to the front
        // first. Page 5, Filters, has tabs of its own, and the inner one is set too.
        const auto escIn = [&form](int page, QWidget* widget) {
            findControl<QTabWidget>(form, nullptr, "tabs")->setCurrentIndex(page);
            if (page == 5)
                findControl<QTabWidget>(form, "filtersTab", "filterPages")->setCurrentIndex(0);
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_Escape);
        };
        switch (way) {
        case Way::CloseBox:
            form.close();
            break;
        case Way::ExitMenu:
            findControl<QAction>(form, nullptr, "exitAction")->trigger();
            break;
        case Way::EscInTextBox:
            escIn(2, findControl<QPlainTextEdit>(form, "scanTextTab", "textBox"));
            break;
        case Way::EscInWordsBox:
            escIn(5, findControl<QPlainTextEdit>(form, "filtersTab", "wordsBox"));
            break;
        case Way::EscInPathBox:
            escIn(0, findControl<QLineEdit>(form, "scanFileTab", "pathEdit"));
            break;
        case Way::EscInSizeLimit:
            escIn(4, findControl<FreeTypingSpinBox>(form, "settingsTab", "sizeLimitEdit"));
            break;
        case Way::EscInResultBox:
            escIn(0, findControl<ResultBox>(form, "scanFileTab", "resultBox"));
            break;
        }
        QVERIFY(!form.isVisible());
        QVERIFY(m_ui->window().stopToken().closing());
        // The whole file is compared, so closing may add the three placement values and nothing
        // else.
        QCOMPARE(m_ui->folder().settings(), settingsWith(placementLines(640, 480, false)));
        QVERIFY(m_ui->messages().messages().isEmpty());
    }

    void maximizedCloseSavesTheMaximizedSize()
    {
        MainWindow& form = m_ui->make();
        form.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The window system may maximize with a delay, so the state is polled. The size is read
        // after that and before closing, because that is the size the file must hold.
        QTRY_VERIFY(form.isMaximized());
        const QSize size = form.size();
        form.close();
        QCOMPARE(m_ui->folder().settings(), settingsWith(placementLines(size.width(), size.height(), true)));

        // The next start opens maximized again.
        MainWindow& next = m_ui->make(); // the next start: the closed window goes first
        next.showAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QTRY_VERIFY(next.isMaximized());
        next.close();
    }

    void savedSizeOpensTheNextWindow()
    {
        {
            MainWindow& form = m_ui->make();
            form.resize(700, 520);
            // The window was never shown here; closing it must store its size all the same.
            form.close();
        }
        MainWindow& next = m_ui->make(); // the next start: the closed window goes first
        // The size is checked without showing the window, so it has to be applied by the time
        // make() returns.
        QCOMPARE(next.size(), QSize(700, 520));
    }

    void escInAnotherWindowLeavesTheMainWindowOpen()
    {
        MainWindow& form = m_ui->make();
        form.showAtStart();
        // The dialog is a child of the main window but a window of its own, and the key goes to
        // it.
        QDialog dialog(&form);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QVERIFY(!m_ui->window().stopToken().closing());
        QVERIFY(!m_ui->folder().settings().contains("Form1_X"));
        form.close();
    }

    void sizeThatCannotBeSavedIsReportedAndTheWindowStillCloses()
    {
        MainWindow& form = m_ui->make();
        form.showAtStart();
        const QByteArray before = m_ui->folder().settings();
        {
            // The limit lasts only for this block, so it affects the close and not the checks
            // after it.
            FileSizeLimit limit(std::max<rlim_t>(before.size(), 1)); // the key fits, one more line does not
            form.close();
        }
        QVERIFY(!form.isVisible());
        QVERIFY(m_ui->window().stopToken().closing());
        // A single message is expected: after Form1_X fails, no further errors follow for Form1_Y
        // or Form1_Max.
        QCOMPARE(m_ui->messages().texts(), QStringList{QStringLiteral("Failed to set data for 'Form1_X'")});
        QCOMPARE(m_ui->messages().messages().first().icon, MessageIcon::Error);
        QCOMPARE(m_ui->folder().settings(), before);
    }
};

QUILLON_GUI_TEST_MAIN(TestShutdown)
#include "tst_Shutdown.moc"
