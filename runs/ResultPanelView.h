#pragma once
// A scan tab's result panel as its actions see it: the result box with its
// Select All, Export, Clipboard and Clear buttons. UI thread only.

#include <QString>

class ResultList;

class ResultPanelView
{
public:
    virtual ~ResultPanelView() = default;

    // The box's lines; clearing it empties the box.
    virtual ResultList& Results() = 0;
    // The whole text: every line followed by CR LF. A selection is a start
    // and length over that text.
    virtual QString Text() const = 0;
    virtual QString SelectedText() const = 0;
    // Selects the whole text, or nothing, with the caret at the start.
    virtual void SelectAll() = 0;
    virtual void SelectNone() = 0;
    // From now on the selection shows also while the box has no focus.
    virtual void KeepSelectionVisible() = 0;
    // The box's own copy command: its selection to the clipboard.
    virtual void CopySelection() = 0;
    virtual void SetClipboardText(const QString& text) = 0;
    // The export dialog; the chosen path, or empty text on cancel.
    virtual QString AskExportFileName() = 0;
    // Select All, Export, Clipboard and Clear together.
    virtual void SetButtonsEnabled(bool enabled) = 0;
    virtual void SetSelectAllCaption(const QString& caption) = 0;
};
