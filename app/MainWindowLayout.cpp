// The main window's controls, captions, initial states and places, as
// designed at 96 pixels per inch. Sizes are device-independent pixels; Qt
// scales them (and the pictures, from their @2x files) on denser screens.

#include "app/MainWindow.h"

#include "app/widgets/AnchorPanel.h"
#include "app/widgets/PageControl.h"
#include "app/widgets/PictureBox.h"
#include "app/Pictures.h"
#include "app/widgets/ResultBox.h"
#include "app/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QFileDialog>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace {

const QColor kHeaderGreen(109, 148, 77);

constexpr int kButtonWidth = 115;
constexpr int kButtonHeight = 25;
constexpr int kBrowseWidth = 32;

template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, bool bold = false,
                        bool enabled = true)
{
    auto* button = Named(new QPushButton(caption, parent), name);
    if (bold) {
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
    }
    button->setEnabled(enabled);
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, bool underlined = false)
{
    auto* label = Named(new QLabel(caption, parent), name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (underlined) {
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
    }
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int height, const QString& text = QString())
{
    auto* edit = Named(new QLineEdit(text, parent), name);
    edit->setFixedHeight(height);
    return edit;
}

QProgressBar* MakeActivityBar(QWidget* parent, const char* name)
{
    auto* bar = Named(new QProgressBar(parent), name);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFixedHeight(24);
    return bar;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = Named(new QCheckBox(caption, parent), name);
    box->setChecked(checked);
    return box;
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name)
{
    auto* box = Named(new QPlainTextEdit(parent), name);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    return box;
}

QWidget* MakePage(const char* name)
{
    auto* page = Named(new QWidget, name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return page;
}

QVBoxLayout* PageLayout(QWidget* page)
{
    return static_cast<QVBoxLayout*>(page->layout());
}

AnchorPanel* AddFixedBand(QWidget* page, int height)
{
    auto* band = new AnchorPanel(page);
    band->setFixedHeight(height);
    PageLayout(page)->addWidget(band);
    return band;
}

// A band that holds one widget with the designed margins around it.
void AddMarginBand(QWidget* page, QWidget* child, int left, int top, int right, int bottom, int fixedHeight)
{
    auto* band = new QWidget(page);
    auto* layout = new QVBoxLayout(band);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    child->setParent(band);
    layout->addWidget(child);
    if (fixedHeight > 0) {
        band->setFixedHeight(fixedHeight);
        PageLayout(page)->addWidget(band);
    } else {
        PageLayout(page)->addWidget(band, 1);
    }
}

// The four action buttons under a result box, all disabled until a run fills it.
void AddActionBand(QWidget* page, const std::array<QPushButton*, 4>& buttons)
{
    AnchorPanel* band = AddFixedBand(page, 43);
    for (int i = 0; i < 4; ++i)
        band->PlaceLeft(buttons[std::size_t(i)], 15 + 121 * i, 3, kButtonWidth, kButtonHeight);
}

} // namespace

void MainWindow::Register(Control control, QWidget* widget)
{
    m_controls.insert(control, widget);
}

void MainWindow::CreateControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lumbrake Quillon v1.0"));
    setWindowIcon(AppIcon());
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    CreateMenu();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateHeader(client);
    layout->addWidget(Panel1);
    layout->addSpacing(17);

    PageControl1 = Named(new PageControl(28, client), "tabs");
    TabSheet1 = CreateScanFilePage();
    TabSheet3 = CreateScanFoldersPage();
    TabSheet2 = CreateScanTextPage();
    TabSheet4 = CreateScanUrlsPage();
    TabSheet5 = CreateSettingsPage();
    TabSheet6 = CreateFiltersPage();
    PageControl1->addTab(TabSheet1, QStringLiteral("  Scan File  "));
    PageControl1->addTab(TabSheet3, QStringLiteral("  Scan Folders  "));
    PageControl1->addTab(TabSheet2, QStringLiteral("  Scan Text  "));
    PageControl1->addTab(TabSheet4, QStringLiteral("  Scan URLs  "));
    PageControl1->addTab(TabSheet5, QStringLiteral("  Settings  "));
    PageControl1->addTab(TabSheet6, QStringLiteral("  Filters  "));

    auto* pageArea = new QVBoxLayout;
    pageArea->setContentsMargins(12, 0, 12, 12);
    pageArea->addWidget(PageControl1);
    layout->addLayout(pageArea, 1);
    setCentralWidget(client);

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("updateCheckTimer"));
    Timer3->setInterval(1000);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("exportDialog"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    // An existing file is replaced without a question.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, true);

    // The designed client area (below the menu) is 833 x 607.
    resize(833, 607 + MainMenu1->sizeHint().height());
}

void MainWindow::CreateMenu()
{
    MainMenu1 = Named(new QMenuBar(this), "menuBar");
    setMenuBar(MainMenu1);
    Menu1 = Named(MainMenu1->addMenu(QStringLiteral("File")), "fileMenu");
    OpenChangelog1 = Named(Menu1->addAction(QStringLiteral("Open Changelog")), "openChangelogAction");
    OpenEula1 = Named(Menu1->addAction(QStringLiteral("Open EULA")), "openEulaAction");
    N1 = Menu1->addSeparator();
    Exit1 = Named(Menu1->addAction(QStringLiteral("Exit")), "exitAction");
    Help1 = Named(MainMenu1->addMenu(QStringLiteral("Help")), "helpMenu");
    Homepage1 = Named(Help1->addAction(QStringLiteral("Homepage")), "homepageAction");
    CheckforUpdates1 = Named(Help1->addAction(QStringLiteral("Check for Updates")), "checkForUpdatesAction");
    About1 = Named(Help1->addAction(QStringLiteral("About")), "aboutAction");
}

void MainWindow::CreateHeader(QWidget* parent)
{
    Panel1 = Named(new AnchorPanel(parent), "header");
    Panel1->setFixedHeight(75);
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, kHeaderGreen);
    palette.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(palette);

    // The banner's box is taller than the panel, which clips it.
    Image4 = Named(new PictureBox(QStringLiteral(":/res/banner.png"), QSize(627, 105), Panel1), "banner");
    Panel1->PlaceLeft(Image4, 0, 0, 627, 105);

    QFont title = font();
    title.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    title.setPixelSize(21);
    Label2 = MakeLabel(Panel1, "titleLabel", QStringLiteral("Lumbrake Quillon"));
    Label2->setFont(title);
    Panel1->PlaceLeft(Label2, 46, 11, 400, 28);
    QFont subtitle = title;
    subtitle.setPixelSize(13);
    Label8 = MakeLabel(Panel1, "taglineLabel", QStringLiteral("Extract IPs from files, URLs, text"));
    Label8->setFont(subtitle);
    Panel1->PlaceLeft(Label8, 84, 44, 400, 18);

    Panel5 = Named(new AnchorPanel(Panel1), "linksPanel");
    Panel1->PlaceRight(Panel5, 0, 0, 185, 75);
    const auto linkIcon = [this](PictureBox*& image, const char* name, const char* picture, const char* tip, int x) {
        image = Named(new PictureBox(QStringLiteral(":/res/%1.png").arg(QLatin1String(picture)), QSize(31, 33), Panel5),
                      name);
        image->SetClickable(true);
        image->setToolTip(QLatin1String(tip));
        Panel5->PlaceLeft(image, x, 18, 31, 33);
    };
    linkIcon(Image3, "homepageLink", "homepage", "Homepage", 12);
    linkIcon(Image2, "facebookLink", "facebook", "Facebook", 64);
    linkIcon(Image1, "twitterLink", "twitter", "Twitter", 116);
}

QWidget* MainWindow::CreateScanFilePage()
{
    QWidget* page = MakePage("scanFileTab");
    // Selection band: the path box stretches up to a 298-wide column at the right edge.
    AnchorPanel* band = AddFixedBand(page, 89);
    Label1 = MakeLabel(band, "pathLabel", QStringLiteral("Select File:"));
    band->PlaceLeft(Label1, 16, 20, 400, 16);
    Edit1 = MakeEdit(band, "pathEdit", 26);
    band->PlaceStretched(Edit1, 15, 298 + 3, 44, 26);
    Button1 = MakeButton(band, "browseButton", QStringLiteral("..."));
    band->PlaceRight(Button1, 298 - 4 - kBrowseWidth, 45, kBrowseWidth, kButtonHeight);
    Button2 = MakeButton(band, "scanButton", QStringLiteral("Scan"), true);
    band->PlaceRight(Button2, 298 - 42 - kButtonWidth, 45, kButtonWidth, kButtonHeight);
    Button26 = MakeButton(band, "stopButton", QStringLiteral("Stop"), false, false);
    band->PlaceRight(Button26, 298 - 163 - kButtonWidth, 45, kButtonWidth, kButtonHeight);

    ProgressBar3 = MakeActivityBar(page, "activityBar");
    AddMarginBand(page, ProgressBar3, 15, 5, 18, 12, 41);
    Memo1 = Named(new ResultBox(page), "resultBox");
    AddMarginBand(page, Memo1, 15, 5, 18, 12, 0);
    Button11 = MakeButton(page, "selectAllButton", QStringLiteral("Select All"), false, false);
    Button7 = MakeButton(page, "exportButton", QStringLiteral("Export"), false, false);
    Button9 = MakeButton(page, "clipboardButton", QStringLiteral("Clipboard"), false, false);
    Button10 = MakeButton(page, "clearButton", QStringLiteral("Clear"), false, false);
    AddActionBand(page, {Button11, Button7, Button9, Button10});

    for (auto [control, widget] : std::initializer_list<std::pair<Control, QWidget*>>{
             {Control::Edit1, Edit1}, {Control::Button1, Button1}, {Control::Button2, Button2},
             {Control::Button26, Button26}, {Control::ProgressBar3, ProgressBar3}, {Control::Memo1, Memo1},
             {Control::Button11, Button11}, {Control::Button7, Button7}, {Control::Button9, Button9},
             {Control::Button10, Button10}})
        Register(control, widget);
    return page;
}

QWidget* MainWindow::CreateScanFoldersPage()
{
    QWidget* page = MakePage("scanFoldersTab");
    // The right column is 362 wide here: browse, mask, Scan and Stop.
    AnchorPanel* band = AddFixedBand(page, 89);
    Label3 = MakeLabel(band, "pathLabel", QStringLiteral("Select Folder"));
    band->PlaceLeft(Label3, 16, 20, 400, 16);
    Edit2 = MakeEdit(band, "pathEdit", 26);
    band->PlaceStretched(Edit2, 15, 362 + 3, 44, 26);
    Button3 = MakeButton(band, "browseButton", QStringLiteral("..."));
    band->PlaceRight(Button3, 362 - 6 - kBrowseWidth, 44, kBrowseWidth, kButtonHeight);
    Label4 = MakeLabel(band, "maskLabel", QStringLiteral("Mask:"));
    band->PlaceRight(Label4, 362 - 46 - 57, 24, 57, 16);
    Edit3 = MakeEdit(band, "maskEdit", 25, QStringLiteral("*.*"));
    band->PlaceRight(Edit3, 362 - 46 - 57, 44, 57, 25);
    Button4 = MakeButton(band, "scanButton", QStringLiteral("Scan"), true);
    band->PlaceRight(Button4, 362 - 109 - kButtonWidth, 44, kButtonWidth, kButtonHeight);
    Button5 = MakeButton(band, "stopButton", QStringLiteral("Stop"), false, false);
    band->PlaceRight(Button5, 362 - 230 - kButtonWidth, 44, kButtonWidth, kButtonHeight);

    ProgressBar2 = MakeActivityBar(page, "activityBar");
    AddMarginBand(page, ProgressBar2, 15, 5, 18, 12, 41);
    Memo2 = Named(new ResultBox(page), "resultBox");
    AddMarginBand(page, Memo2, 15, 5, 18, 12, 0);
    Button15 = MakeButton(page, "selectAllButton", QStringLiteral("Select All"), false, false);
    Button12 = MakeButton(page, "exportButton", QStringLiteral("Export"), false, false);
    Button13 = MakeButton(page, "clipboardButton", QStringLiteral("Clipboard"), false, false);
    Button14 = MakeButton(page, "clearButton", QStringLiteral("Clear"), false, false);
    AddActionBand(page, {Button15, Button12, Button13, Button14});

    for (auto [control, widget] : std::initializer_list<std::pair<Control, QWidget*>>{
             {Control::Edit2, Edit2}, {Control::Edit3, Edit3}, {Control::Button3, Button3},
             {Control::Button4, Button4}, {Control::Button5, Button5}, {Control::ProgressBar2, ProgressBar2},
             {Control::Memo2, Memo2}, {Control::Button15, Button15}, {Control::Button12, Button12},
             {Control::Button13, Button13}, {Control::Button14, Button14}})
        Register(control, widget);
    return page;
}

QWidget* MainWindow::CreateScanTextPage()
{
    QWidget* page = MakePage("scanTextTab");
    AnchorPanel* band = AddFixedBand(page, 177);
    Label5 = MakeLabel(band, "textLabel", QStringLiteral("Insert Text:"));
    band->PlaceLeft(Label5, 17, 21, 400, 16);
    Memo4 = MakeTextBox(band, "textBox");
    band->PlaceStretched(Memo4, 15, 18, 43, 122);

    ProgressBar4 = MakeActivityBar(page, "activityBar");
    AddMarginBand(page, ProgressBar4, 15, 5, 18, 12, 41);
    AnchorPanel* buttons = AddFixedBand(page, 39);
    Button6 = MakeButton(buttons, "scanButton", QStringLiteral("Scan"), true);
    buttons->PlaceLeft(Button6, 16, 2, kButtonWidth, kButtonHeight);
    Button27 = MakeButton(buttons, "stopButton", QStringLiteral("Stop"), false, false);
    buttons->PlaceLeft(Button27, 137, 2, kButtonWidth, kButtonHeight);

    Memo3 = Named(new ResultBox(page), "resultBox");
    AddMarginBand(page, Memo3, 15, 5, 18, 12, 0);
    Button19 = MakeButton(page, "selectAllButton", QStringLiteral("Select All"), false, false);
    Button16 = MakeButton(page, "exportButton", QStringLiteral("Export"), false, false);
    Button17 = MakeButton(page, "clipboardButton", QStringLiteral("Clipboard"), false, false);
    Button18 = MakeButton(page, "clearButton", QStringLiteral("Clear"), false, false);
    AddActionBand(page, {Button19, Button16, Button17, Button18});

    for (auto [control, widget] : std::initializer_list<std::pair<Control, QWidget*>>{
             {Control::Memo4, Memo4}, {Control::Button6, Button6}, {Control::Button27, Button27},
             {Control::ProgressBar4, ProgressBar4}, {Control::Memo3, Memo3}, {Control::Button19, Button19},
             {Control::Button16, Button16}, {Control::Button17, Button17}, {Control::Button18, Button18}})
        Register(control, widget);
    return page;
}

QWidget* MainWindow::CreateScanUrlsPage()
{
    QWidget* page = MakePage("scanUrlsTab");
    AnchorPanel* band = AddFixedBand(page, 89);
    Label6 = MakeLabel(band, "pathLabel", QStringLiteral("Select Text File with URLs (One URL per Line):"));
    band->PlaceLeft(Label6, 16, 20, 500, 16);
    Edit4 = MakeEdit(band, "pathEdit", 26);
    band->PlaceStretched(Edit4, 15, 298 + 3, 44, 26);
    Button8 = MakeButton(band, "browseButton", QStringLiteral("..."));
    band->PlaceRight(Button8, 298 - 7 - kBrowseWidth, 45, kBrowseWidth, kButtonHeight);
    Button25 = MakeButton(band, "scanButton", QStringLiteral("Scan"), true);
    band->PlaceRight(Button25, 298 - 45 - kButtonWidth, 45, kButtonWidth, kButtonHeight);
    Button28 = MakeButton(band, "stopButton", QStringLiteral("Stop"), false, false);
    band->PlaceRight(Button28, 298 - 166 - kButtonWidth, 45, kButtonWidth, kButtonHeight);

    ProgressBar1 = MakeActivityBar(page, "activityBar");
    AddMarginBand(page, ProgressBar1, 15, 5, 18, 12, 41);
    Memo5 = Named(new ResultBox(page), "resultBox");
    AddMarginBand(page, Memo5, 15, 5, 18, 12, 0);
    Button23 = MakeButton(page, "selectAllButton", QStringLiteral("Select All"), false, false);
    Button20 = MakeButton(page, "exportButton", QStringLiteral("Export"), false, false);
    Button21 = MakeButton(page, "clipboardButton", QStringLiteral("Clipboard"), false, false);
    Button22 = MakeButton(page, "clearButton", QStringLiteral("Clear"), false, false);
    AddActionBand(page, {Button23, Button20, Button21, Button22});

    for (auto [control, widget] : std::initializer_list<std::pair<Control, QWidget*>>{
             {Control::Edit4, Edit4}, {Control::Button8, Button8}, {Control::Button25, Button25},
             {Control::Button28, Button28}, {Control::ProgressBar1, ProgressBar1}, {Control::Memo5, Memo5},
             {Control::Button23, Button23}, {Control::Button20, Button20}, {Control::Button21, Button21},
             {Control::Button22, Button22}})
        Register(control, widget);
    return page;
}

QWidget* MainWindow::CreateSettingsPage()
{
    QWidget* page = MakePage("settingsTab");
    auto* panel = new AnchorPanel(page);
    PageLayout(page)->addWidget(panel, 1);
    const auto check = [panel](QCheckBox*& box, const char* name, const char* caption, bool checked, int top) {
        box = MakeCheckBox(panel, name, QLatin1String(caption), checked);
        panel->PlaceLeft(box, 18, top - 1, 460, 19);
    };
    Label10 = MakeLabel(panel, "generalHeading", QStringLiteral("General Options"), true);
    panel->PlaceLeft(Label10, 18, 20, 400, 16);
    check(CheckBox4, "updateCheckBox", "Notify me if there is a new version available", true, 53);
    check(CheckBox5, "finishMessageCheckBox", "Always show a message once scan has finished", true, 82);
    check(CheckBox2, "sendToCheckBox", "Add to SendTo Menu", false, 110);
    Label9 = MakeLabel(panel, "folderHeading", QStringLiteral("Scan Folders Options"), true);
    panel->PlaceLeft(Label9, 18, 149, 400, 16);
    check(CheckBox1, "recursiveCheckBox", "Recursively scan sub-folders", true, 183);
    check(CheckBox8, "skipHiddenCheckBox", "Skip files marked as hidden files", true, 210);
    check(CheckBox7, "skipSystemCheckBox", "Skip files marked as system files", true, 238);
    check(CheckBox6, "skipBigCheckBox", "Skip files bigger than N MBs in size", true, 266);
    SpinEdit1 = Named(new SpinEdit(1, 100000, 50, panel), "sizeLimitEdit");
    panel->PlaceLeft(SpinEdit1, 34, 298, 57, 22);
    LabelMBs = MakeLabel(panel, "sizeUnitLabel", QStringLiteral("MB(s)"));
    panel->PlaceLeft(LabelMBs, 98, 301, 100, 16);

    for (auto [control, widget] : std::initializer_list<std::pair<Control, QWidget*>>{
             {Control::CheckBox1, CheckBox1}, {Control::CheckBox2, CheckBox2}, {Control::CheckBox4, CheckBox4},
             {Control::CheckBox5, CheckBox5}, {Control::CheckBox6, CheckBox6}, {Control::CheckBox7, CheckBox7},
             {Control::CheckBox8, CheckBox8}, {Control::SpinEdit1, SpinEdit1}})
        Register(control, widget);
    return page;
}

QWidget* MainWindow::CreateFiltersPage()
{
    QWidget* page = MakePage("filtersTab");
    PageLayout(page)->setContentsMargins(12, 12, 12, 12);
    PageControl2 = Named(new PageControl(23, page), "filterPages");
    PageLayout(page)->addWidget(PageControl2, 1);

    TabSheet7 = MakePage("wordsPage");
    AnchorPanel* band = AddFixedBand(TabSheet7, 113);
    CheckBox3 = MakeCheckBox(band, "filterSwitch", QStringLiteral("Exclude IP Addresses that Contain Specific Words"), true);
    band->PlaceLeft(CheckBox3, 17, 15, 460, 19);
    Label7 = MakeLabel(band, "wordLabel", QStringLiteral("Add Word to Filter: (RegEx or WildCard)"));
    band->PlaceLeft(Label7, 17, 48, 400, 16);
    Edit5 = MakeEdit(band, "wordEdit", 25);
    band->PlaceLeft(Edit5, 17, 72, 457, 25);
    Button24 = MakeButton(band, "addWordButton", QStringLiteral("Add"));
    band->PlaceLeft(Button24, 480, 72, kButtonWidth, kButtonHeight);
    Memo6 = MakeTextBox(TabSheet7, "wordsBox");
    AddMarginBand(TabSheet7, Memo6, 15, 3, 18, 12, 0);
    PageControl2->addTab(TabSheet7, QStringLiteral("  Exclude  "));

    for (auto [control, widget] : std::initializer_list<std::pair<Control, QWidget*>>{
             {Control::CheckBox3, CheckBox3}, {Control::Edit5, Edit5}, {Control::Button24, Button24},
             {Control::Memo6, Memo6}})
        Register(control, widget);
    return page;
}
