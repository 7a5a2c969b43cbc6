#include "runs/WordListController.h"

#include "core/ExcludeList.h"
#include "core/ExclusionFilter.h"
#include "core/WordFile.h"

void StartFilterWords()
{
    StartExclusionFilter();
    // The switch as it is designed, checked: the box is new, and a stored
    // "off" reaches the filter through the switch's handler only when it
    // changes the box. A filter left off by an earlier window of this process
    // would otherwise disagree with the new window's switch.
    SetExclusionEnabled(true);
}

void LoadFilterWords(WordListView& view)
{
    // A file that cannot be read leaves the list empty, without a message.
    const WordFileLoad load = LoadWordFile(WordFilePath(), GlobalExcludeList());
    if (load.text != view.WordsText())
        view.SetWordsText(load.text);
}

void FilterWordsChanged(WordListView& view)
{
    const QString text = view.WordsText();
    // The words act even when the file cannot be written.
    WriteWordFile(WordFilePath(), text);
    RebuildFromBoxText(GlobalExcludeList(), text);
}

void AddFilterWord(WordListView& view)
{
    const QString word = view.AddWordText();
    if (GlobalExcludeList().IndexOf(word) == -1)
        view.AppendWord(word);
}

void FilterSwitchChanged(WordListView& view, const StoreBoolOption& store)
{
    const bool checked = view.FilterOn();
    SetExclusionEnabled(checked);
    if (store)
        store(QStringLiteral("ExcludeIPs"), checked);
}
