#pragma once
// The Filters tab: the switch that turns the exclusion words on, the word to
// add with its Add button, and the word box. Its logic is in runs/WordListController.h.

#include "app/tabs/TabContext.h"
#include "runs/WordListController.h"
#include "runs/WordListView.h"

#include <QWidget>

#include <memory>

class FixedHeightTabWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FiltersTab : public QWidget, public WordListView
{
    Q_OBJECT

public:
    FiltersTab(const TabContext& context, QWidget* parent = nullptr);

    // Start-up: the stored switch into its box (its handler runs when it changes).
    void setFilterOn(bool on);
    // Start-up: the word file into the word box, and the first page in front.
    void loadWords();
    void showFirstPage();
    // The words and the switch as every run of the window tests them.
    std::shared_ptr<const AddressFilter> wordFilter() const { return m_words.filter(); }
    // The words in force.
    const ExcludeList& words() const { return m_words.words(); }

    // WordListView
    QString wordsText() const override;
    void setWordsText(const QString& text) override;
    void appendWord(const QString& word) override;
    QString addWordText() const override;
    bool filterOn() const override;

private:
    void onFilterSwitchToggled();
    void onWordsEdited();
    void addWord();

    TabContext m_context;
    WordListController m_words{*this};
    FixedHeightTabWidget* m_filterPages = nullptr;
    QWidget* m_wordsPage = nullptr;
    QCheckBox* m_filterSwitch = nullptr;
    QLabel* m_wordLabel = nullptr;
    QLineEdit* m_wordEdit = nullptr;
    QPushButton* m_addWordButton = nullptr;
    QPlainTextEdit* m_wordsBox = nullptr;
};
