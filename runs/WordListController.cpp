#include "runs/WordListController.h"

#include "core/ExcludeList.h"
#include "core/ExclusionFilter.h"
#include "core/WordFile.h"

void startFilterWords()
{
    StartExclusionFilter();
    // The switch as it is designed, checked: the box is new, and a stored
    // "off" reaches the filter through the switch's handler only when it
    // changes the box. A filter left off by an earlier window of this process
    // would otherwise disagree with the new window's switch.
    SetExclusionEnabled(true);
}

void loadFilterWords(WordListView& view)
{
    // A file that cannot be read leaves the list empty, without a message.
    const WordFileLoad load = LoadWordFile(WordFilePath(), GlobalExcludeList());
    if (load.text != view.wordsText())
        view.setWordsText(load.text);
}

void filterWordsChanged(WordListView& view)
{
    const QString text = view.wordsText();
    // The words act even when the file cannot be written.
    WriteWordFile(WordFilePath(), text);
    RebuildFromBoxText(GlobalExcludeList(), text);
}

void addFilterWord(WordListView& view)
{
    const QString word = view.addWordText();
    if (GlobalExcludeList().IndexOf(word) == -1)
        view.appendWord(word);
}

void filterSwitchChanged(WordListView& view, const StoreBoolOption& store)
{
    const bool checked = view.filterOn();
    SetExclusionEnabled(checked);
    if (store)
        store(QStringLiteral("ExcludeIPs"), checked);
}
