#pragma once
// The main window: the menu, the header and the tabs; the start-up sequence
// that fills the tabs from the settings and the command line; the close that
// saves the window's size; Esc; drops of files and folders. Each tab owns its
// controls and its handlers (app/tabs); the window runs every handler the
// same way (errors to the general report, a close waits for the handler).

#include "app/tabs/TabContext.h"
#include "net/UpdateCheck.h"

#include <QMainWindow>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class PinnedPanel;
class FiltersTab;
class FixedHeightTabWidget;
class ImageLabel;
class QAction;
class QFileDialog;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class ScanFileTab;
class ScanFoldersTab;
class ScanTextTab;
class ScanUrlsTab;
class SettingsTab;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // arguments: the program's command-line arguments without the program's name.
    explicit MainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Every run's Stop and the window's close, for what else ends with the window.
    const StopToken& stopToken() const { return m_stop; }
    // The filter of the runs started from now on, in place of the Filters
    // tab's words (null: the words again); for a test that holds a run at a
    // chosen address or counts what it tests.
    void setRunFilter(std::shared_ptr<const AddressFilter> filter) { m_runFilter = std::move(filter); }
    // The network settings of the runs started from now on, and the settings
    // of the update checks started from now on; for tests whose servers run
    // on 127.0.0.1. The program keeps the standard ones.
    void setNetworkSettings(const NetworkSettings& network) { m_network = network; }
    void setUpdateSettings(const UpdateSettings& settings) { m_updateSettings = settings; }

    // Places the window as it opens: centred in the screen's work area but
    // never left of or above it, with its restored size or maximized.
    void showAtStart();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class AppMessageHook;

    // MainWindowLayout.cpp
    void createControls();
    void createHeader(QWidget* parent);
    void createMenu();

    // MainWindow.cpp
    void connectHandlers();
    void startUp();
    void readOptions();
    void applyCommandLine();
    void loadWindowPlacement();
    void saveWindowPlacement();
    QSize usableSize(QSize size) const;
    void onPageShown(int index);
    void checkForUpdatesSoon();
    void checkForUpdates();
    void onClosed();
    void onKeyPressed(QKeyEvent* event);
    // Enter on a focused button, F10: true when the key was used.
    bool pressFocusedButton(QObject* watched, const QKeyEvent& key);
    bool openMenuFromKey(const QKeyEvent& key);
    void focusFirstControl();
    void exit();
    // Runs a handler from an event: its errors go to the general error
    // report, or, while the program changes a control itself (start-up),
    // back to the code that made the change.
    void handle(const std::function<void()>& handler);
    // A tab's run started, or finished with its finishing steps.
    void onRunUnderWay(bool underWay);
    // After a close: ends the message loop once no handler and no run is under way.
    void quitWhenIdle();
    // Makes a change whose handler runs at once, and passes its error on.
    void changeFromProgram(const std::function<void()>& change);

    // MainWindowDesktop.cpp: the hook that takes drops of files and folders,
    // the SendTo entry (made when on, removed when off), documents, web
    // pages and the About window.
    void installDropHook();
    void onDragOrDrop(QObject* target, QEvent* event, bool& handled);
    void applySendTo(bool on);
    void openChangelog();
    void openEula();
    void openHomepage();
    void openTwitter();
    void openFacebook();
    void showAbout();

    // Header
    PinnedPanel* m_header = nullptr;
    ImageLabel* m_banner = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_taglineLabel = nullptr;
    PinnedPanel* m_linksPanel = nullptr;
    ImageLabel* m_homepageLink = nullptr;
    ImageLabel* m_facebookLink = nullptr;
    ImageLabel* m_twitterLink = nullptr;

    // Menu
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_openChangelogAction = nullptr;
    QAction* m_openEulaAction = nullptr;
    QAction* m_exitAction = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_homepageAction = nullptr;
    QAction* m_checkForUpdatesAction = nullptr;
    QAction* m_aboutAction = nullptr;

    FixedHeightTabWidget* m_tabs = nullptr;
    SettingsTab* m_settingsTab = nullptr;
    ScanFileTab* m_scanFileTab = nullptr;
    ScanFoldersTab* m_scanFoldersTab = nullptr;
    ScanTextTab* m_scanTextTab = nullptr;
    ScanUrlsTab* m_scanUrlsTab = nullptr;
    FiltersTab* m_filtersTab = nullptr;

    // One tick a second after start-up: the update check.
    QTimer* m_updateCheckTimer = nullptr;
    // One save dialog for the four panels' exports; it offers the name chosen last.
    QFileDialog* m_exportDialog = nullptr;

    QStringList m_arguments;
    // Every run's Stop and the window's close.
    StopToken m_stop;
    std::shared_ptr<const AddressFilter> m_runFilter;
    NetworkSettings m_network; // the standard ports and the system's store
    UpdateSettings m_updateSettings = defaultUpdateSettings();
    bool m_programChange = false;
    std::exception_ptr m_handlerError;
    bool m_maximizeAtStart = false;
    // Handlers running now, nested ones included (a modal dialog's loop).
    int m_handlersUnderWay = 0;
    // Runs whose work or finishing steps are still to come.
    int m_runsUnderWay = 0;
    // The window closed: quit once the handlers and runs under way are done.
    bool m_quitWhenHandled = false;
};
