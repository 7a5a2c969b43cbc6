// The handlers of the Scan Folders and Scan URLs tabs and of the four result
// panels: each hands its work to the run logic in runs/.

#include "app/MainWindow.h"

#include "runs/FolderScan.h"
#include "runs/LocalScans.h"
#include "app/widgets/PageControl.h"
#include "runs/ResultActions.h"
#include "runs/ResultPanels.h"
#include "runs/UrlListScan.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

void MainWindow::ConnectScanHandlers()
{
    const auto on = [this](QPushButton* button, void (MainWindow::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler]() { Handle([this, handler]() { (this->*handler)(); }); });
    };
    on(Button3, &MainWindow::Button3Click);
    on(Button4, &MainWindow::Button4Click);
    on(Button5, &MainWindow::Button5Click);
    on(Button8, &MainWindow::Button8Click);
    on(Button25, &MainWindow::Button25Click);
    on(Button28, &MainWindow::Button28Click);

    // Button11Click ... Button22Click: one implementation serves all four panels.
    for (const ResultPanel& panel : AllResultPanels) {
        const auto act = [this, panel](Control button, void (*action)(MainWindowOps&, const ResultPanel&)) {
            auto* widget = qobject_cast<QPushButton*>(Widget(button));
            connect(widget, &QPushButton::clicked, this, [this, panel, action]() { Handle([&]() { action(*this, panel); }); });
        };
        act(panel.selectAll, &SelectAllClick);
        act(panel.exportButton, &ExportClick);
        act(panel.clipboard, &ClipboardClick);
        act(panel.clear, &ClearClick);
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { Handle([&]() { PageShown(index); }); });
}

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
    TabShow(*this, ScanFilePanel);
}

void MainWindow::TabSheet3Show()
{
    TabShow(*this, ScanFoldersPanel);
}

void MainWindow::TabSheet2Show()
{
    TabShow(*this, ScanTextPanel);
}

void MainWindow::TabSheet4Show()
{
    TabShow(*this, ScanUrlsPanel);
}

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

void MainWindow::Button4Click()
{
    RunFolderScan(*this);
}

void MainWindow::Button5Click()
{
    RequestStop();
}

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
    RunScanUrls(*this);
}

void MainWindow::Button28Click()
{
    StopScanUrls();
}
