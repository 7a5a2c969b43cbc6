// The handlers of the Scan Folders and Scan URLs tabs and of the four result
// panels: each hands its work to the run logic in scans/.

#include "Unit1.h"

#include "FolderScan.h"
#include "LocalScans.h"
#include "PageControl.h"
#include "ResultActions.h"
#include "ResultPanels.h"
#include "UrlListScan.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

// Wires the buttons and the tab change to their methods, each call going through Handle. The form
// is the context object of each connection, so Qt drops them when it is destroyed. Run this once:
// a second run would connect everything again, and one click would then do its work twice.
void TForm1::ConnectScanHandlers()
{
    const auto on = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler]() { Handle([this, handler]() { (this->*handler)(); }); });
    };
    on(Button3, &TForm1::Button3Click);
    on(Button4, &TForm1::Button4Click);
    on(Button5, &TForm1::Button5Click);
    on(Button8, &TForm1::Button8Click);
    on(Button25, &TForm1::Button25Click);
    on(Button28, &TForm1::Button28Click);

    // Button11Click ... Button22Click: one implementation serves all four panels.
    for (const ResultPanel& panel : AllResultPanels) {
        // Each connection keeps its own copy of panel and action, so the click knows which panel
        // it belongs to long after the loop has ended.
        const auto act = [this, panel](Control button, void (*action)(MainWindowOps&, const ResultPanel&)) {
            auto* widget = qobject_cast<QPushButton*>(Widget(button));
            connect(widget, &QPushButton::clicked, this, [this, panel, action]() { Handle([&]() { action(*this, panel); }); });
        };
        act(panel.selectAll, &SelectAllClick);
        act(panel.exportButton, &ExportClick);
        act(panel.clipboard, &ClipboardClick);
        act(panel.clear, &ClearClick);
    }
    // Reports later changes only: the tab that is current at this point gets no PageShown call
    // from here.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { Handle([&]() { PageShown(index); }); });
}

// The index is the tab's position, which the TabSheet numbers do not follow: position 1 is
// TabSheet3 and position 2 is TabSheet2. Moving a tab means changing these cases too. The -1 that
// Qt sends when no tab is left ends in default.
void TForm1::PageShown(int index)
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

void TForm1::TabSheet1Show()
{
    TabShow(*this, ScanFilePanel);
}

void TForm1::TabSheet3Show()
{
    TabShow(*this, ScanFoldersPanel);
}

void TForm1::TabSheet2Show()
{
    TabShow(*this, ScanTextPanel);
}

void TForm1::TabSheet4Show()
{
    TabShow(*this, ScanUrlsPanel);
}

// Writes folder only when it returns true; after Cancel the caller's string is as it was.
bool TForm1::BrowseForFolder(const QString& title, QString& folder)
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

void TForm1::Button3Click()
{
    QString folder;
    if (BrowseForFolder(QStringLiteral("Select a Folder"), folder))
        Edit2->setText(folder);
}

void TForm1::Button4Click()
{
    RunFolderScan(*this);
}

// Serves the folder scan alone; the URL scan is stopped through StopScanUrls in Button28Click.
void TForm1::Button5Click()
{
    RequestStop();
}

void TForm1::Button8Click()
{
    QFileDialog dialog(this, kUrlListDialogTitle);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kUrlListDialogFilter);
    dialog.setDefaultSuffix(kUrlListDialogSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Only the path is stored here; the list itself is not opened until something reads Edit4.
    Edit4->setText(dialog.selectedFiles().first());
}

void TForm1::Button25Click()
{
    RunScanUrls(*this);
}

void TForm1::Button28Click()
{
    StopScanUrls();
}
