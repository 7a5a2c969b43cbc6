#pragma once
// --only WORD and --only-file PATH: after the exclusion words, keep only the
// addresses that at least one of these words matches, as a wildcard mask, a
// regular expression or a network block, exactly as an exclusion word would.

#include "cli/CliExclusion.h"

#include <QString>

#include <memory>

// Loads the words and wraps filter (the exclusion words' filter, or null) in
// their test. Does nothing without words. Returns an error text when a word file cannot be read, else empty.
// Words that are no valid mask are reported through warn: for --only their
// mask test is a miss, their regular-expression test still counts.
QString makeCliOnly(const CliExclusion& options, void (*warn)(const QString& text),
                    std::shared_ptr<const AddressFilter>& filter);
