#pragma once
// A plain result panel for run-logic tests: a MemoryResultList as its box, a
// selection over the box's text, the four buttons' state (disabled, as at
// start-up), the Select All caption, a clipboard and a scripted export dialog.

#include "core/results/MemoryResultList.h"
#include "runs/ResultActions.h"
#include "runs/ResultPanelView.h"
#include "tests/support/ResultListHelpers.h"

class FakeResultPanelView final : public ResultPanelView
{
public:
    ResultList& results() override { return m_box; }
    QString text() const override { return QString::fromStdString(m_box.Text()); }
    QString selectedText() const override { return text().mid(m_selectionStart, m_selectionLength); }
    void selectAll() override { Select(0, int(text().size())); }
    void selectNone() override { Select(0, 0); }
    void keepSelectionVisible() override { m_selectionVisible = true; }
    void copySelection() override { m_clipboard = selectedText(); }
    void setClipboardText(const QString& text) override { m_clipboard = text; }
    QString askExportFileName() override
    {
        ++m_exportDialogs;
        return m_exportAnswer;
    }
    void setButtonsEnabled(bool enabled) override { m_buttonsEnabled = enabled; }
    void setSelectAllCaption(const QString& caption) override { m_selectAllCaption = caption; }

    MemoryResultList& Box() { return m_box; }
    // The box, for a test that acts as an address is appended during a run.
    HookedResultList& HookedBox() { return m_box; }
    QStringList Lines() const { return LinesOf(m_box); }
    void Select(int start, int length)
    {
        m_selectionStart = start;
        m_selectionLength = length;
    }
    bool SelectionVisible() const { return m_selectionVisible; }
    QString Clipboard() const { return m_clipboard; }
    // What the export dialog answers; empty text stands for Cancel.
    void SetExportAnswer(const QString& path) { m_exportAnswer = path; }
    int ExportDialogsShown() const { return m_exportDialogs; }
    bool ButtonsEnabled() const { return m_buttonsEnabled; }
    QString SelectAllCaption() const { return m_selectAllCaption; }

private:
    HookedResultList m_box;
    int m_selectionStart = 0;
    int m_selectionLength = 0;
    bool m_selectionVisible = false;
    QString m_clipboard;
    QString m_exportAnswer;
    int m_exportDialogs = 0;
    bool m_buttonsEnabled = false;
    QString m_selectAllCaption = QStringLiteral("Select All");
};
