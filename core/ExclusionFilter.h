#pragma once
// The exclusion test that the filter installs: while the switch is on, an
// address is left out when any word of the global ExcludeList matches it as a
// wildcard mask or as a regular expression. The words are tried in list
// order; the number of words is taken once per test. Network-block words
// (A.B.C.D/N) are looked up instead of tried, so they cost the same however
// many there are: the first block word that holds the address ends the words
// to try.
//
// Verdicts are remembered per address for the words in force (one cache per
// thread), and a remembered verdict gives what a fresh test would give: the
// same answer, the same failure at the same word. The words may change on
// another thread (the word box) during a test: it then goes on by position
// in the new words.
//
// Stop and close are checked between words too. A test that sees one gives
// up (Stopped), and the extraction run ends there without listing the address.

#include "core/Exclusion.h"

#include <cstdint>
#include <string_view>

// The mirror of the Filters tab's switch that every thread reads; on until
// told otherwise (the switch starts checked).
void SetExclusionEnabled(bool enabled);
bool IsExclusionEnabled();

// Throws InvalidMaskError for a word that is no valid mask, and AppError when
// the list shrank below the position being read; either ends the extraction run.
ExclusionVerdict TestWords(std::string_view address);
// TestWords answered Excluded.
bool IsExcludedByWords(std::string_view address);

// Starts loading this thread's remembered verdict for an address value.
void PrefetchVerdict(uint32_t plainValue);

// The first start-up step: empties the global list and makes the exclusion
// test TestWords.
void StartExclusionFilter();
