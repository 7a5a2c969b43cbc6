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
    virtual ResultList& results() = 0;
    // The whole text: every line followed by CR LF. A selection is a start
    // and length over that text.
    virtual QString text() const = 0;
    virtual QString selectedText() const = 0;
    // Selects the whole text, or nothing, with the caret at the start.
    virtual void selectAll() = 0;
    virtual void selectNone() = 0;
    // From now on the selection shows also while the box has no focus.
    virtual void keepSelectionVisible() = 0;
    // The box's own copy command: its selection to the clipboard.
    virtual void copySelection() = 0;
    virtual void setClipboardText(const QString& text) = 0;
    // The export dialog; the chosen path, or empty text on cancel.
    virtual QString askExportFileName() = 0;
    // Select All, Export, Clipboard and Clear together.
    virtual void setButtonsEnabled(bool enabled) = 0;
    virtual void setSelectAllCaption(const QString& caption) = 0;
};
