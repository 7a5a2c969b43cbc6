/*
 * Builds the page of exclusion words and stands between its controls and the WordListController. A
 * control's signal goes through m_context.handle to a private handler, which calls the controller;
 * the controller in turn reads and changes the controls through the WordListView methods at the
 * end. Setting the switch or the text from code fires the same signals, so such a change takes the
 * same path as the user's.
 */
#include "app/tabs/FiltersTab.h"

#include "app/tabs/TabLayout.h"
#include "app/widgets/FixedHeightTabWidget.h"
#include "app/widgets/PinnedPanel.h"
#include "app/widgets/TextBoxText.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FiltersTab::FiltersTab(const TabContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("filtersTab"));
    makePageLayout(this);
    pageLayout(this)->setContentsMargins(12, 12, 12, 12);
    m_filterPages = new FixedHeightTabWidget(23, this);
    m_filterPages->setObjectName(QStringLiteral("filterPages"));
    pageLayout(this)->addWidget(m_filterPages, 1);

    // Made without a parent; addTab below gives it one, which then owns it.
    m_wordsPage = new QWidget;
    m_wordsPage->setObjectName(QStringLiteral("wordsPage"));
    makePageLayout(m_wordsPage);
    PinnedPanel* band = addFixedBand(m_wordsPage, 113);
    m_filterSwitch =
        makeCheckBox(band, "filterSwitch", QStringLiteral("Exclude IP Addresses that Contain Specific Words"), true);
    band->placeLeft(m_filterSwitch, 17, 15, 460, 19);
    m_wordLabel = makeLabel(band, "wordLabel", QStringLiteral("Add Word to Filter: (RegEx or WildCard)"));
    band->placeLeft(m_wordLabel, 17, 48, 400, 16);
    m_wordEdit = makeEdit(band, "wordEdit", 25);
    band->placeLeft(m_wordEdit, 17, 72, 457, 25);
    m_addWordButton = makeButton(band, "addWordButton", QStringLiteral("Add"));
    band->placeLeft(m_addWordButton, 480, 72, kButtonWidth, kButtonHeight);
    m_wordsBox = makeTextBox(m_wordsPage, "wordsBox");
    addMarginBand(m_wordsPage, m_wordsBox, 15, 3, 18, 12, 0);
    m_filterPages->addTab(m_wordsPage, QStringLiteral("  Exclude  "));

    // A change of state or text, by the user or by the program, runs the handler.
    const auto on = [this](auto* sender, auto signal, void (FiltersTab::*handler)()) {
        // The inner lambda refers to what the outer one captured, so m_context.handle has to run
        // it before returning. With this as context object, the connection ends with the tab.
        connect(sender, signal, this, [this, handler]() { m_context.handle([&]() { (this->*handler)(); }); });
    };
    on(m_filterSwitch, &QCheckBox::toggled, &FiltersTab::onFilterSwitchToggled);
    on(m_wordsBox, &QPlainTextEdit::textChanged, &FiltersTab::onWordsEdited);
    on(m_addWordButton, &QPushButton::clicked, &FiltersTab::addWord);
}

void FiltersTab::setFilterOn(bool on)
{
    // toggled fires only when the state really changes, so setting the state the box already shows
    // does not run onFilterSwitchToggled.
    m_filterSwitch->setChecked(on);
}

void FiltersTab::loadWords()
{
    m_words.load();
}

void FiltersTab::showFirstPage()
{
    m_filterPages->setCurrentIndex(0);
}

void FiltersTab::onFilterSwitchToggled()
{
    m_words.switchChanged(&regWriteBool);
}

void FiltersTab::onWordsEdited()
{
    m_words.wordsChanged();
}

void FiltersTab::addWord()
{
    m_words.addWord();
}

QString FiltersTab::wordsText() const
{
    return textBoxText(*m_wordsBox);
}

void FiltersTab::setWordsText(const QString& text)
{
    // Replacing the text fires textChanged, so onWordsEdited is triggered even when the new text
    // comes from the controller itself.
    m_wordsBox->setPlainText(text);
}

void FiltersTab::appendWord(const QString& word)
{
    appendTextBoxLine(*m_wordsBox, word);
}

QString FiltersTab::addWordText() const
{
    return m_wordEdit->text();
}

bool FiltersTab::filterOn() const
{
    return m_filterSwitch->isChecked();
}
