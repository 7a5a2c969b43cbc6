#pragma once
// The operations of the main window that run logic may use. Runs reach the
// controls only through these, so they can be driven by plain substitutes
// (tests, the command-line front end).

#include "runs/Control.h"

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

    // Result boxes (UI thread only). Text(box) is the whole text: every line
    // followed by CR LF. A selection is a start and length over that text.
    virtual QString SelectedText(Control resultBox) const = 0;
    // Selects the whole text, or nothing, with the caret at the start.
    virtual void SelectAll(Control resultBox) = 0;
    virtual void SelectNone(Control resultBox) = 0;
    // From now on the selection shows also while the box has no focus.
    virtual void KeepSelectionVisible(Control resultBox) = 0;
    // The box's own copy command: its selection to the clipboard.
    virtual void CopySelection(Control resultBox) = 0;
    virtual void SetClipboardText(const QString& text) = 0;
    // SaveDialog1 for an export; the chosen path, or empty text on cancel.
    virtual QString AskExportFileName() = 0;

    virtual void ShowWarning(const QString& text) = 0;
    virtual void ShowInfo(const QString& text) = 0;
};
