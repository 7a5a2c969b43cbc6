#pragma once
// A plain Filters tab for run-logic tests: the word box's text, the word to
// add and the switch (designed on), with the controller behind it. Like the
// window, it runs the word box's change handler (wordsChanged) after every
// change of the box's text.

#include "runs/WordListController.h"
#include "runs/WordListView.h"

class FakeWordListView final : public WordListView
{
public:
    QString wordsText() const override { return m_words; }
    void setWordsText(const QString& text) override
    {
        const bool changed = m_words != text;
        m_words = text;
        if (changed)
            wordsChanged();
    }
    void appendWord(const QString& word) override
    {
        if (m_words.isEmpty() || m_words.endsWith(QLatin1Char('\n')))
            m_words += word + QStringLiteral("\r\n");
        else
            m_words += QStringLiteral("\r\n") + word;
        wordsChanged();
    }
    QString addWordText() const override { return m_addWord; }
    bool filterOn() const override { return m_filterOn; }

    void setAddWordText(const QString& word) { m_addWord = word; }
    void setFilterOn(bool on) { m_filterOn = on; }

    WordListController& controller() { return m_controller; }

    int wordsChanges = 0;

private:
    void wordsChanged()
    {
        ++wordsChanges;
        m_controller.wordsChanged();
    }

    QString m_words;
    QString m_addWord;
    bool m_filterOn = true;
    WordListController m_controller{*this};
};
