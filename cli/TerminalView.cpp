#include "cli/TerminalView.h"

#include <cstdio>

TerminalView::TerminalView(bool summary, bool lineBuffered, const StopToken& stop)
    : m_results(stdout, stop, lineBuffered)
    , m_stop(stop)
    , m_summary(summary)
{
}

void TerminalView::showWarning(const QString& text)
{
    m_warningShown = true;
    m_results.flush();
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void TerminalView::showScanFinished(qsizetype count)
{
    if (!m_summary)
        return;
    m_results.flush();
    // A list that could not all be written, or whose reader has gone, is no finished run.
    if (m_results.writeFailed() || m_stop.closing())
        return;
    std::fprintf(stderr, "%s\n", scanFinishedText(count).toLocal8Bit().constData());
}
