/*
 * Stores what run logic sets in public tables, which a test may fill beforehand and read
 * afterwards without going through the overrides. Result boxes live in their own map of lists, and
 * text, selection and clipboard calls read through to them. Warnings and infos are kept in two
 * separate lists, so their order relative to each other is not recorded.
 */
#pragma once
// A plain substitute for the main window: run logic drives it exactly as it
// drives the real one, and the test reads back what happened.

#include "MainWindowOps.h"
#include "MemoryResultList.h"

#include <QHash>
#include <QPair>
#include <QStringList>

#include <functional>
#include <map>

class RecordingWindow : public MainWindowOps
{
public:
    RecordingWindow()
    {
        // CheckBox2 is left out and so reads as unchecked, the default for a missing entry.
        for (Control box : {Control::CheckBox1, Control::CheckBox3, Control::CheckBox4, Control::CheckBox5,
                            Control::CheckBox6, Control::CheckBox7, Control::CheckBox8})
            checked[box] = true;
        values[Control::SpinEdit1] = 50;
        texts[Control::Edit3] = QStringLiteral("*.*");
        // Only disabled controls need an entry, since IsEnabled answers true for the rest.
        for (Control c : {Control::Button26, Control::Button27, Control::Button5, Control::Button28})
            enabled[c] = false;
    }

    QString Text(Control control) const override
    {
        // An existing list takes precedence over texts, even when it is empty; find keeps this
        // const read from adding one.
        const auto list = lists.find(int(control));
        if (list != lists.end())
            return QString::fromStdString(list->second.Text());
        return texts.value(control);
    }
    void SetText(Control control, const QString& text) override { texts[control] = text; }
    void AppendLine(Control control, const QString& text) override
    {
        QString& box = texts[control];
        // Text that is empty or ends in a line feed gets the new line plus CR LF. Otherwise the
        // break goes first and the result stays without a final one.
        if (box.isEmpty() || box.endsWith(QLatin1Char('\n')))
            box += text + QStringLiteral("\r\n");
        else
            box += QStringLiteral("\r\n") + text;
    }
    void SetCaption(Control control, const QString& caption) override { captions[control] = caption; }
    bool IsEnabled(Control control) const override { return enabled.value(control, true); }
    void SetEnabled(Control control, bool on) override { enabled[control] = on; }
    bool IsChecked(Control checkBox) const override { return checked.value(checkBox, false); }
    int Value(Control spinEdit) const override { return values.value(spinEdit, 0); }
    void SetMoving(Control bar, bool on) override { moving[bar] = on; }
    // The first call creates an empty list. A std::map keeps references to its elements valid
    // while others are added, so a caller can hold on to this one.
    ResultList& Results(Control box) override { return lists[int(box)]; }
    // Hands out the same list as Results, so lines added through either appear together in Text
    // and List.
    ResultList& WorkerResults(Control box) override { return lists[int(box)]; }
    QString SelectedText(Control box) const override
    {
        const auto range = selections.value(box);
        // The range is clipped to the current text: start 8 and length 5 on 10 characters give the
        // last 2.
        return Text(box).mid(range.first, range.second);
    }
    // The length is fixed at the time of the call, so text added later lies outside the selection.
    void SelectAll(Control box) override { selections[box] = {0, int(Text(box).size())}; }
    void SelectNone(Control box) override { selections[box] = {0, 0}; }
    void KeepSelectionVisible(Control box) override { selectionVisible[box] = true; }
    void CopySelection(Control box) override { clipboard = SelectedText(box); }
    void SetClipboardText(const QString& text) override { clipboard = text; }
    QString AskExportFileName() override
    {
        // Counted before the answer is known, so cancelled dialogs are included.
        ++exportDialogs;
        return exportAnswer;
    }
    void ShowWarning(const QString& text) override { warnings.append(text); }
    void ShowInfo(const QString& text) override { infos.append(text); }

    MemoryResultList& List(Control box) { return lists[int(box)]; }

    QHash<Control, QString> texts;
    QHash<Control, QString> captions;
    QHash<Control, bool> enabled;
    QHash<Control, bool> checked;
    QHash<Control, int> values;
    QHash<Control, bool> moving;
    std::map<int, MemoryResultList> lists;
    QHash<Control, QPair<int, int>> selections; // start, length
    QHash<Control, bool> selectionVisible;
    QString clipboard;
    QString exportAnswer; // what the save dialog answers; empty = cancel
    int exportDialogs = 0;
    QStringList warnings;
    QStringList infos;
};
