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
    QString text() const override { return QString::fromStdString(m_box.text()); }
    QString selectedText() const override { return text().mid(m_selectionStart, m_selectionLength); }
    void selectAll() override { select(0, int(text().size())); }
    void selectNone() override { select(0, 0); }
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

    MemoryResultList& box() { return m_box; }
    // The box, for a test that acts as an address is appended during a run.
    HookedResultList& hookedBox() { return m_box; }
    QStringList lines() const { return linesOf(m_box); }
    void select(int start, int length)
    {
        m_selectionStart = start;
        m_selectionLength = length;
    }
    bool selectionVisible() const { return m_selectionVisible; }
    QString clipboard() const { return m_clipboard; }
    // What the export dialog answers; empty text stands for Cancel.
    void setExportAnswer(const QString& path) { m_exportAnswer = path; }
    int exportDialogsShown() const { return m_exportDialogs; }
    bool buttonsEnabled() const { return m_buttonsEnabled; }
    QString selectAllCaption() const { return m_selectAllCaption; }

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
