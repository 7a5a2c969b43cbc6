#pragma once
// A plain stand-in for the main window, for run-logic tests: it keeps the
// controls' states as the window would (design-time states at the start),
// a MemoryResultList per result box, and records every message box instead
// of showing it. A test may act while a box would be up (onMessage), as a
// user would.

#include "runs/MainWindowOps.h"
#include "core/MemoryResultList.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <map>

class FakeWindow : public MainWindowOps
{
public:
    struct Message
    {
        enum class Kind { Warning, Info };
        Kind kind;
        QString text;
    };

    FakeWindow();

    // A result box's text is its lines, each followed by CR LF.
    QString Text(Control control) const override;
    void SetText(Control control, const QString& text) override { m_texts.insert(control, text); }
    void AppendLine(Control control, const QString& text) override;
    void SetCaption(Control button, const QString& caption) override { m_captions.insert(button, caption); }
    bool IsEnabled(Control control) const override;
    void SetEnabled(Control control, bool enabled) override { m_enabled.insert(control, enabled); }
    bool IsChecked(Control checkBox) const override { return m_checked.value(checkBox, false); }
    int Value(Control spinEdit) const override { return m_values.value(spinEdit, 0); }
    void SetMoving(Control progressBar, bool moving) override { m_moving.insert(progressBar, moving); }
    ResultList& Results(Control resultBox) override { return m_boxes[resultBox]; }
    QString SelectedText(Control resultBox) const override;
    void SelectAll(Control resultBox) override { Select(resultBox, 0, int(Text(resultBox).size())); }
    void SelectNone(Control resultBox) override { Select(resultBox, 0, 0); }
    void KeepSelectionVisible(Control resultBox) override { m_selectionVisible.insert(resultBox, true); }
    void CopySelection(Control resultBox) override { m_clipboard = SelectedText(resultBox); }
    void SetClipboardText(const QString& text) override { m_clipboard = text; }
    QString AskExportFileName() override;
    void ShowWarning(const QString& text) override;
    void ShowInfo(const QString& text) override;

    void SetChecked(Control checkBox, bool checked) { m_checked.insert(checkBox, checked); }
    void SetValue(Control spinEdit, int value) { m_values.insert(spinEdit, value); }
    bool IsMoving(Control progressBar) const { return m_moving.value(progressBar, false); }
    QString Caption(Control button) const { return m_captions.value(button); }
    // The lines of a result box.
    QStringList Lines(Control resultBox);
    MemoryResultList& Box(Control resultBox) { return m_boxes[resultBox]; }
    const QList<Message>& Messages() const { return m_messages; }
    QStringList MessageTexts() const;
    QStringList Warnings() const { return TextsOf(Message::Kind::Warning); }
    QStringList Infos() const { return TextsOf(Message::Kind::Info); }
    // True once any activity bar was switched.
    bool AnyBarSwitched() const { return !m_moving.isEmpty(); }
    void Select(Control resultBox, int start, int length) { m_selections.insert(resultBox, {start, length}); }
    bool SelectionVisible(Control resultBox) const { return m_selectionVisible.value(resultBox, false); }
    QString Clipboard() const { return m_clipboard; }
    // What the export dialog answers; empty text stands for Cancel.
    void SetExportAnswer(const QString& path) { m_exportAnswer = path; }
    int ExportDialogsShown() const { return m_exportDialogs; }

    std::function<void(const Message&)> onMessage;

private:
    QStringList TextsOf(Message::Kind kind) const;

    QHash<Control, QString> m_texts;
    QHash<Control, QPair<int, int>> m_selections; // start, length
    QHash<Control, bool> m_selectionVisible;
    QString m_clipboard;
    QString m_exportAnswer;
    int m_exportDialogs = 0;
    QHash<Control, QString> m_captions;
    QHash<Control, bool> m_enabled;
    QHash<Control, bool> m_checked;
    QHash<Control, int> m_values;
    QHash<Control, bool> m_moving;
    std::map<Control, MemoryResultList> m_boxes;
    QList<Message> m_messages;
};
