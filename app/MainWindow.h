#pragma once
// The main window: the six tabs with their controls, the menu and the header;
// the start-up sequence that fills the controls from the settings and the
// command line; the close that saves the window's size; and the handlers of
// the Scan File and Scan Text tabs. The runs see the tabs through the views
// in RunViews.h.

#include "core/FolderScanOptions.h"
#include "runs/StopToken.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class AnchorPanel;
class ResultPanelAdapter;
class ScanTabAdapter;
class UrlTabAdapter;
class WordListAdapter;
class PageControl;
class PictureBox;
class ResultBox;
class SpinEdit;
class QAction;
class QCheckBox;
class QFileDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // arguments: the program's command-line arguments without the program's name.
    explicit MainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Places the window as it opens: centred in the screen's work area but
    // never left of or above it, with its restored size or maximized.
    void ShowAtStart();

    // Handlers, by control and event.
    void FormCreate();
    void FormCloseQuery(bool& canClose);
    void FormClose();
    void FormKeyPress(QKeyEvent* event);
    void Exit1Click();
    void SaveWindowPlacement();
    void LoadWindowPlacement();

    void Button1Click();
    void Button2Click();
    void Button26Click();
    void Button6Click();
    void Button27Click();

    // MainWindowScans.cpp: the Scan Folders and Scan URLs tabs and the result panels.
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button8Click();
    void Button25Click();
    void Button28Click();
    void TabSheet1Show();
    void TabSheet3Show();
    void TabSheet2Show();
    void TabSheet4Show();
    // Chooses a folder; false when the user cancels.
    bool BrowseForFolder(const QString& title, QString& folder);

    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void CheckBox8Click();
    void SpinEdit1Change();
    void Memo6Change();
    void Button24Click();
    void Timer3Timer();

    void OpenChangelog1Click();
    void OpenEula1Click();
    void Homepage1Click();
    void CheckforUpdates1Click();
    void About1Click();
    void Image1Click();
    void Image2Click();
    void Image3Click();

    // MainWindowDesktop.cpp: the hook that takes drops of files and folders, and
    // the SendTo entry (made when check is true, removed when false).
    void AppMessageHandler(QObject* target, QEvent* message, bool& handled);
    void CheckBoxShortcut(bool check);

    // The export dialog of the four result panels; the chosen path, or empty text on cancel.
    QString AskExportFileName();
    // The Scan Folders run's snapshot of the folder tab's and the Settings tab's options.
    FolderScanOptions TakeFolderScanOptions() const;

    // Header
    AnchorPanel* Panel1 = nullptr;
    PictureBox* Image4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label8 = nullptr;
    AnchorPanel* Panel5 = nullptr;
    PictureBox* Image3 = nullptr;
    PictureBox* Image2 = nullptr;
    PictureBox* Image1 = nullptr;

    PageControl* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // page 0, Scan File
    QWidget* TabSheet3 = nullptr; // page 1, Scan Folders
    QWidget* TabSheet2 = nullptr; // page 2, Scan Text
    QWidget* TabSheet4 = nullptr; // page 3, Scan URLs
    QWidget* TabSheet5 = nullptr; // page 4, Settings
    QWidget* TabSheet6 = nullptr; // page 5, Filters

    // Scan File
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button26 = nullptr;
    QProgressBar* ProgressBar3 = nullptr;
    ResultBox* Memo1 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;

    // Scan Folders
    QLabel* Label3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    ResultBox* Memo2 = nullptr;
    QPushButton* Button15 = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button13 = nullptr;
    QPushButton* Button14 = nullptr;

    // Scan Text
    QLabel* Label5 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    QProgressBar* ProgressBar4 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button27 = nullptr;
    ResultBox* Memo3 = nullptr;
    QPushButton* Button19 = nullptr;
    QPushButton* Button16 = nullptr;
    QPushButton* Button17 = nullptr;
    QPushButton* Button18 = nullptr;

    // Scan URLs
    QLabel* Label6 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button25 = nullptr;
    QPushButton* Button28 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    ResultBox* Memo5 = nullptr;
    QPushButton* Button23 = nullptr;
    QPushButton* Button20 = nullptr;
    QPushButton* Button21 = nullptr;
    QPushButton* Button22 = nullptr;

    // Settings
    QLabel* Label10 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Label9 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    SpinEdit* SpinEdit1 = nullptr;
    QLabel* LabelMBs = nullptr;

    // Filters
    PageControl* PageControl2 = nullptr;
    QWidget* TabSheet7 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QPushButton* Button24 = nullptr;
    QPlainTextEdit* Memo6 = nullptr;

    // Menu
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Menu1 = nullptr;
    QAction* OpenChangelog1 = nullptr;
    QAction* OpenEula1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Homepage1 = nullptr;
    QAction* CheckforUpdates1 = nullptr;
    QAction* About1 = nullptr;

    QTimer* Timer3 = nullptr;
    // One save dialog for the four panels' exports; it offers the name chosen last.
    QFileDialog* SaveDialog1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // MainWindowLayout.cpp
    void CreateControls();
    void CreateHeader(QWidget* parent);
    void CreateMenu();
    QWidget* CreateScanFilePage();
    QWidget* CreateScanFoldersPage();
    QWidget* CreateScanTextPage();
    QWidget* CreateScanUrlsPage();
    QWidget* CreateSettingsPage();
    QWidget* CreateFiltersPage();

    // MainWindowScans.cpp
    void ConnectScanHandlers();
    void CreateRunViews();
    void PageShown(int index);

    // MainWindowDesktop.cpp
    void InstallAppMessageHandler();

    // MainWindow.cpp
    void ConnectHandlers();
    void ReadOptions();
    void ApplyCommandLine();
    QSize UsableSize(QSize size) const;
    // Runs a handler from an event: its errors go to the general error
    // report, or, while the program changes a control itself (start-up),
    // back to the code that made the change.
    void Handle(const std::function<void()>& handler);
    // Makes a change whose handler runs at once, and passes its error on.
    void ChangeFromProgram(const std::function<void()>& change);

    QStringList m_arguments;
    // Every run's Stop and the close, as the runs see them.
    StopToken m_stop = ProcessStopToken();
    std::unique_ptr<ResultPanelAdapter> m_fileResults;
    std::unique_ptr<ResultPanelAdapter> m_folderResults;
    std::unique_ptr<ResultPanelAdapter> m_textResults;
    std::unique_ptr<ResultPanelAdapter> m_urlResults;
    std::unique_ptr<ScanTabAdapter> m_fileView;
    std::unique_ptr<ScanTabAdapter> m_folderView;
    std::unique_ptr<ScanTabAdapter> m_textView;
    std::unique_ptr<UrlTabAdapter> m_urlView;
    std::unique_ptr<WordListAdapter> m_wordList;
    bool m_programChange = false;
    std::exception_ptr m_handlerError;
    bool m_maximizeAtStart = false;
    // Handlers running now, nested ones included (runs process events).
    int m_handlersUnderWay = 0;
    // The window closed while a handler ran: quit when the outermost returns.
    bool m_quitWhenHandled = false;
};

// The special folder that CreateShortcut knows: the user's SendTo folder.
constexpr int CSIDL_SENDTO = 9;
// Writes a shortcut to the running executable into that special folder.
void CreateShortcut(int folder);
