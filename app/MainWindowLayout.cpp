// The main window's menu, header and tabs, as designed at 96 pixels per
// inch. Sizes are device-independent pixels; Qt scales them (and the
// pictures, from their @2x files) on denser screens. Each tab lays out its
// own controls (app/tabs).

#include "app/MainWindow.h"

#include "app/Pictures.h"
#include "app/tabs/FiltersTab.h"
#include "app/tabs/ScanFileTab.h"
#include "app/tabs/ScanFoldersTab.h"
#include "app/tabs/ScanTextTab.h"
#include "app/tabs/ScanUrlsTab.h"
#include "app/tabs/SettingsTab.h"
#include "app/tabs/TabLayout.h"
#include "app/widgets/FixedHeightTabWidget.h"
#include "app/widgets/ImageLabel.h"
#include "app/widgets/PinnedPanel.h"

#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor kHeaderGreen(109, 148, 77);

// Returns the pointer it was given, with its static type kept, so a control can be created, named
// and stored in its member in one expression without a cast.
template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

} // namespace

// The steps depend on each other. The font is set before createHeader, which derives the title
// font from it. The export dialog and the Settings tab exist before the context that carries their
// pointers. The menu exists before the final resize, which asks it for its height.
void MainWindow::createControls()
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Lumbrake Quillon v1.0"));
    setWindowIcon(appIcon());
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    createMenu();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no margins and no spacing the header reaches the window's edges; the gaps around the
    // tabs are added one by one below.
    layout->setSpacing(0);
    createHeader(client);
    layout->addWidget(m_header);
    layout->addSpacing(17);

    // One dialog is handed to the tabs through the context, so its settings hold for each tab that
    // uses it. AnyFile lets the user type the name of a file that does not exist yet.
    m_exportDialog = named(new QFileDialog(this), "exportDialog");
    m_exportDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_exportDialog->setFileMode(QFileDialog::AnyFile);
    // An existing file is replaced without a question.
    m_exportDialog->setOption(QFileDialog::DontConfirmOverwrite, true);

    m_tabs = named(new FixedHeightTabWidget(28, client), "tabs");
    // The member function needs this-> here, because the bare name handle already means the local
    // being declared.
    const HandlerRunner handle = [this](const std::function<void()>& handler) { this->handle(handler); };
    // Made ahead of the other tabs because the context passes it on to them; it gets only the
    // handler runner itself.
    m_settingsTab = new SettingsTab(handle);
    const auto runUnderWay = [this](bool underWay) { onRunUnderWay(underWay); };
    // Evaluated when a tab calls it, not here: m_filtersTab is assigned only further down, so it
    // must not be called before createControls has got that far. A filter set in m_runFilter wins
    // over the word filter currently entered in the Filters tab.
    const auto runContext = [this] {
        RunContext run;
        run.stop = m_stop;
        run.filter = m_runFilter ? m_runFilter : m_filtersTab->wordFilter();
        run.network = m_network;
        return run;
    };
    const TabContext context{handle, m_stop, runContext, runUnderWay, m_exportDialog, m_settingsTab};
    m_scanFileTab = new ScanFileTab(context);
    m_scanFoldersTab = new ScanFoldersTab(context);
    m_scanTextTab = new ScanTextTab(context);
    m_scanUrlsTab = new ScanUrlsTab(context);
    m_filtersTab = new FiltersTab(context);
    // The order is part of the program's logic. Dropped paths are routed by page index, and
    // kFirstPageWithoutPath is 4, so the four scan pages must stay at 0 to 3 with Settings and
    // Filters after them.
    m_tabs->addTab(m_scanFileTab, QStringLiteral("  Scan File  "));
    m_tabs->addTab(m_scanFoldersTab, QStringLiteral("  Scan Folders  "));
    m_tabs->addTab(m_scanTextTab, QStringLiteral("  Scan Text  "));
    m_tabs->addTab(m_scanUrlsTab, QStringLiteral("  Scan URLs  "));
    m_tabs->addTab(m_settingsTab, QStringLiteral("  Settings  "));
    m_tabs->addTab(m_filtersTab, QStringLiteral("  Filters  "));

    auto* pageArea = new QVBoxLayout;
    pageArea->setContentsMargins(12, 0, 12, 12);
    pageArea->addWidget(m_tabs);
    // The stretch of 1 gives the tabs all the height that the fixed header and the gap leave over.
    layout->addLayout(pageArea, 1);
    setCentralWidget(client);

    m_updateCheckTimer = named(new QTimer(this), "updateCheckTimer");
    // The timer is given its interval of one second but is not started here.
    m_updateCheckTimer->setInterval(1000);

    // The designed client area (below the menu) is 833 x 607.
    resize(833, 607 + m_menuBar->sizeHint().height());
}

// Creates and names the entries without connecting them. Qt makes the menu bar the parent of its
// menus and each menu the parent of its actions, so the members are plain pointers that need no
// delete.
void MainWindow::createMenu()
{
    m_menuBar = named(new QMenuBar(this), "menuBar");
    setMenuBar(m_menuBar);
    m_fileMenu = named(m_menuBar->addMenu(QStringLiteral("File")), "fileMenu");
    m_openChangelogAction = named(m_fileMenu->addAction(QStringLiteral("Open Changelog")), "openChangelogAction");
    m_openEulaAction = named(m_fileMenu->addAction(QStringLiteral("Open EULA")), "openEulaAction");
    m_fileMenu->addSeparator();
    m_exitAction = named(m_fileMenu->addAction(QStringLiteral("Exit")), "exitAction");
    m_helpMenu = named(m_menuBar->addMenu(QStringLiteral("Help")), "helpMenu");
    m_homepageAction = named(m_helpMenu->addAction(QStringLiteral("Homepage")), "homepageAction");
    m_checkForUpdatesAction =
        named(m_helpMenu->addAction(QStringLiteral("Check for Updates")), "checkForUpdatesAction");
    m_aboutAction = named(m_helpMenu->addAction(QStringLiteral("About")), "aboutAction");
}

// Places the header's parts at fixed coordinates. The stacking follows the order of creation: Qt
// puts later siblings on top, so the banner has to come before the labels and the links panel, or
// it would cover them.
void MainWindow::createHeader(QWidget* parent)
{
    m_header = named(new PinnedPanel(parent), "header");
    m_header->setFixedHeight(75);
    // Without this a plain child widget does not paint its palette's Window colour, and the green
    // would not show.
    m_header->setAutoFillBackground(true);
    QPalette palette = m_header->palette();
    palette.setColor(QPalette::Window, kHeaderGreen);
    // Child widgets inherit the palette, so labels without a colour of their own are drawn white
    // on the green.
    palette.setColor(QPalette::WindowText, Qt::white);
    m_header->setPalette(palette);

    // The banner's box is taller than the panel, which clips it.
    m_banner = named(new ImageLabel(QStringLiteral(":/res/banner.png"), QSize(627, 105), m_header), "banner");
    m_header->placeLeft(m_banner, 0, 0, 627, 105);

    QFont title = font();
    // Qt tries the families in this order and takes the next one where a font is not installed.
    title.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    title.setPixelSize(21);
    m_titleLabel = makeLabel(m_header, "titleLabel", QStringLiteral("Lumbrake Quillon"));
    m_titleLabel->setFont(title);
    m_header->placeLeft(m_titleLabel, 46, 11, 400, 28);
    // Copied from the title font, so the list of families carries over and only the size differs.
    QFont subtitle = title;
    subtitle.setPixelSize(13);
    m_taglineLabel = makeLabel(m_header, "taglineLabel", QStringLiteral("Extract IPs from files, URLs, text"));
    m_taglineLabel->setFont(subtitle);
    m_header->placeLeft(m_taglineLabel, 84, 44, 400, 18);

    m_linksPanel = named(new PinnedPanel(m_header), "linksPanel");
    // Pinned to the right edge, so the links keep their place there when the window's width
    // changes.
    m_header->placeRight(m_linksPanel, 0, 0, 185, 75);
    // Takes the member pointer by reference and fills it in. The panel must exist already, as it
    // is the parent of each icon.
    const auto linkIcon = [this](ImageLabel*& image, const char* name, const char* picture, const char* tip, int x) {
        image = named(
            new ImageLabel(QStringLiteral(":/res/%1.png").arg(QLatin1String(picture)), QSize(31, 33), m_linksPanel),
            name);
        image->setClickable(true);
        image->setToolTip(QLatin1String(tip));
        m_linksPanel->placeLeft(image, x, 18, 31, 33);
    };
    // The icons stand 52 pixels apart and are 31 wide, so the last one ends at 116 + 31 = 147,
    // inside the panel's 185.
    linkIcon(m_homepageLink, "homepageLink", "homepage", "Homepage", 12);
    linkIcon(m_facebookLink, "facebookLink", "facebook", "Facebook", 64);
    linkIcon(m_twitterLink, "twitterLink", "twitter", "Twitter", 116);
}
