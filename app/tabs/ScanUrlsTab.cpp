/*
 * Builds the page that scans a list of URLs from a text file, on top of the path band and result
 * area of PathScanTab. Browse does no more than fill the path field; Scan reads whatever stands
 * there, typed or chosen. The view has two separate states: setListing switches Scan and Stop,
 * while setRunning switches the activity bar and Browse.
 */
#include "app/tabs/ScanUrlsTab.h"

#include "app/tabs/ScanTabParts.h"
#include "app/tabs/TabLayout.h"
#include "app/widgets/PinnedPanel.h"
#include "app/widgets/ResultPanel.h"
#include "runs/ResultActions.h"
#include "runs/UrlListScan.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ScanUrlsTab::ScanUrlsTab(const TabContext& context, QWidget* parent)
    : PathScanTab(context, parent)
{
    setObjectName(QStringLiteral("scanUrlsTab"));
    makePathBand({QStringLiteral("Select Text File with URLs (One URL per Line):"), 500, 298, 7, 45, 166, 45});
    makeResultArea();

    onClick(m_browseButton, &ScanUrlsTab::browse);
    onClick(m_scanButton, &ScanUrlsTab::startScan);
    onPress(m_stopButton, &ScanUrlsTab::stopScan);
}

void ScanUrlsTab::onShown()
{
    m_resultPanel->refresh();
}

void ScanUrlsTab::browse()
{
    QFileDialog dialog(window(), kUrlListDialogTitle);
    dialog.setObjectName(QStringLiteral("urlListDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kUrlListDialogFilter);
    dialog.setDefaultSuffix(kUrlListDialogSuffix);
    // A cancelled dialog leaves the path in the field as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_pathEdit->setText(dialog.selectedFiles().first());
}

void ScanUrlsTab::startScan()
{
    runScanUrls(*this, m_pathEdit->text(), m_context.runContext());
}

void ScanUrlsTab::stopScan()
{
    stopScanUrls(m_context.stop);
}

void ScanUrlsTab::setListing(bool listing)
{
    setScanAndStop(listing);
}

void ScanUrlsTab::setRunning(bool running)
{
    if (running) {
        // The path cannot be replaced through the chooser while the run is on; the other branch
        // gives the button back.
        m_browseButton->setEnabled(false);
        setActivityMoving(*m_activityBar, true);
    } else {
        setActivityMoving(*m_activityBar, false);
        m_browseButton->setEnabled(true);
    }
}
