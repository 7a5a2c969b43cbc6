#pragma once
// What a scan tab shows of its run: busy or idle, its results, a warning
// about its input, and the finish message; and where the run's work is done.
// UI thread only.

#include "core/results/ResultList.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// A run's work; it may run on another thread and must touch nothing of the
// view. Results go to the list it is handed, which stands for the view's.
using RunWork = std::function<void(ResultList& results)>;

class ScanView
{
public:
    virtual ~ScanView() = default;

    // The tab's result box; clearing it empties the box.
    virtual ResultList& results() = 0;
    // Busy: Scan disabled, Stop enabled, the activity bar moving (the Scan
    // Folders tab's Scan button also reads "Wait..."); idle: the reverse.
    virtual void setRunning(bool running) = 0;
    // The result panel's four buttons enabled exactly when the box holds text.
    virtual void updateResultButtons() = 0;
    // An input the run refuses ("File does not exist!").
    virtual void showWarning(const QString& text) = 0;
    // The end of a run that found count addresses; the view shows
    // scanFinishedText(count) when the finish-message option, read now, asks for it.
    virtual void showScanFinished(qsizetype count) = 0;
    // Does work into results(), then calls finish. Here both happen before
    // this returns (the command line, tests); a window runs the work as a job
    // on a thread of its own and calls finish later, from its event loop.
    virtual void runWork(RunWork work, std::function<void()> finish)
    {
        work(results());
        finish();
    }
};

inline QString scanFinishedText(qsizetype count)
{
    return QStringLiteral("Scan finished. ") + QString::number(count) + QStringLiteral(" IP(s) were found.");
}
