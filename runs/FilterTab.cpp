#include "runs/FilterTab.h"

#include "core/ExcludeList.h"
#include "core/ExclusionFilter.h"
#include "core/WordFile.h"

void StartFilterWords()
{
    StartExclusionFilter();
    // The switch as CheckBox3 is designed, checked: the box is new, and a
    // stored "off" reaches the switch through CheckBox3Click only when it
    // changes the box. A switch left off by an earlier window of this process
    // would otherwise disagree with the new window's box.
    SetExclusionEnabled(true);
}

void LoadFilterWords(MainWindowOps& window)
{
    // A file that cannot be read leaves the list empty, without a message.
    const WordFileLoad load = LoadWordFile(WordFilePath(), GlobalExcludeList());
    if (load.text != window.Text(Control::Memo6))
        window.SetText(Control::Memo6, load.text);
}

void FilterWordsChanged(MainWindowOps& window)
{
    const QString text = window.Text(Control::Memo6);
    // The words act even when the file cannot be written.
    WriteWordFile(WordFilePath(), text);
    RebuildFromBoxText(GlobalExcludeList(), text);
}

void AddFilterWord(MainWindowOps& window)
{
    const QString word = window.Text(Control::Edit5);
    if (GlobalExcludeList().IndexOf(word) == -1)
        window.AppendLine(Control::Memo6, word);
}

void FilterSwitchChanged(MainWindowOps& window, const StoreBoolOption& store)
{
    const bool checked = window.IsChecked(Control::CheckBox3);
    SetExclusionEnabled(checked);
    if (store)
        store(QStringLiteral("ExcludeIPs"), checked);
}
