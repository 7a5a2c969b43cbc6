// The handlers of the Scan Folders and Scan URLs tabs and of the four result
// panels: each hands its work to the run logic in runs/.

#include "app/MainWindow.h"

#include "app/RunViews.h"
#include "app/widgets/PageControl.h"
#include "app/widgets/ResultBox.h"
#include "app/widgets/SpinEdit.h"
#include "runs/FolderScan.h"
#include "runs/LocalScans.h"
#include "runs/ResultActions.h"
#include "runs/UrlListScan.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

// Wraps the existing controls in the views that the run logic works with. The result panels come
// first because the scan views keep raw pointers to them, and ConnectScanHandlers must run later
// because it captures the same pointers. Replacing a panel afterwards would leave both pointing at
// a deleted object.
void MainWindow::CreateRunViews()
{
    // The order of the four buttons matters: Select All, Export, Clipboard, Clear. The adapter
    // relabels the first one, and ConnectScanHandlers pairs the same order with its actions. The
    // file name is asked through a callback, so the question appears only when an export needs it.
    const auto panel = [this](ResultBox* box, const std::array<QPushButton*, 4>& buttons) {
        return std::make_unique<ResultPanelAdapter>(*box, buttons, [this] { return AskExportFileName(); });
    };
    m_fileResults = panel(Memo1, {Button11, Button7, Button9, Button10});
    m_folderResults = panel(Memo2, {Button15, Button12, Button13, Button14});
    m_textResults = panel(Memo3, {Button19, Button16, Button17, Button18});
    m_urlResults = panel(Memo5, {Button23, Button20, Button21, Button22});
    m_fileView = std::make_unique<ScanTabAdapter>(
        ScanTabControls{Button2, Button26, ProgressBar3, m_fileResults.get(), CheckBox5, QString()});
    // The only view with a busy caption: Button4 reads "Wait..." during a run and "Scan" after it.
    // The empty string in the other views leaves their button's text alone. CheckBox5 is shared,
    // so one switch governs the finish message of all four tabs.
    m_folderView = std::make_unique<ScanTabAdapter>(
        ScanTabControls{Button4, Button5, ProgressBar2, m_folderResults.get(), CheckBox5, QStringLiteral("Wait...")});
    m_textView = std::make_unique<ScanTabAdapter>(
        ScanTabControls{Button6, Button27, ProgressBar4, m_textResults.get(), CheckBox5, QString()});
    // The URL view also gets the Browse button, which it disables while a run is under way.
    m_urlView = std::make_unique<UrlTabAdapter>(
        ScanTabControls{Button25, Button28, ProgressBar1, m_urlResults.get(), CheckBox5, QString()}, Button8);
    m_wordList = std::make_unique<WordListAdapter>(*Memo6, *Edit5, *CheckBox3);
}

// Routes each signal connected here through Handle instead of calling the handler directly; a new
// button should be connected the same way.
void MainWindow::ConnectScanHandlers()
{
    const auto on = [this](QPushButton* button, void (MainWindow::*handler)()) {
        // The member pointer is captured by value because the parameters of this helper are gone
        // by the time the button is clicked.
        connect(button, &QPushButton::clicked, this, [this, handler]() { Handle([this, handler]() { (this->*handler)(); }); });
    };
    on(Button3, &MainWindow::Button3Click);
    on(Button4, &MainWindow::Button4Click);
    on(Button5, &MainWindow::Button5Click);
    on(Button8, &MainWindow::Button8Click);
    on(Button25, &MainWindow::Button25Click);
    on(Button28, &MainWindow::Button28Click);

    // One implementation serves all four panels.
    const struct
    {
        // Repeats the button order used in CreateRunViews. If the two lists drifted apart, a
        // button could run its neighbour's action, for example clear the results instead of
        // copying them.
        ResultPanelAdapter* panel;
        std::array<QPushButton*, 4> buttons;
    } panels[] = {
        {m_fileResults.get(), {Button11, Button7, Button9, Button10}},
        {m_folderResults.get(), {Button15, Button12, Button13, Button14}},
        {m_textResults.get(), {Button19, Button16, Button17, Button18}},
        {m_urlResults.get(), {Button23, Button20, Button21, Button22}},
    };
    for (const auto& entry : panels) {
        ResultPanelAdapter* panel = entry.panel;
        const std::array<void (*)(ResultPanelView&), 4> actions{&SelectAllClick, &ExportClick, &ClipboardClick,
                                                                 &ClearClick};
        for (std::size_t i = 0; i < actions.size(); ++i) {
            // Copied for the lambda, since the actions array ends with this loop pass while the
            // connection lives on.
            const auto action = actions[i];
            connect(entry.buttons[i], &QPushButton::clicked, this,
                    [this, panel, action]() { Handle([&]() { action(*panel); }); });
        }
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { Handle([&]() { PageShown(index); }); });
}

// Maps the page index to its handler. The sheet numbers do not follow the page order: page 1 is
// TabSheet3 and page 2 is TabSheet2. Other indexes, including the -1 that Qt reports when no page
// is left, do nothing.
void MainWindow::PageShown(int index)
{
    switch (index) {
    case 0:
        TabSheet1Show();
        break;
    case 1:
        TabSheet3Show();
        break;
    case 2:
        TabSheet2Show();
        break;
    case 3:
        TabSheet4Show();
        break;
    default:
        break;
    }
}

void MainWindow::TabSheet1Show()
{
    TabShow(*m_fileResults);
}

void MainWindow::TabSheet3Show()
{
    // A Stop left enabled while the tab's Scan is enabled goes off.
    if (Button4->isEnabled())
        Button5->setEnabled(false);
    TabShow(*m_folderResults);
}

void MainWindow::TabSheet2Show()
{
    TabShow(*m_textResults);
}

void MainWindow::TabSheet4Show()
{
    TabShow(*m_urlResults);
}

// Returns true and writes folder only when a choice was confirmed; after a cancel the caller's
// string is unchanged. The check for an empty selection protects the call of first() below.
bool MainWindow::BrowseForFolder(const QString& title, QString& folder)
{
    QFileDialog dialog(this, title);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = dialog.selectedFiles().first();
    return true;
}

void MainWindow::Button3Click()
{
    QString folder;
    if (BrowseForFolder(QStringLiteral("Select a Folder"), folder))
        Edit2->setText(folder);
}

// Copies the state of the controls at the moment of the click, so edits made later do not reach
// the options already taken. The size in MBsValue is filled in even when its switch is off;
// SkipFilesBiggerThan tells whether it counts.
FolderScanOptions MainWindow::TakeFolderScanOptions() const
{
    FolderScanOptions options;
    options.Folder = Edit2->text();
    options.Mask = Edit3->text();
    options.RecursiveScanFolders = CheckBox1->isChecked();
    options.SkipFilesBiggerThan = CheckBox6->isChecked();
    options.MBsValue = SpinEdit1->Value();
    options.SkipHiddenFiles = CheckBox8->isChecked();
    options.SkipSystemFiles = CheckBox7->isChecked();
    return options;
}

// The folder and the URL scan are both given the same m_stop, and both Stop handlers act on it, so
// a stop request is not tied to one tab.
void MainWindow::Button4Click()
{
    RunFolderScan(*m_folderView, TakeFolderScanOptions(), m_stop);
}

void MainWindow::Button5Click()
{
    RequestStop(m_stop);
}

// Only puts the chosen path into Edit4. The scan starts with Button25Click, which reads the field
// at that time, so a path typed by hand works just as well.
void MainWindow::Button8Click()
{
    QFileDialog dialog(this, kUrlListDialogTitle);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kUrlListDialogFilter);
    dialog.setDefaultSuffix(kUrlListDialogSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    Edit4->setText(dialog.selectedFiles().first());
}

void MainWindow::Button25Click()
{
    RunScanUrls(*m_urlView, Edit4->text(), m_stop);
}

void MainWindow::Button28Click()
{
    StopScanUrls(m_stop);
}

// Returns an empty string when the dialog is cancelled. The dialog is a member that outlives the
// call, which is how the last choice can be offered again.
QString MainWindow::AskExportFileName()
{
    SaveDialog1->setWindowTitle(QStringLiteral("Export IPs to File"));
    SaveDialog1->setNameFilter(QStringLiteral("Text file (*.txt)"));
    // Added when the user types a name without a suffix: "ips" becomes "ips.txt".
    SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return QString();
    const QString path = SaveDialog1->selectedFiles().first();
    SaveDialog1->selectFile(path); // offered again at the next export, from any tab
    return path;
}
