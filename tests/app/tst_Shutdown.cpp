// Closing the main window: the close box, "Exit" and Esc anywhere in the
// window all set AppClosing and save the window's size and maximized state.

#include "tests/support/GuiTestSupport.h"
#include "app/widgets/PageControl.h"
#include "app/widgets/ResultBox.h"
#include "app/widgets/SpinEdit.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

#include <memory>

namespace {

QByteArray Dword(int value)
{
    return QByteArray::number(uint(value), 16).rightJustified(8, '0');
}

QByteArray PlacementLines(int width, int height, bool maximized)
{
    return "\"Form1_X\"=dword:" + Dword(width) + "\r\n\"Form1_Y\"=dword:" + Dword(height) +
           "\r\n\"Form1_Max\"=dword:" + Dword(maximized ? 1 : 0) + "\r\n";
}

enum class Way { CloseBox, ExitMenu, EscInMemo4, EscInMemo6, EscInEdit1, EscInSpinEdit, EscInResultBox };

} // namespace

Q_DECLARE_METATYPE(Way)

class TestShutdown : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;

private slots:
    void init()
    {
        AppClosing = false;
        StopScan = false;
        m_folder = std::make_unique<ProgramFolder>();
        m_messages = std::make_unique<MessageRecorder>();
    }

    void cleanup()
    {
        m_messages.reset();
        m_folder.reset();
    }

    void everyWayOfClosingSavesThePlacement_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("close box") << Way::CloseBox;
        QTest::newRow("Exit menu item") << Way::ExitMenu;
        QTest::newRow("Esc in the Scan Text box") << Way::EscInMemo4;
        QTest::newRow("Esc in the Filters word box") << Way::EscInMemo6;
        QTest::newRow("Esc in the path box") << Way::EscInEdit1;
        QTest::newRow("Esc in the MB field") << Way::EscInSpinEdit;
        QTest::newRow("Esc in a result box") << Way::EscInResultBox;
    }

    void everyWayOfClosingSavesThePlacement()
    {
        QFETCH(Way, way);
        MainWindow form({});
        form.resize(640, 480);
        form.ShowAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const auto escIn = [&form](int page, QWidget* widget) {
            form.PageControl1->setCurrentIndex(page);
            if (page == 5)
                form.PageControl2->setCurrentIndex(0);
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_Escape);
        };
        switch (way) {
        case Way::CloseBox:
            form.close();
            break;
        case Way::ExitMenu:
            form.Exit1->trigger();
            break;
        case Way::EscInMemo4:
            escIn(2, form.Memo4);
            break;
        case Way::EscInMemo6:
            escIn(5, form.Memo6);
            break;
        case Way::EscInEdit1:
            escIn(0, form.Edit1);
            break;
        case Way::EscInSpinEdit:
            escIn(4, form.SpinEdit1);
            break;
        case Way::EscInResultBox:
            escIn(0, form.Memo1);
            break;
        }
        QVERIFY(!form.isVisible());
        QVERIFY(AppClosing);
        QCOMPARE(m_folder->Settings(), SettingsWith(PlacementLines(640, 480, false)));
        QVERIFY(m_messages->Messages().isEmpty());
    }

    void maximizedCloseSavesTheMaximizedSize()
    {
        MainWindow form({});
        form.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(form.isMaximized());
        const QSize size = form.size();
        form.close();
        QCOMPARE(m_folder->Settings(), SettingsWith(PlacementLines(size.width(), size.height(), true)));

        // The next start opens maximized again.
        MainWindow next({});
        next.ShowAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QTRY_VERIFY(next.isMaximized());
        next.close();
    }

    void savedSizeOpensTheNextWindow()
    {
        {
            MainWindow form({});
            form.resize(700, 520);
            form.close();
        }
        MainWindow next({});
        QCOMPARE(next.size(), QSize(700, 520));
    }

    void escInAnotherWindowLeavesTheMainWindowOpen()
    {
        MainWindow form({});
        form.ShowAtStart();
        QDialog dialog(&form);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QVERIFY(!AppClosing);
        QVERIFY(!m_folder->Settings().contains("Form1_X"));
        form.close();
    }

    void sizeThatCannotBeSavedIsReportedAndTheWindowStillCloses()
    {
        MainWindow form({});
        form.ShowAtStart();
        const QByteArray before = m_folder->Settings();
        {
            FileSizeLimit limit(std::max<rlim_t>(before.size(), 1)); // the key fits, one more line does not
            form.close();
        }
        QVERIFY(!form.isVisible());
        QVERIFY(AppClosing);
        QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Failed to set data for 'Form1_X'")});
        QCOMPARE(m_messages->Messages().first().icon, MessageIcon::Error);
        QCOMPARE(m_folder->Settings(), before);
    }
};

QUILLON_GUI_TEST_MAIN(TestShutdown)
#include "tst_Shutdown.moc"
