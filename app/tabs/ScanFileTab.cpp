/*
 * Joins the file controls to their run: browsing only fills the path box, Scan hands the box's
 * text to runScanFile, and setRunning switches the buttons and the activity bar.
 */
#include "app/tabs/ScanFileTab.h"

#include "app/dialogs/OpenFileDialog.h"
#include "app/tabs/ScanTabParts.h"
#include "app/tabs/TabLayout.h"
#include "app/widgets/PinnedPanel.h"
#include "app/widgets/ResultPanel.h"
#include "runs/LocalScans.h"
#include "runs/ResultActions.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ScanFileTab::ScanFileTab(const TabContext& context, QWidget* parent)
    : PathScanTab(context, parent)
{
    setObjectName(QStringLiteral("scanFileTab"));
    // In BandLayout's order: a label 400 wide, a right column of 298, the chooser, Scan and Stop
    // at 4, 42 and 163 from the column's left edge, and 45 from the top.
    makePathBand({QStringLiteral("Select File:"), 400, 298, 4, 42, 163, 45});
    makeResultArea();

    onClick(m_browseButton, &ScanFileTab::browse);
    onClick(m_scanButton, &ScanFileTab::startScan);
    onPress(m_stopButton, &ScanFileTab::stopScan);
}

void ScanFileTab::onShown()
{
    m_resultPanel->refresh();
}

void ScanFileTab::browse()
{
    OpenFileDialog dialog(window(), QStringLiteral("Select File to Scan"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_pathEdit->setText(dialog.selectedFiles().first());
}

void ScanFileTab::startScan()
{
    runScanFile(*this, m_pathEdit->text(), m_context.runContext());
}

void ScanFileTab::stopScan()
{
    // The same stop object that runWork gives the RunJob, which is how the request reaches a run.
    requestStop(m_context.stop);
}

void ScanFileTab::setRunning(bool running)
{
    setScanAndStop(running);
    setActivityMoving(*m_activityBar, running);
}
