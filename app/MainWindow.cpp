#include "app/MainWindow.h"

#include "app/ErrorReport.h"
#include "runs/LocalScans.h"
#include "app/MessageBoxes.h"
#include "runs/FilterTab.h"
#include "app/FrameCentring.h"
#include "app/dialogs/OpenFileDialog.h"
#include "app/widgets/PageControl.h"
#include "core/PathTests.h"
#include "app/widgets/PictureBox.h"
#include "core/RunFlags.h"
#include "app/widgets/SpinEdit.h"
#include "app/UpdateCheckUi.h"
#include "settings/Options.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    CreateControls();
    setMinimumSize(kSmallestWindow);
    ConnectHandlers();
    SetMessageOwner(this);
    // This window's close ends the program (closeEvent), and only once the
    // handler in hand has returned: hiding the last window must not end it
    // earlier, under a run that is still to show its finish message.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // An error ends the start-up sequence at its step; the window opens all the same.
    RunGuarded([this]() { FormCreate(); });
}

MainWindow::~MainWindow()
{
    SetMessageOwner(nullptr);
}

void MainWindow::Handle(const std::function<void()>& handler)
{
    ++m_handlersUnderWay;
    try {
        handler();
    } catch (...) {
        if (m_programChange && !m_handlerError)
            m_handlerError = std::current_exception();
        else if (!m_programChange)
            ReportCurrentException();
    }
    // A close that came while a handler ran (a run pumps events) ends the
    // message loop only now, so the run could finish with its closing steps.
    if (--m_handlersUnderWay == 0 && m_quitWhenHandled)
        QCoreApplication::quit();
}

void MainWindow::ChangeFromProgram(const std::function<void()>& change)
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

void MainWindow::ConnectHandlers()
{
    const auto on = [this](auto* sender, auto signal, void (MainWindow::*handler)()) {
        connect(sender, signal, this, [this, handler]() { Handle([this, handler]() { (this->*handler)(); }); });
    };
    on(Button1, &QPushButton::clicked, &MainWindow::Button1Click);
    on(Button2, &QPushButton::clicked, &MainWindow::Button2Click);
    on(Button26, &QPushButton::clicked, &MainWindow::Button26Click);
    on(Button6, &QPushButton::clicked, &MainWindow::Button6Click);
    on(Button27, &QPushButton::clicked, &MainWindow::Button27Click);

    // A change of state, by the user or by the program, runs the handler.
    on(CheckBox1, &QCheckBox::toggled, &MainWindow::CheckBox1Click);
    on(CheckBox2, &QCheckBox::toggled, &MainWindow::CheckBox2Click);
    on(CheckBox3, &QCheckBox::toggled, &MainWindow::CheckBox3Click);
    on(Memo6, &QPlainTextEdit::textChanged, &MainWindow::Memo6Change);
    on(Button24, &QPushButton::clicked, &MainWindow::Button24Click);
    on(CheckBox4, &QCheckBox::toggled, &MainWindow::CheckBox4Click);
    on(CheckBox5, &QCheckBox::toggled, &MainWindow::CheckBox5Click);
    on(CheckBox6, &QCheckBox::toggled, &MainWindow::CheckBox6Click);
    on(CheckBox7, &QCheckBox::toggled, &MainWindow::CheckBox7Click);
    on(CheckBox8, &QCheckBox::toggled, &MainWindow::CheckBox8Click);
    on(SpinEdit1, &SpinEdit::changed, &MainWindow::SpinEdit1Change);
    on(Timer3, &QTimer::timeout, &MainWindow::Timer3Timer);

    on(OpenChangelog1, &QAction::triggered, &MainWindow::OpenChangelog1Click);
    on(OpenEula1, &QAction::triggered, &MainWindow::OpenEula1Click);
    on(Exit1, &QAction::triggered, &MainWindow::Exit1Click);
    on(Homepage1, &QAction::triggered, &MainWindow::Homepage1Click);
    on(CheckforUpdates1, &QAction::triggered, &MainWindow::CheckforUpdates1Click);
    on(About1, &QAction::triggered, &MainWindow::About1Click);
    on(Image1, &PictureBox::clicked, &MainWindow::Image1Click);
    on(Image2, &PictureBox::clicked, &MainWindow::Image2Click);
    on(Image3, &PictureBox::clicked, &MainWindow::Image3Click);
    ConnectScanHandlers();
}

// ---- Start-up ----

void MainWindow::FormCreate()
{
    // 1. Key preview: every key press passes the window first (the Esc rule).
    qApp->installEventFilter(this);
    // 2. ExcludeList made empty, before anything can read it.
    StartFilterWords();
    // 3. Letting drops from less privileged programs through: nothing to do on this platform.
    // 4. Drop registration and the application-wide message hook.
    InstallAppMessageHandler();
    // 5. The options into their controls; a change runs the control's handler.
    ReadOptions();
    // 6. The first pages.
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    // 7, 8. Exclude.db into ExcludeList and, normalised, into Memo6 (whose change handler runs).
    LoadFilterWords(*this);
    // 9. The first command-line argument.
    ApplyCommandLine();
    // 10. The stored window size.
    LoadWindowPlacement();
    // 11. One tick a second from now.
    Timer3->start();
}

void MainWindow::ReadOptions()
{
    const struct
    {
        QCheckBox* box;
        BoolOption option;
    } options[] = {
        {CheckBox1, kRecursiveOption},
        {CheckBox2, kSendToOption},
        {CheckBox3, kFilterOption},
        {CheckBox4, kUpdateCheckOption},
        {CheckBox5, kFinishMessageOption},
        {CheckBox6, kSkipBigOption},
        {CheckBox7, kSkipSystemOption},
        {CheckBox8, kSkipHiddenOption},
    };
    for (const auto& entry : options) {
        const bool checked = ReadOption(entry.option);
        ChangeFromProgram([&]() { entry.box->setChecked(checked); });
    }
    const int megabytes = ReadOption(kSizeLimitOption);
    ChangeFromProgram([&]() { SpinEdit1->SetValue(megabytes); });
}

void MainWindow::ApplyCommandLine()
{
    if (m_arguments.isEmpty())
        return;
    // Only the first argument counts; it is taken as it stands.
    const QString& argument = m_arguments.first();
    if (IsExistingFile(argument)) {
        PageControl1->setCurrentIndex(0);
        Edit1->setText(argument);
    } else if (IsExistingDirectory(argument)) {
        PageControl1->setCurrentIndex(1);
        Edit2->setText(argument);
    }
}

void MainWindow::LoadWindowPlacement()
{
    m_maximizeAtStart = ReadOption(kWindowMaximizedOption);
    if (m_maximizeAtStart) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    // The width is applied before the height is read.
    resize(UsableSize(QSize(ReadOption(kWindowWidthValue, width()), height())));
    resize(UsableSize(QSize(width(), ReadOption(kWindowHeightValue, height()))));
}

QSize MainWindow::UsableSize(QSize size) const
{
    // Within what the screen can show and above the smallest window, so a
    // stored size of 0, below 0 or beyond the screen still opens usable.
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    return size.expandedTo(minimumSize());
}

void MainWindow::ShowAtStart()
{
    if (m_maximizeAtStart) {
        showMaximized();
        return;
    }
    // The outer frame centred in the work area, never left of or above it.
    PlaceCentred(*this, [this]() {
        const QScreen* screen = this->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        return FramePlacement{area, area, false};
    });
    show();
}

void MainWindow::Timer3Timer()
{
    RunAutomaticUpdateCheck(*Timer3, CheckBox4->isChecked());
}

// ---- Options ----

void MainWindow::CheckBox1Click()
{
    WriteOption(kRecursiveOption, CheckBox1->isChecked());
}

void MainWindow::CheckBox2Click()
{
    WriteOption(kSendToOption, CheckBox2->isChecked());
    CheckBoxShortcut(CheckBox2->isChecked());
}

void MainWindow::CheckBox3Click()
{
    FilterSwitchChanged(*this, &RegWriteBool);
}

void MainWindow::Memo6Change()
{
    FilterWordsChanged(*this);
}

void MainWindow::Button24Click()
{
    AddFilterWord(*this);
}

void MainWindow::CheckBox4Click()
{
    WriteOption(kUpdateCheckOption, CheckBox4->isChecked());
}

void MainWindow::CheckBox5Click()
{
    WriteOption(kFinishMessageOption, CheckBox5->isChecked());
}

void MainWindow::CheckBox6Click()
{
    WriteOption(kSkipBigOption, CheckBox6->isChecked());
}

void MainWindow::CheckBox7Click()
{
    WriteOption(kSkipSystemOption, CheckBox7->isChecked());
}

void MainWindow::CheckBox8Click()
{
    WriteOption(kSkipHiddenOption, CheckBox8->isChecked());
}

void MainWindow::SpinEdit1Change()
{
    WriteOption(kSizeLimitOption, SpinEdit1->Value());
}

// ---- Scan File and Scan Text ----

void MainWindow::Button1Click()
{
    OpenFileDialog dialog(this, QStringLiteral("Select File to Scan"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    Edit1->setText(dialog.selectedFiles().first());
}

void MainWindow::Button2Click()
{
    RunScanFile(*this);
}

void MainWindow::Button26Click()
{
    RequestStop();
}

void MainWindow::Button6Click()
{
    RunScanText(*this);
}

void MainWindow::Button27Click()
{
    RequestStop();
}

// ---- Places of other parts of the program ----

void MainWindow::CheckforUpdates1Click()
{
    RunMenuUpdateCheck();
}

// ---- Shutdown ----

void MainWindow::Exit1Click()
{
    close();
}

void MainWindow::FormCloseQuery(bool& canClose)
{
    AppClosing = true;
    canClose = true;
}

void MainWindow::FormClose()
{
    SaveWindowPlacement();
    AppClosing = true;
}

void MainWindow::SaveWindowPlacement()
{
    WriteOption(kWindowWidthValue, width());
    WriteOption(kWindowHeightValue, height());
    WriteOption(kWindowMaximizedOption, isMaximized());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    Handle([&]() { FormCloseQuery(canClose); });
    if (!canClose) {
        event->ignore();
        return;
    }
    // A size that cannot be saved is reported, and the window closes all the same.
    Handle([this]() { FormClose(); });
    event->accept();
    // The message loop ends once the message in hand has been handled: a run
    // under way still shows its finish message, in a loop of its own that an
    // earlier quit would end at once.
    if (m_handlersUnderWay > 0)
        m_quitWhenHandled = true;
    else
        QCoreApplication::quit();
}

void MainWindow::FormKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            Handle([this, key]() { FormKeyPress(key); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
