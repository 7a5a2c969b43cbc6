#pragma once
// A plain stand-in for the main window: controls are values in maps, result
// boxes are lists in memory, and the message boxes are recorded instead of
// shown. Run logic is driven through it like through the real window.

#include "MainWindowOps.h"
#include "MemoryResultList.h"

#include <QHash>
#include <QStringList>

#include <map>

class ScriptedWindow : public MainWindowOps
{
public:
    QStringList warnings;
    QStringList infos;

    void SetChecked(Control checkBox, bool checked) { m_checked[checkBox] = checked; }
    void SetValue(Control spinEdit, int value) { m_values[spinEdit] = value; }
    QString Caption(Control button) const { return m_captions.value(button); }
    bool IsMoving(Control bar) const { return m_moving.value(bar, false); }
    MemoryResultList& Box(Control box) { return m_boxes[box]; }

    QString Text(Control control) const override { return m_texts.value(control); }
    void SetText(Control control, const QString& text) override { m_texts[control] = text; }
    void AppendLine(Control control, const QString& text) override
    {
        QString& box = m_texts[control];
        box += (box.isEmpty() || box.endsWith(QLatin1Char('\n'))) ? text + QStringLiteral("\r\n") : QStringLiteral("\r\n") + text;
    }
    void SetCaption(Control button, const QString& caption) override { m_captions[button] = caption; }
    bool IsEnabled(Control control) const override { return m_enabled.value(control, true); }
    void SetEnabled(Control control, bool enabled) override { m_enabled[control] = enabled; }
    bool IsChecked(Control checkBox) const override { return m_checked.value(checkBox, false); }
    int Value(Control spinEdit) const override { return m_values.value(spinEdit, 0); }
    void SetMoving(Control bar, bool moving) override { m_moving[bar] = moving; }
    ResultList& Results(Control box) override { return m_boxes[box]; }
    // No run tested with this stand-in calls into the window from a worker.
    ResultList& WorkerResults(Control box) override { return m_boxes[box]; }
    void ShowWarning(const QString& text) override { warnings.append(text); }
    void ShowInfo(const QString& text) override { infos.append(text); }

private:
    QHash<Control, QString> m_texts;
    QHash<Control, QString> m_captions;
    QHash<Control, bool> m_enabled;
    QHash<Control, bool> m_checked;
    QHash<Control, int> m_values;
    QHash<Control, bool> m_moving;
    std::map<Control, MemoryResultList> m_boxes; // stable addresses
};
