#pragma once
// The word-list controller behind the Filters tab: the exclusion words in the
// word box, the Add button with the word to add beside it, and the filter's
// switch. From its making on, the word box's text, the word list and the word
// file agree after every change of the word box (the file may keep an older
// text when a write failed). Its filter is the one every run of the window
// asks, on any thread.
//
// What the window wires:
//   - At its making (before anything can read the words) the list is empty
//     and the switch on, as the box is designed checked; later, after the
//     stored options are in their controls: load().
//   - The word box's change notification (every change of its text, typed,
//     pasted, set by code or appended by Add) -> wordsChanged().
//   - Add clicked -> addWord().
//   - The switch's state changed, by the user or by code -> switchChanged(),
//     with the settings store's regWriteBool; the stored option put into the
//     box at start-up reaches the filter through it.

#include "runs/WordListView.h"

#include <functional>
#include <memory>

class AddressFilter;
class ExcludeList;
class WordFilter;

// Stores one named option (regWriteBool of the settings store).
using StoreBoolOption = std::function<void(const QString& name, bool value)>;

class WordListController
{
public:
    explicit WordListController(WordListView& view);
    ~WordListController();
    WordListController(const WordListController&) = delete;
    WordListController& operator=(const WordListController&) = delete;

    // Reads Exclude.db (dataDir) into the list and puts the normalised words
    // into the word box. The box is only set when that changes its text, so
    // without words nothing is written and a missing file stays missing.
    void load();
    // The word box changed: writes its text to the word file (a failed write
    // is ignored: the old file stays) and rebuilds the list from the trimmed text.
    void wordsChanged();
    // Add: appends the word to add, unchanged, as a new last line of the word
    // box unless the list already holds it (ignoring case). The word stays.
    void addWord();
    // The switch changed: the next test sees the new state, and the state is
    // stored under "ExcludeIPs". The words are not touched.
    void switchChanged(const StoreBoolOption& store);

    // The filter of the words and the switch, for the window's runs.
    std::shared_ptr<const AddressFilter> filter() const;
    const ExcludeList& words() const { return *m_words; }

private:
    WordListView& m_view;
    std::shared_ptr<ExcludeList> m_words;
    std::shared_ptr<WordFilter> m_filter;
};
