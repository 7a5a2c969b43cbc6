/*
 * Builds the page for scanning typed text and connects its buttons to a run. The page stacks the
 * text band, the activity bar, the button band and the result panel, which takes the height left
 * over. Scan passes the box's lines to runScanText with the tab itself as the view, and setRunning
 * is where that view moves the bar and switches the buttons.
 */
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
    // This has to come before the first band, because the band functions add to the layout made
    // here.
    makePageLayout(this);
    PinnedPanel* band = addFixedBand(this, 177);
    m_textLabel = makeLabel(band, "textLabel", QStringLiteral("Insert Text:"));
    band->placeLeft(m_textLabel, 17, 21, 400, 16);
    m_textBox = makeTextBox(band, "textBox");
    band->placeStretched(m_textBox, 15, 18, 43, 122);

    m_activityBar = makeActivityBar(this, "activityBar");
    addActivityBand(this, m_activityBar);
    PinnedPanel* buttons = addFixedBand(this, 39);
    m_scanButton = makeButton(buttons, "scanButton", QStringLiteral("Scan"), true);
    buttons->placeLeft(m_scanButton, 16, 2, kButtonWidth, kButtonHeight);
    // The two false arguments make Stop plain and disabled, as there is no run yet.
    m_stopButton = makeButton(buttons, "stopButton", QStringLiteral("Stop"), false, false);
    buttons->placeLeft(m_stopButton, 137, 2, kButtonWidth, kButtonHeight);

    m_resultPanel = new ResultPanel(context.exportDialog, context.handle, this);
    pageLayout(this)->addWidget(m_resultPanel, 1);

    onClick(m_scanButton, &ScanTextTab::startScan);
    onPress(m_stopButton, &ScanTextTab::stopScan);
}

void ScanTextTab::onShown()
{
    m_resultPanel->refresh();
}

void ScanTextTab::startScan()
{
    // The context is made anew at each click, so each run gets what holds at its start.
    runScanText(*this, textBoxLines(*m_textBox), m_context.runContext());
}

void ScanTextTab::stopScan()
{
    requestStop(m_context.stop);
}

void ScanTextTab::setRunning(bool running)
{
    setActivityMoving(*m_activityBar, running);
    setScanAndStop(running);
}
