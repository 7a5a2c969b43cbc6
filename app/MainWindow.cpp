#include "app/MainWindow.h"

#include "app/ErrorReport.h"
#include "app/FrameCentring.h"
#include "app/MessageBoxes.h"
#include "app/UpdateCheckUi.h"
#include "app/tabs/FiltersTab.h"
#include "app/tabs/ScanFileTab.h"
#include "app/tabs/ScanFoldersTab.h"
#include "app/tabs/ScanTextTab.h"
#include "app/tabs/ScanUrlsTab.h"
#include "app/tabs/SettingsTab.h"
#include "app/widgets/FixedHeightTabWidget.h"
#include "app/widgets/ImageLabel.h"
#include "core/input/PathTests.h"
#include "runs/WordListController.h"
#include "settings/Options.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// The window never gets smaller than this, whatever size was stored.
constexpr QSize kSmallestWindow(160, 120);

} // namespace

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent)
    , m_arguments(arguments)
{
    createControls();
    setMinimumSize(kSmallestWindow);
    connectHandlers();
    setMessageOwner(this);
    // This window's close ends the program (closeEvent), and only once the
    // handler in hand has returned: hiding the last window must not end it
    // earlier, under a run that is still to show its finish message.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // An error ends the start-up sequence at its step; the window opens all the same.
    runGuarded([this]() { startUp(); });
    focusFirstControl();
}

void MainWindow::focusFirstControl()
{
    // The path box of the page in front, so typing goes somewhere from the start.
    if (m_tabs->currentWidget() == m_scanFoldersTab)
        m_scanFoldersTab->focusPathBox();
    else
        m_scanFileTab->focusPathBox();
}

MainWindow::~MainWindow()
{
    setMessageOwner(nullptr);
}

void MainWindow::handle(const std::function<void()>& handler)
{
    ++m_handlersUnderWay;
    try {
        handler();
    } catch (...) {
        if (m_programChange && !m_handlerError)
            m_handlerError = std::current_exception();
        else if (!m_programChange)
            reportCurrentException();
    }
    // A close that came while a handler ran (a modal dialog's loop) ends the
    // message loop only now.
    --m_handlersUnderWay;
    quitWhenIdle();
}

void MainWindow::onRunUnderWay(bool underWay)
{
    m_runsUnderWay += underWay ? 1 : -1;
    quitWhenIdle();
}

void MainWindow::quitWhenIdle()
{
    if (m_quitWhenHandled && m_handlersUnderWay == 0 && m_runsUnderWay == 0)
        QCoreApplication::quit();
}

void MainWindow::changeFromProgram(const std::function<void()>& change)
{
    m_programChange = true;
    m_handlerError = nullptr;
    try {
        change();
    } catch (...) {
        m_programChange = false;
        throw;
    }
    m_programChange = false;
    if (std::exception_ptr error = std::exchange(m_handlerError, nullptr))
        std::rethrow_exception(error);
}

void MainWindow::connectHandlers()
{
    const auto on = [this](auto* sender, auto signal, void (MainWindow::*handler)()) {
        connect(sender, signal, this, [this, handler]() { handle([this, handler]() { (this->*handler)(); }); });
    };
    on(m_updateCheckTimer, &QTimer::timeout, &MainWindow::checkForUpdatesSoon);
    on(m_openChangelogAction, &QAction::triggered, &MainWindow::openChangelog);
    on(m_openEulaAction, &QAction::triggered, &MainWindow::openEula);
    on(m_exitAction, &QAction::triggered, &MainWindow::exit);
    on(m_homepageAction, &QAction::triggered, &MainWindow::openHomepage);
    on(m_checkForUpdatesAction, &QAction::triggered, &MainWindow::checkForUpdates);
    on(m_aboutAction, &QAction::triggered, &MainWindow::showAbout);
    on(m_twitterLink, &ImageLabel::clicked, &MainWindow::openTwitter);
    on(m_facebookLink, &ImageLabel::clicked, &MainWindow::openFacebook);
    on(m_homepageLink, &ImageLabel::clicked, &MainWindow::openHomepage);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { handle([&]() { onPageShown(index); }); });
    m_settingsTab->setSendToEffect([this](bool on) { applySendTo(on); });
}

// ---- Start-up ----

void MainWindow::startUp()
{
    // 1. Key preview: every key press passes the window first (the Esc rule).
    qApp->installEventFilter(this);
    // 2. The word list is empty from the Filters tab's making on, before anything can read it.
    // 3. Letting drops from less privileged programs through: nothing to do on this platform.
    // 4. Drop registration and the application-wide message hook.
    installDropHook();
    // 5. The options into their controls; a change runs the control's handler.
    readOptions();
    // 6. The first pages.
    m_tabs->setCurrentIndex(0);
    m_filtersTab->showFirstPage();
    // 7, 8. Exclude.db into ExcludeList and, normalised, into the word box (whose change handler runs).
    m_filtersTab->loadWords();
    // 9. The first command-line argument.
    applyCommandLine();
    // 10. The stored window size.
    loadWindowPlacement();
    // 11. One tick a second from now.
    m_updateCheckTimer->start();
}

void MainWindow::readOptions()
{
    const BoolOption* const options[] = {
        &kRecursiveOption,     &kSendToOption,  &kFilterOption,     &kUpdateCheckOption,
        &kFinishMessageOption, &kSkipBigOption, &kSkipSystemOption, &kSkipHiddenOption,
    };
    for (const BoolOption* option : options) {
        const bool checked = readOption(*option);
        changeFromProgram([&]() {
            // The filter's switch is on the Filters tab, the rest on the Settings tab.
            if (!m_settingsTab->setStoredOption(*option, checked))
                m_filtersTab->setFilterOn(checked);
        });
    }
    const int megabytes = readOption(kSizeLimitOption);
    changeFromProgram([&]() { m_settingsTab->setSizeLimit(megabytes); });
}

void MainWindow::applyCommandLine()
{
    if (m_arguments.isEmpty())
        return;
    // Only the first argument counts; it is taken as it stands.
    const QString& argument = m_arguments.first();
    if (isExistingFile(argument)) {
        m_tabs->setCurrentIndex(0);
        m_scanFileTab->setPath(argument);
    } else if (isExistingDirectory(argument)) {
        m_tabs->setCurrentIndex(1);
        m_scanFoldersTab->setPath(argument);
    }
}

void MainWindow::loadWindowPlacement()
{
    m_maximizeAtStart = readOption(kWindowMaximizedOption);
    if (m_maximizeAtStart) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    // The width is applied before the height is read.
    resize(usableSize(QSize(readOption(kWindowWidthValue, width()), height())));
    resize(usableSize(QSize(width(), readOption(kWindowHeightValue, height()))));
}

QSize MainWindow::usableSize(QSize size) const
{
    // Within what the screen can show and above the smallest window, so a
    // stored size of 0, below 0 or beyond the screen still opens usable.
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    return size.expandedTo(minimumSize());
}

void MainWindow::showAtStart()
{
    if (m_maximizeAtStart) {
        showMaximized();
        return;
    }
    // The outer frame centred in the work area, never left of or above it.
    placeCentred(*this, [this]() {
        const QScreen* screen = this->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        return FramePlacement{area, area, false};
    });
    show();
}

// ---- Tabs ----

void MainWindow::onPageShown(int index)
{
    // The scan tabs refresh their result panels; Settings and Filters have nothing to refresh.
    switch (index) {
    case 0:
        m_scanFileTab->onShown();
        break;
    case 1:
        m_scanFoldersTab->onShown();
        break;
    case 2:
        m_scanTextTab->onShown();
        break;
    case 3:
        m_scanUrlsTab->onShown();
        break;
    default:
        break;
    }
}

// ---- The update check ----

void MainWindow::checkForUpdatesSoon()
{
    runAutomaticUpdateCheck(*m_updateCheckTimer, m_settingsTab->updateCheckWanted(), m_updateSettings);
}

void MainWindow::checkForUpdates()
{
    runMenuUpdateCheck(m_updateSettings);
}

// ---- Shutdown ----

void MainWindow::exit()
{
    close();
}

void MainWindow::onClosed()
{
    saveWindowPlacement();
    m_stop.requestClose();
}

void MainWindow::saveWindowPlacement()
{
    writeOption(kWindowWidthValue, width());
    writeOption(kWindowHeightValue, height());
    writeOption(kWindowMaximizedOption, isMaximized());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window always closes; runs under way see the close at their next check.
    m_stop.requestClose();
    // A size that cannot be saved is reported, and the window closes all the same.
    handle([this]() { onClosed(); });
    event->accept();
    // The message loop ends once the message in hand has been handled and
    // every run under way has finished: each lists what its work handed over,
    // and shows its finish message, in a loop of its own that an earlier quit
    // would end at once. Their workers see the close by themselves.
    m_quitWhenHandled = true;
    m_scanFileTab->finishRunNow();
    m_scanFoldersTab->finishRunNow();
    m_scanTextTab->finishRunNow();
    m_scanUrlsTab->finishRunNow();
    quitWhenIdle();
}

void MainWindow::onKeyPressed(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            handle([this, key]() { onKeyPressed(key); });
            return true;
        }
        if (pressFocusedButton(watched, *key) || openMenuFromKey(*key))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::pressFocusedButton(QObject* watched, const QKeyEvent& key)
{
    // Enter presses the focused button, as Space does (a desktop's habit;
    // the toolkit leaves Enter to a dialog's default button). A held key
    // presses it once. Any other control keeps Enter to itself.
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (!enter || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled())
        return false;
    if (!key.isAutoRepeat())
        button->click();
    return true;
}

bool MainWindow::openMenuFromKey(const QKeyEvent& key)
{
    // F10 opens the menu at its first entry.
    if (key.key() != Qt::Key_F10 || key.modifiers() != Qt::NoModifier)
        return false;
    m_menuBar->setActiveAction(m_fileMenu->menuAction());
    return true;
}
