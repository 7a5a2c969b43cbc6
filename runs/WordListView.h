#pragma once
// The Filters tab as its logic sees it: the word box, the word to add and
// the filter's switch. UI thread only.

#include <QString>

class WordListView
{
public:
    virtual ~WordListView() = default;

    // The word box's lines joined with CR LF, a final line break only when
    // the box ends with one (that text is what the word file holds).
    virtual QString wordsText() const = 0;
    virtual void setWordsText(const QString& text) = 0;
    // Appends word as a new last line of the word box, as a text box's line
    // list does: an empty box or one ending in a line break gets word + CR LF;
    // otherwise CR LF + word is appended to the last line.
    virtual void appendWord(const QString& word) = 0;
    // The text of the word box beside the Add button.
    virtual QString addWordText() const = 0;
    // The switch "Exclude IP Addresses that Contain Specific Words".
    virtual bool filterOn() const = 0;
};
