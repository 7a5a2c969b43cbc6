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
    : ScanTab(context, parent)
{
    setObjectName(QStringLiteral("scanUrlsTab"));
    makePageLayout(this);
    PinnedPanel* band = addFixedBand(this, 89);
    m_pathLabel = makeLabel(band, "pathLabel", QStringLiteral("Select Text File with URLs (One URL per Line):"));
    band->placeLeft(m_pathLabel, 16, 20, 500, 16);
    m_pathEdit = makeEdit(band, "pathEdit", 26);
    band->placeStretched(m_pathEdit, 15, 298 + 3, 44, 26);
    m_browseButton = makeButton(band, "browseButton", QStringLiteral("..."));
    band->placeRight(m_browseButton, 298 - 7 - kBrowseWidth, 45, kBrowseWidth, kButtonHeight);
    m_scanButton = makeButton(band, "scanButton", QStringLiteral("Scan"), true);
    band->placeRight(m_scanButton, 298 - 45 - kButtonWidth, 45, kButtonWidth, kButtonHeight);
    m_stopButton = makeButton(band, "stopButton", QStringLiteral("Stop"), false, false);
    band->placeRight(m_stopButton, 298 - 166 - kButtonWidth, 45, kButtonWidth, kButtonHeight);

    m_activityBar = makeActivityBar(this, "activityBar");
    addActivityBand(this, m_activityBar);
    m_resultPanel = new ResultPanel(context.exportDialog, context.handle, this);
    pageLayout(this)->addWidget(m_resultPanel, 1);

    onClick(m_browseButton, &ScanUrlsTab::browse);
    onClick(m_scanButton, &ScanUrlsTab::startScan);
    onPress(m_stopButton, &ScanUrlsTab::stopScan);
}

void ScanUrlsTab::setPath(const QString& path)
{
    m_pathEdit->setText(path);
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
        m_browseButton->setEnabled(false);
        setActivityMoving(*m_activityBar, true);
    } else {
        setActivityMoving(*m_activityBar, false);
        m_browseButton->setEnabled(true);
    }
}
