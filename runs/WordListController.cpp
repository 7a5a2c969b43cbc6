/*
 * Keeps the word box, the word list and the word file in step. After load() the box leads:
 * wordsChanged() writes its text to the file and rebuilds the list, while addWord() changes only
 * the box and relies on the change notification for the rest.
 */
#include "runs/WordListController.h"

#include "core/words/ExcludeList.h"
#include "core/words/ExclusionFilter.h"
#include "core/words/WordFile.h"

// The filter shares the list, which is refilled in place and never replaced. m_words must stay
// declared before m_filter, which is built from it.
WordListController::WordListController(WordListView& view)
    : m_view(view)
    , m_words(std::make_shared<ExcludeList>())
    , m_filter(std::make_shared<WordFilter>(m_words))
{
}

WordListController::~WordListController() = default;

void WordListController::load()
{
    // A file that cannot be read leaves the list empty, without a message.
    const WordFileLoad load = loadWordFile(wordFilePath(), *m_words);
    if (load.text != m_view.wordsText())
        m_view.setWordsText(load.text);
}

void WordListController::wordsChanged()
{
    const QString text = m_view.wordsText();
    // The words act even when the file cannot be written.
    writeWordFile(wordFilePath(), text);
    rebuildFromBoxText(*m_words, text);
}

void WordListController::addWord()
{
    const QString word = m_view.addWordText();
    if (m_words->indexOf(word) == -1)
        m_view.appendWord(word);
}

void WordListController::switchChanged(const StoreBoolOption& store)
{
    const bool checked = m_view.filterOn();
    m_filter->setEnabled(checked);
    if (store)
        store(QStringLiteral("ExcludeIPs"), checked);
}

std::shared_ptr<const AddressFilter> WordListController::filter() const
{
    // A run's copy keeps the filter alive even after the controller is gone.
    return m_filter;
}
