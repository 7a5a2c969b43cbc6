#pragma once
// A run seen from a terminal: what it finds goes to standard output as it is
// found, its warning and (with --summary) its finish message to standard
// error. The busy and idle states of a tab have nothing to show here.

#include "cli/StdoutResultList.h"
#include "runs/UrlScanView.h"

class TerminalView final : public UrlScanView
{
public:
    // lineBuffered: see StdoutResultList.
    TerminalView(bool summary, bool lineBuffered, const StopToken& stop);

    // True once a run refused its input with a warning.
    bool warningShown() const { return m_warningShown; }
    StdoutResultList& output() { return m_results; }

    // The run's finds go into list instead of being printed as found (a list
    // printed at the end); none: back to printing.
    void collectInto(ResultList* list) { m_collected = list; }

    ResultList& results() override { return m_collected ? *m_collected : m_results; }
    void setRunning(bool) override { }
    void setListing(bool) override { }
    void updateResultButtons() override { }
    void showWarning(const QString& text) override;
    void showScanFinished(qsizetype count) override;

private:
    StdoutResultList m_results;
    ResultList* m_collected = nullptr;
    StopToken m_stop;
    bool m_summary;
    bool m_warningShown = false;
};
