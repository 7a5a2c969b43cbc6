#pragma once
// The operations of the main window that run logic may use. Runs reach the
// controls only through these, so they can be driven by plain substitutes
// (tests, the command-line front end).

#include "Control.h"

#include <QString>

class ResultList;

class MainWindowOps
{
public:
    virtual ~MainWindowOps() = default;

    // Text of an edit box or text box.
    virtual QString Text(Control control) const = 0;
    virtual void SetText(Control control, const QString& text) = 0;
    // Appends text as a new last line of a text box (Memo6), as a text box's
    // line list does: an empty box or one ending in a line break gets
    // text + CR LF; otherwise CR LF + text is appended to the last line.
    virtual void AppendLine(Control control, const QString& text) = 0;
    virtual void SetCaption(Control button, const QString& caption) = 0;
    virtual bool IsEnabled(Control control) const = 0;
    virtual void SetEnabled(Control control, bool enabled) = 0;
    virtual bool IsChecked(Control checkBox) const = 0;
    virtual int Value(Control spinEdit) const = 0;
    // Moving (marquee) or normal style of an activity bar.
    virtual void SetMoving(Control progressBar, bool moving) = 0;
    // The lines of a result box; clearing it empties the box. UI thread only.
    virtual ResultList& Results(Control resultBox) = 0;
    // The same lines for a worker thread: each call is carried out on the UI
    // thread, which serves it whenever it processes events.
    virtual ResultList& WorkerResults(Control resultBox) = 0;

    virtual void ShowWarning(const QString& text) = 0;
    virtual void ShowInfo(const QString& text) = 0;
};
