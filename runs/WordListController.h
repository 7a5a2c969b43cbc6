#pragma once
// The word-list controller behind the Filters tab: the exclusion words in the
// word box, the Add button with the word to add beside it, and the filter's
// switch. From start-up on, the word box's text, the global ExcludeList and
// the word file agree after every change of the word box (the file may keep
// an older text when a write failed).
//
// What the window wires:
//   - Start-up, first step (before anything can read the words):
//     startFilterWords(); later, after the stored options are in their
//     controls: loadFilterWords(view).
//   - The word box's change notification (every change of its text, typed,
//     pasted, set by code or appended by Add) -> filterWordsChanged.
//   - Add clicked -> addFilterWord.
//   - The switch's state changed, by the user or by code ->
//     filterSwitchChanged, with the settings store's RegWriteBool. The
//     filter's switch starts on, as the box is designed checked; the stored
//     option put into the box at start-up reaches it through this handler.

#include "runs/WordListView.h"

#include <functional>

// Stores one named option (RegWriteBool of the settings store).
using StoreBoolOption = std::function<void(const QString& name, bool value)>;

// Start-up, first step: the word list empty, the filter's test in place and
// its switch on, as the switch is designed.
void startFilterWords();
// Start-up, second step: reads Exclude.db (DataDir) into the list and puts
// the normalised words into the word box. The box is only set when that
// changes its text, so without words nothing is written and a missing file
// stays missing.
void loadFilterWords(WordListView& view);
// The word box changed: writes its text to the word file (a failed write is
// ignored: the old file stays) and rebuilds the list from the trimmed text.
void filterWordsChanged(WordListView& view);
// Add: appends the word to add, unchanged, as a new last line of the word box
// unless the list already holds it (ignoring case). The word stays.
void addFilterWord(WordListView& view);
// The switch changed: the next exclusion test sees the new state, and the
// state is stored under "ExcludeIPs". The words are not touched.
void filterSwitchChanged(WordListView& view, const StoreBoolOption& store);
