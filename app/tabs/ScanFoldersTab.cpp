/*
 * Joins the folder controls to their run. Scan takes the Settings tab's options, adds this tab's
 * folder and mask, and passes them to runFolderScan; setRunning then shows the run's state on the
 * buttons and the activity bar. Stop only places a request on the shared stop object and leaves
 * the controls as they are.
 */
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
    : PathScanTab(context, parent)
{
    setObjectName(QStringLiteral("scanFoldersTab"));
    // The right column is 362 wide here: browse, mask, Scan and Stop.
    PinnedPanel* band = makePathBand({QStringLiteral("Select Folder"), 400, 362, 6, 109, 230, 44});
    m_maskLabel = makeLabel(band, "maskLabel", QStringLiteral("Mask:"));
    // The same sum as in makePathBand, column minus left minus width: 362 - 46 - 57 = 259 from the
    // right edge puts the label 46 into the column, directly above the mask box, which uses the
    // same sum. A change of column width must be made here too.
    band->placeRight(m_maskLabel, 362 - 46 - 57, 24, 57, 16);
    m_maskEdit = makeEdit(band, "maskEdit", 25, QStringLiteral("*.*"));
    band->placeRight(m_maskEdit, 362 - 46 - 57, 44, 57, 25);
    makeResultArea();

    onClick(m_browseButton, &ScanFoldersTab::browse);
    onClick(m_scanButton, &ScanFoldersTab::startScan);
    onPress(m_stopButton, &ScanFoldersTab::stopScan);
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
    // Folder and mask belong to this tab, so they are filled in over the Settings tab's snapshot
    // before the run gets it.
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
    // The bar starts before the buttons change and stops after they have changed back, so it moves
    // for the whole time that Scan is disabled.
    if (running)
        setActivityMoving(*m_activityBar, true);
    m_scanButton->setText(running ? QStringLiteral("Wait...") : QStringLiteral("Scan"));
    setScanAndStop(running);
    if (!running)
        setActivityMoving(*m_activityBar, false);
}
