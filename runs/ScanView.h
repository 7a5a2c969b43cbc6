#pragma once
// What a scan tab shows of its run: busy or idle, its results, a warning
// about its input, and the finish message. UI thread only.

#include <QString>
#include <QtGlobal>

class ResultList;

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
};

inline QString scanFinishedText(qsizetype count)
{
    return QStringLiteral("Scan finished. ") + QString::number(count) + QStringLiteral(" IP(s) were found.");
}
