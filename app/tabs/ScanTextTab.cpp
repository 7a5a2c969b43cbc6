#include "app/tabs/ScanTextTab.h"

#include "app/tabs/ScanTabParts.h"
#include "app/tabs/TabLayout.h"
#include "app/widgets/PinnedPanel.h"
#include "app/widgets/ResultPanel.h"
#include "app/widgets/TextBoxText.h"
#include "runs/LocalScans.h"
#include "runs/ResultActions.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ScanTextTab::ScanTextTab(const TabContext& context, QWidget* parent)
    : ScanTab(context, parent)
{
    setObjectName(QStringLiteral("scanTextTab"));
    MakePageLayout(this);
    PinnedPanel* band = AddFixedBand(this, 177);
    m_textLabel = MakeLabel(band, "textLabel", QStringLiteral("Insert Text:"));
    band->PlaceLeft(m_textLabel, 17, 21, 400, 16);
    m_textBox = MakeTextBox(band, "textBox");
    band->PlaceStretched(m_textBox, 15, 18, 43, 122);

    m_activityBar = MakeActivityBar(this, "activityBar");
    AddActivityBand(this, m_activityBar);
    PinnedPanel* buttons = AddFixedBand(this, 39);
    m_scanButton = MakeButton(buttons, "scanButton", QStringLiteral("Scan"), true);
    buttons->PlaceLeft(m_scanButton, 16, 2, kButtonWidth, kButtonHeight);
    m_stopButton = MakeButton(buttons, "stopButton", QStringLiteral("Stop"), false, false);
    buttons->PlaceLeft(m_stopButton, 137, 2, kButtonWidth, kButtonHeight);

    m_resultPanel = new ResultPanel(context.exportDialog, context.handle, this);
    PageLayout(this)->addWidget(m_resultPanel, 1);

    OnClick(m_scanButton, &ScanTextTab::startScan);
    OnPress(m_stopButton, &ScanTextTab::stopScan);
}

void ScanTextTab::onShown()
{
    m_resultPanel->refresh();
}

void ScanTextTab::startScan()
{
    RunScanText(*this, TextBoxText(*m_textBox), m_context.stop);
}

void ScanTextTab::stopScan()
{
    RequestStop(m_context.stop);
}

void ScanTextTab::SetRunning(bool running)
{
    SetActivityMoving(*m_activityBar, running);
    SetScanAndStop(running);
}
