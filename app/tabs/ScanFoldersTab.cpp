#include "app/tabs/ScanFoldersTab.h"

#include "app/tabs/ScanTabParts.h"
#include "app/tabs/SettingsTab.h"
#include "app/tabs/TabLayout.h"
#include "app/widgets/PinnedPanel.h"
#include "app/widgets/ResultPanel.h"
#include "runs/FolderScan.h"
#include "runs/LocalScans.h"
#include "runs/ResultActions.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ScanFoldersTab::ScanFoldersTab(const TabContext& context, QWidget* parent)
    : ScanTab(context, parent)
{
    setObjectName(QStringLiteral("scanFoldersTab"));
    makePageLayout(this);
    // The right column is 362 wide here: browse, mask, Scan and Stop.
    PinnedPanel* band = addFixedBand(this, 89);
    m_pathLabel = makeLabel(band, "pathLabel", QStringLiteral("Select Folder"));
    band->placeLeft(m_pathLabel, 16, 20, 400, 16);
    m_pathEdit = makeEdit(band, "pathEdit", 26);
    band->placeStretched(m_pathEdit, 15, 362 + 3, 44, 26);
    m_browseButton = makeButton(band, "browseButton", QStringLiteral("..."));
    band->placeRight(m_browseButton, 362 - 6 - kBrowseWidth, 44, kBrowseWidth, kButtonHeight);
    m_maskLabel = makeLabel(band, "maskLabel", QStringLiteral("Mask:"));
    band->placeRight(m_maskLabel, 362 - 46 - 57, 24, 57, 16);
    m_maskEdit = makeEdit(band, "maskEdit", 25, QStringLiteral("*.*"));
    band->placeRight(m_maskEdit, 362 - 46 - 57, 44, 57, 25);
    m_scanButton = makeButton(band, "scanButton", QStringLiteral("Scan"), true);
    band->placeRight(m_scanButton, 362 - 109 - kButtonWidth, 44, kButtonWidth, kButtonHeight);
    m_stopButton = makeButton(band, "stopButton", QStringLiteral("Stop"), false, false);
    band->placeRight(m_stopButton, 362 - 230 - kButtonWidth, 44, kButtonWidth, kButtonHeight);

    m_activityBar = makeActivityBar(this, "activityBar");
    addActivityBand(this, m_activityBar);
    m_resultPanel = new ResultPanel(context.exportDialog, context.handle, this);
    pageLayout(this)->addWidget(m_resultPanel, 1);

    onClick(m_browseButton, &ScanFoldersTab::browse);
    onClick(m_scanButton, &ScanFoldersTab::startScan);
    onPress(m_stopButton, &ScanFoldersTab::stopScan);
}

void ScanFoldersTab::setPath(const QString& path)
{
    m_pathEdit->setText(path);
}

void ScanFoldersTab::focusPathBox()
{
    m_pathEdit->setFocus(Qt::OtherFocusReason);
}

void ScanFoldersTab::onShown()
{
    // A Stop left enabled while Scan is enabled goes off.
    if (m_scanButton->isEnabled())
        m_stopButton->setEnabled(false);
    m_resultPanel->refresh();
}

void ScanFoldersTab::browse()
{
    QFileDialog dialog(window(), QStringLiteral("Select a Folder"));
    dialog.setObjectName(QStringLiteral("folderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_pathEdit->setText(dialog.selectedFiles().first());
}

void ScanFoldersTab::startScan()
{
    // The snapshot the walk works from: later changes reach the next run only.
    FolderScanOptions options = m_context.settings->folderScanOptions();
    options.Folder = m_pathEdit->text();
    options.Mask = m_maskEdit->text();
    runFolderScan(*this, options, m_context.runContext());
}

void ScanFoldersTab::stopScan()
{
    requestStop(m_context.stop);
}

void ScanFoldersTab::setRunning(bool running)
{
    if (running)
        setActivityMoving(*m_activityBar, true);
    m_scanButton->setText(running ? QStringLiteral("Wait...") : QStringLiteral("Scan"));
    setScanAndStop(running);
    if (!running)
        setActivityMoving(*m_activityBar, false);
}
