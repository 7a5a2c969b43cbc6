#pragma once
// The Filters tab: the exclusion words in Memo6, the Add button (Button24) with
// its word box Edit5, and the filter's switch CheckBox3. From start-up on,
// Memo6's text, the global ExcludeList and the word file agree after every
// change of Memo6 (the file may keep an older text when a write failed).
//
// What the window wires:
//   - FormCreate, first step (before anything can read the words):
//     StartFilterWords(); later, after the stored options are in their
//     controls: LoadFilterWords(*this).
//   - Memo6's change notification (every change of its text, typed, pasted,
//     set by code or appended by Add) -> FilterWordsChanged (Memo6Change).
//   - Button24 clicked -> AddFilterWord (Button24Click).
//   - CheckBox3's state changed, by the user or by code -> FilterSwitchChanged
//     (CheckBox3Click), with the settings store's RegWriteBool. The filter's
//     switch starts on, as the box is designed checked; the stored option put
//     into the box at start-up reaches it through this handler.
//   - Text(Memo6) gives the box's lines joined with CR LF, a final line break
//     only when the box ends with one (that text is what the file holds);
//     AppendLine(Memo6, ...) follows the rules of MainWindowOps.
//   - The pump: a scan with words calls ProcessMessages once per word tried
//     for every match (the cache replays those calls), so a pump that ran a
//     moment ago should return at once.

#include "runs/MainWindowOps.h"

#include <functional>

// Stores one named option (RegWriteBool of the settings store).
using StoreBoolOption = std::function<void(const QString& name, bool value)>;

// Start-up, first step: the word list empty, the filter's test in place and
// its switch on, as CheckBox3 is designed.
void StartFilterWords();
// Start-up, second step: reads Exclude.db (DataDir) into the list
// and puts the normalised words into Memo6. Memo6 is only set when that changes
// its text, so without words nothing is written and a missing file stays missing.
void LoadFilterWords(MainWindowOps& window);
// Memo6Change: writes Memo6's text to the word file (a failed write is
// ignored: the old file stays) and rebuilds the list from the trimmed text.
void FilterWordsChanged(MainWindowOps& window);
// Button24Click: appends Edit5's text, unchanged, as a new last line of Memo6
// unless the list already holds it (ignoring case). Edit5 keeps its text.
void AddFilterWord(MainWindowOps& window);
// CheckBox3Click: the next exclusion test sees the new state, and the state
// is stored under "ExcludeIPs". The words are not touched.
void FilterSwitchChanged(MainWindowOps& window, const StoreBoolOption& store);
