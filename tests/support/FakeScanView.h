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
    void showWarning(const QString& text) override { Record(FakeMessage::Kind::Warning, text); }
    void showScanFinished(qsizetype count) override
    {
        if (m_finishMessage)
            Record(FakeMessage::Kind::Info, scanFinishedText(count));
    }
    // The work is done here, before this returns; duringWork is called first.
    void runWork(RunWork work, std::function<void()> finish) override
    {
        if (duringWork)
            duringWork();
        View::runWork(std::move(work), std::move(finish));
    }

    FakeResultPanelView& Panel() { return m_panel; }
    MemoryResultList& Box() { return m_panel.Box(); }
    // Called with each address the run appends, as it is appended.
    std::function<void(std::string_view)>& OnAdd() { return m_panel.HookedBox().onAdd; }
    QStringList Lines() const { return m_panel.Lines(); }
    bool ResultButtonsEnabled() const { return m_panel.ButtonsEnabled(); }
    // Busy: Scan disabled, Stop enabled, the bar moving.
    bool Running() const { return m_running; }
    // True once the run switched any of its tab's states.
    bool AnyStateSwitched() const { return m_stateChanges > 0; }
    // "Always show a message once scan has finished".
    void SetFinishMessage(bool on) { m_finishMessage = on; }

    const QList<FakeMessage>& Messages() const { return m_messages; }
    QStringList MessageTexts() const { return TextsOf(nullptr); }
    QStringList Warnings() const
    {
        const auto kind = FakeMessage::Kind::Warning;
        return TextsOf(&kind);
    }
    QStringList Infos() const
    {
        const auto kind = FakeMessage::Kind::Info;
        return TextsOf(&kind);
    }

    std::function<void(const FakeMessage&)> onMessage;
    // Called as the run's work starts.
    std::function<void()> duringWork;

protected:
    int m_stateChanges = 0;

private:
    void Record(FakeMessage::Kind kind, const QString& text)
    {
        m_messages.append({kind, text});
        if (onMessage)
            onMessage(m_messages.last());
    }
    QStringList TextsOf(const FakeMessage::Kind* kind) const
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
    bool Listing() const { return m_listing; }

private:
    bool m_listing = false;
};
