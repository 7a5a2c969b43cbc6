#pragma once
// What the four scan tabs share: Scan and Stop, the activity bar, the result
// panel, and the parts of their run's view that are the same on every tab.
// View is the run's view of the tab (ScanView, or UrlScanView for Scan URLs).

#include "app/tabs/ScanTabParts.h"
#include "app/tabs/TabContext.h"
#include "app/widgets/ResultPanel.h"
#include "runs/ResultActions.h"

#include <QPushButton>
#include <QWidget>

class QProgressBar;

template <typename View>
class ScanTab : public QWidget, public View
{
public:
    ResultList& Results() override { return m_resultPanel->Results(); }
    void UpdateResultButtons() override { ::UpdateResultButtons(*m_resultPanel); }
    void ShowWarning(const QString& text) override { ShowRunWarning(text); }
    void ShowScanFinished(qsizetype count) override { ShowScanFinishedIfWanted(*m_context.settings, count); }

protected:
    ScanTab(const TabContext& context, QWidget* parent)
        : QWidget(parent)
        , m_context(context)
    {
    }

    // A click on button runs handler as the window runs every handler.
    template <typename Tab>
    void OnClick(QPushButton* button, void (Tab::*handler)())
    {
        Tab* tab = static_cast<Tab*>(this);
        connect(button, &QPushButton::clicked, this,
                [this, tab, handler]() { m_context.handle([&]() { (tab->*handler)(); }); });
    }

    TabContext m_context;
    QPushButton* m_scanButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QProgressBar* m_activityBar = nullptr;
    ResultPanel* m_resultPanel = nullptr;
};
