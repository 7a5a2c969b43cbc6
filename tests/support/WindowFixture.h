#pragma once
// The window tests' shared set-up: the run flags cleared, the program's files
// in a fresh folder, every message box answered and recorded, and the main
// window made and shown as a person would see it. Tests reach the window's
// controls by their tab and role (findControl), never through the window's
// members, so how the window is built inside may change freely.
//
//     std::unique_ptr<WindowFixture> m_ui;            // a member of the test
//     void init() { m_ui = std::make_unique<WindowFixture>(); QVERIFY(m_ui->show()); }
//     void cleanup() { m_ui.reset(); }
//     ... QTest::mouseClick(m_ui->Find<QPushButton>("scanFoldersTab", "stopButton"), Qt::LeftButton);

#include "app/MainWindow.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/WindowHelpers.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <memory>

// The control with object name role inside the tab with object name tab (for
// the menu, the header, the timer and the export dialog: tab nullptr, the
// window itself). A missing control stops the test with a message naming it:
// a test that acted on nothing would prove nothing.
template <class T>
T* findControl(const QWidget& window, const char* tab, const char* role)
{
    const QObject* scope = &window;
    if (tab) {
        scope = window.findChild<QWidget*>(QLatin1String(tab));
        if (!scope)
            qFatal("FindControl: the window has no tab \"%s\"", tab);
    }
    T* control = scope->findChild<T*>(QLatin1String(role));
    if (!control)
        qFatal("FindControl: no %s named \"%s\" in %s", T::staticMetaObject.className(), role,
               tab ? tab : "the window");
    return control;
}

// A tab's page by its object name ("scanFoldersTab").
inline QWidget* findTab(const QWidget& window, const char* tab)
{
    return findControl<QWidget>(window, nullptr, tab);
}

// Brings the tab forward, as a click on its caption does.
inline void showTab(const QWidget& window, const char* tab)
{
    findControl<QTabWidget>(window, nullptr, "tabs")->setCurrentWidget(findTab(window, tab));
}

class WindowFixture
{
public:
    WindowFixture() = default;
    ~WindowFixture() { m_window.reset(); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    ProgramFolder& folder() { return *m_folder; }
    MessageRecorder& messages() { return *m_messages; }
    // From now on message boxes are shown for real (messages() may not be used).
    void useRealMessageBoxes() { m_messages.reset(); }

    // A fresh program folder with nothing stored, for a window made after it.
    void newFolder()
    {
        m_folder.reset();
        m_folder = std::make_unique<ProgramFolder>();
    }

    // The window, made as start-up makes it with the program's arguments (the
    // settings in Folder() are read now), not shown yet; replaces an earlier one.
    MainWindow& make(const QStringList& arguments = {})
    {
        m_window.reset();
        m_window = std::make_unique<MainWindow>(arguments);
        return *m_window;
    }

    // Makes the window and shows it; true once the window system shows it.
    [[nodiscard]] bool show(const QStringList& arguments = {})
    {
        make(arguments);
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }

    // Lets the window go without closing it (no close event, nothing saved),
    // so that the next one starts afresh.
    void discard() { m_window.reset(); }

    MainWindow& window() { return *m_window; }

    // The window's control by tab and role (see findControl).
    template <class T>
    T* find(const char* tab, const char* role) const
    {
        return findControl<T>(*m_window, tab, role);
    }

    // Brings the tab with object name tab forward.
    void showTab(const char* tab) const { ::showTab(*m_window, tab); }

    // Runs the event loop until the tab's run has ended: its Scan enabled
    // and its Stop disabled, as the finishing steps leave them (at once when
    // no run started). False after timeoutMs.
    [[nodiscard]] bool waitForRunEnd(const char* tab, int timeoutMs = 60000) const
    {
        const QPushButton* scan = find<QPushButton>(tab, "scanButton");
        const QPushButton* stop = find<QPushButton>(tab, "stopButton");
        return QTest::qWaitFor([scan, stop] { return scan->isEnabled() && !stop->isEnabled(); }, timeoutMs);
    }

private:
    std::unique_ptr<ProgramFolder> m_folder = std::make_unique<ProgramFolder>();
    std::unique_ptr<MessageRecorder> m_messages = std::make_unique<MessageRecorder>();
    std::unique_ptr<MainWindow> m_window;
};
