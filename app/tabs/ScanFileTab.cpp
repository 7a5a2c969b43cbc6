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
    : ScanTab(context, parent)
{
    setObjectName(QStringLiteral("scanFileTab"));
    makePageLayout(this);
    // The path box stretches up to a 298-wide column at the right edge.
    PinnedPanel* band = addFixedBand(this, 89);
    m_pathLabel = makeLabel(band, "pathLabel", QStringLiteral("Select File:"));
    band->placeLeft(m_pathLabel, 16, 20, 400, 16);
    m_pathEdit = makeEdit(band, "pathEdit", 26);
    band->placeStretched(m_pathEdit, 15, 298 + 3, 44, 26);
    m_browseButton = makeButton(band, "browseButton", QStringLiteral("..."));
    band->placeRight(m_browseButton, 298 - 4 - kBrowseWidth, 45, kBrowseWidth, kButtonHeight);
    m_scanButton = makeButton(band, "scanButton", QStringLiteral("Scan"), true);
    band->placeRight(m_scanButton, 298 - 42 - kButtonWidth, 45, kButtonWidth, kButtonHeight);
    m_stopButton = makeButton(band, "stopButton", QStringLiteral("Stop"), false, false);
    band->placeRight(m_stopButton, 298 - 163 - kButtonWidth, 45, kButtonWidth, kButtonHeight);

    m_activityBar = makeActivityBar(this, "activityBar");
    addActivityBand(this, m_activityBar);
    m_resultPanel = new ResultPanel(context.exportDialog, context.handle, this);
    pageLayout(this)->addWidget(m_resultPanel, 1);

    onClick(m_browseButton, &ScanFileTab::browse);
    onClick(m_scanButton, &ScanFileTab::startScan);
    onPress(m_stopButton, &ScanFileTab::stopScan);
}

void ScanFileTab::setPath(const QString& path)
{
    m_pathEdit->setText(path);
}

void ScanFileTab::focusPathBox()
{
    m_pathEdit->setFocus(Qt::OtherFocusReason);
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
    requestStop(m_context.stop);
}

void ScanFileTab::setRunning(bool running)
{
    setScanAndStop(running);
    setActivityMoving(*m_activityBar, running);
}
