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
    MakePageLayout(this);
    // The path box stretches up to a 298-wide column at the right edge.
    PinnedPanel* band = AddFixedBand(this, 89);
    m_pathLabel = MakeLabel(band, "pathLabel", QStringLiteral("Select File:"));
    band->PlaceLeft(m_pathLabel, 16, 20, 400, 16);
    m_pathEdit = MakeEdit(band, "pathEdit", 26);
    band->PlaceStretched(m_pathEdit, 15, 298 + 3, 44, 26);
    m_browseButton = MakeButton(band, "browseButton", QStringLiteral("..."));
    band->PlaceRight(m_browseButton, 298 - 4 - kBrowseWidth, 45, kBrowseWidth, kButtonHeight);
    m_scanButton = MakeButton(band, "scanButton", QStringLiteral("Scan"), true);
    band->PlaceRight(m_scanButton, 298 - 42 - kButtonWidth, 45, kButtonWidth, kButtonHeight);
    m_stopButton = MakeButton(band, "stopButton", QStringLiteral("Stop"), false, false);
    band->PlaceRight(m_stopButton, 298 - 163 - kButtonWidth, 45, kButtonWidth, kButtonHeight);

    m_activityBar = MakeActivityBar(this, "activityBar");
    AddActivityBand(this, m_activityBar);
    m_resultPanel = new ResultPanel(context.exportDialog, context.handle, this);
    PageLayout(this)->addWidget(m_resultPanel, 1);

    OnClick(m_browseButton, &ScanFileTab::browse);
    OnClick(m_scanButton, &ScanFileTab::startScan);
    OnPress(m_stopButton, &ScanFileTab::stopScan);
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
    RunScanFile(*this, m_pathEdit->text(), m_context.stop);
}

void ScanFileTab::stopScan()
{
    RequestStop(m_context.stop);
}

void ScanFileTab::SetRunning(bool running)
{
    SetScanAndStop(running);
    SetActivityMoving(*m_activityBar, running);
}
