#pragma once
// What a run sees of stopping: the Stop buttons' request, shared by every run
// (cleared by each run at its start, set by every Stop), and the window's
// close, which is never taken back. The owner (the window, the command line,
// a test) hands its token to each run; the run reads nothing else.

#include <atomic>

class StopToken
{
public:
    StopToken(std::atomic<bool>& stopRequested, std::atomic<bool>& closing)
        : m_stopRequested(&stopRequested)
        , m_closing(&closing)
    {
    }

    // Every run starts with no Stop pending.
    void reset() const { m_stopRequested->store(false); }
    void requestStop() const { m_stopRequested->store(true); }
    // Ends every run for good, as the window's close does (the command line's
    // output has gone).
    void requestClose() const { m_closing->store(true); }
    bool stopRequested() const { return m_stopRequested->load(); }
    bool closing() const { return m_closing->load(); }
    // A Stop or the close: the run ends at its next check.
    bool stopping() const { return closing() || stopRequested(); }

private:
    std::atomic<bool>* m_stopRequested;
    std::atomic<bool>* m_closing;
};

// The process's flags (core/RunFlags.h): the extraction, the folder walk and
// the exclusion test read these at each match, so a run whose work goes
// through them is handed this token.
StopToken processStopToken();
