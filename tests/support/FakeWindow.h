#pragma once
// A plain stand-in for the main window, for run-logic tests: it keeps the
// controls' states as the window would (design-time states at the start),
// a MemoryResultList per result box, and records every message box instead
// of showing it. A test may act while a box would be up (onMessage), as a
// user would.

#include "MainWindowOps.h"
#include "MemoryResultList.h"

#include <QHash>
#include <QList>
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

    QString Text(Control control) const override { return m_texts.value(control); }
    void SetText(Control control, const QString& text) override { m_texts.insert(control, text); }
    void AppendLine(Control control, const QString& text) override;
    void SetCaption(Control button, const QString& caption) override { m_captions.insert(button, caption); }
    bool IsEnabled(Control control) const override;
    void SetEnabled(Control control, bool enabled) override { m_enabled.insert(control, enabled); }
    bool IsChecked(Control checkBox) const override { return m_checked.value(checkBox, false); }
    int Value(Control spinEdit) const override { return m_values.value(spinEdit, 0); }
    void SetMoving(Control progressBar, bool moving) override { m_moving.insert(progressBar, moving); }
    ResultList& Results(Control resultBox) override { return m_boxes[resultBox]; }
    ResultList& WorkerResults(Control resultBox) override { return m_boxes[resultBox]; }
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

    std::function<void(const Message&)> onMessage;

private:
    QHash<Control, QString> m_texts;
    QHash<Control, QString> m_captions;
    QHash<Control, bool> m_enabled;
    QHash<Control, bool> m_checked;
    QHash<Control, int> m_values;
    QHash<Control, bool> m_moving;
    std::map<Control, MemoryResultList> m_boxes;
    QList<Message> m_messages;
};
