#pragma once
// Plain scan tabs for run-logic tests: each keeps its busy state, a result
// panel (FakeResultPanelView) and every message it would show, instead of
// showing it. A test may act while a box would be up (onMessage), as a user
// would. The finish-message option starts checked, as designed.

#include "runs/ScanView.h"
#include "runs/UrlScanView.h"
#include "tests/support/FakeResultPanelView.h"

#include <QList>
#include <QStringList>

#include <functional>

struct FakeMessage
{
    enum class Kind { Warning, Info };
    Kind kind;
    QString text;
};

template <class View>
class FakeScanViewOf : public View
{
public:
    ResultList& results() override { return m_panel.results(); }
    void setRunning(bool running) override
    {
        m_running = running;
        ++m_stateChanges;
    }
    void updateResultButtons() override { ::updateResultButtons(m_panel); }
    void showWarning(const QString& text) override { record(FakeMessage::Kind::Warning, text); }
    void showScanFinished(qsizetype count) override
    {
        if (m_finishMessage)
            record(FakeMessage::Kind::Info, scanFinishedText(count));
    }
    // The work is done here, before this returns; duringWork is called first.
    void runWork(RunWork work, std::function<void()> finish) override
    {
        if (duringWork)
            duringWork();
        View::runWork(std::move(work), std::move(finish));
    }

    FakeResultPanelView& panel() { return m_panel; }
    MemoryResultList& box() { return m_panel.box(); }
    // Called with each address the run appends, as it is appended.
    std::function<void(std::string_view)>& onAdd() { return m_panel.hookedBox().onAdd; }
    QStringList lines() const { return m_panel.lines(); }
    bool resultButtonsEnabled() const { return m_panel.buttonsEnabled(); }
    // Busy: Scan disabled, Stop enabled, the bar moving.
    bool running() const { return m_running; }
    // True once the run switched any of its tab's states.
    bool anyStateSwitched() const { return m_stateChanges > 0; }
    // "Always show a message once scan has finished".
    void setFinishMessage(bool on) { m_finishMessage = on; }

    const QList<FakeMessage>& messages() const { return m_messages; }
    QStringList messageTexts() const { return textsOf(nullptr); }
    QStringList warnings() const
    {
        const auto kind = FakeMessage::Kind::Warning;
        return textsOf(&kind);
    }
    QStringList infos() const
    {
        const auto kind = FakeMessage::Kind::Info;
        return textsOf(&kind);
    }

    std::function<void(const FakeMessage&)> onMessage;
    // Called as the run's work starts.
    std::function<void()> duringWork;

protected:
    int m_stateChanges = 0;

private:
    void record(FakeMessage::Kind kind, const QString& text)
    {
        m_messages.append({kind, text});
        if (onMessage)
            onMessage(m_messages.last());
    }
    QStringList textsOf(const FakeMessage::Kind* kind) const
    {
        QStringList texts;
        for (const FakeMessage& message : m_messages) {
            if (!kind || message.kind == *kind)
                texts.append(message.text);
        }
        return texts;
    }

    FakeResultPanelView m_panel;
    bool m_running = false;
    bool m_finishMessage = true;
    QList<FakeMessage> m_messages;
};

using FakeScanView = FakeScanViewOf<ScanView>;

// The Scan URLs tab: Scan and Stop switch with setListing; setRunning is the
// list chooser disabled and the bar moving.
class FakeUrlScanView final : public FakeScanViewOf<UrlScanView>
{
public:
    void setListing(bool listing) override
    {
        m_listing = listing;
        ++m_stateChanges;
    }
    // Scan disabled and Stop enabled.
    bool listing() const { return m_listing; }

private:
    bool m_listing = false;
};
