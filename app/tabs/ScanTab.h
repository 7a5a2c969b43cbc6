#pragma once
// What the four scan tabs share: Scan and Stop, the activity bar, the result
// panel, and the parts of their run's view that are the same on every tab.
// View is the run's view of the tab (ScanView, or UrlScanView for Scan URLs).

#include "app/tabs/ScanTabParts.h"
#include "app/tabs/TabContext.h"
#include "app/widgets/ResultPanel.h"
#include "runs/ResultActions.h"
#include "runs/RunJob.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <utility>

class QProgressBar;

template <typename View>
class ScanTab : public QWidget, public View
{
public:
    ResultList& results() override { return m_resultPanel->results(); }
    void updateResultButtons() override { ::updateResultButtons(*m_resultPanel); }
    void showWarning(const QString& text) override { showRunWarning(text); }
    void showScanFinished(qsizetype count) override { showScanFinishedIfWanted(*m_context.settings, count); }
    // The work goes on a thread of its own while the window goes on; the
    // window hears when a run starts and when its finishing steps are done.
    void runWork(RunWork work, std::function<void()> finish) override
    {
        if (!m_job)
            m_job = std::make_unique<RunJob>(results(), m_context.stop);
        // Taken as every handler is: an error goes to the error report.
        const auto finishRun = [this, finish]() {
            m_context.handle(finish);
            m_context.runUnderWay(false);
        };
        if (m_job->start(work, finishRun)) {
            m_context.runUnderWay(true);
            return;
        }
        // No thread to be had: the work is done here, the window waiting.
        View::runWork(std::move(work), finish);
    }
    // The window closes: a run under way lists what was handed over and finishes.
    void finishRunNow()
    {
        if (m_job)
            m_job->finishNow();
    }

protected:
    ScanTab(const TabContext& context, QWidget* parent)
        : QWidget(parent)
        , m_context(context)
    {
    }

    // A click on button runs handler as the window runs every handler.
    template <typename Tab>
    void onClick(QPushButton* button, void (Tab::*handler)())
    {
        Tab* tab = static_cast<Tab*>(this);
        connect(button, &QPushButton::clicked, this,
                [this, tab, handler]() { m_context.handle([&]() { (tab->*handler)(); }); });
    }

    // Stop acts as it is pressed (mouse button or Space down): a click takes
    // a tenth of a second or so, and a run that ends between the press and
    // the release would otherwise never see it. Enter on it presses it too.
    template <typename Tab>
    void onPress(QPushButton* button, void (Tab::*handler)())
    {
        Tab* tab = static_cast<Tab*>(this);
        connect(button, &QPushButton::pressed, this,
                [this, tab, handler]() { m_context.handle([&]() { (tab->*handler)(); }); });
    }

    // Scan disabled and Stop enabled while busy, the other way round when idle.
    // A disabled button hands the focus on, so a run started from the keyboard
    // would leave it elsewhere: the focus comes back to Scan at the end when
    // it is still where Scan handed it, or on Stop.
    void setScanAndStop(bool busy)
    {
        if (busy) {
            const bool scanHadFocus = m_scanButton->hasFocus();
            m_stopButton->setEnabled(true);
            m_scanButton->setEnabled(false);
            m_focusHandedTo = scanHadFocus ? QApplication::focusWidget() : nullptr;
            m_scanHadFocus = scanHadFocus;
            return;
        }
        QWidget* const focus = QApplication::focusWidget();
        const bool giveBack = m_stopButton->hasFocus() || (m_scanHadFocus && focus == m_focusHandedTo.data());
        m_scanButton->setEnabled(true);
        m_stopButton->setEnabled(false);
        if (giveBack)
            m_scanButton->setFocus(Qt::OtherFocusReason);
        m_scanHadFocus = false;
        m_focusHandedTo = nullptr;
    }

    TabContext m_context;
    std::unique_ptr<RunJob> m_job;
    QPushButton* m_scanButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QProgressBar* m_activityBar = nullptr;
    ResultPanel* m_resultPanel = nullptr;

private:
    bool m_scanHadFocus = false;
    QPointer<QWidget> m_focusHandedTo;
};
