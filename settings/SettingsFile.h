#pragma once
// Where the settings live: the file Quillon.reg beside the executable, in the
// registry export format, holding the one key of the program's values. The
// key counts as open only where the file can be both read and replaced;
// elsewhere reads give their defaults and writes are dropped.

#include "RegDocument.h"

#include <QString>

#include <optional>

// HKEY_LOCAL_MACHINE\Software\Lumbrake\Quillon, as the file's key header names it.
extern const QString kSettingsKey;

QString SettingsFilePath();

// Reads the file afresh (reusing the last parse while the file is unchanged)
// and makes sure it holds the key, writing it when it had to be added.
// Nothing when the key cannot be opened or created.
std::optional<RegDocument> OpenSettingsKey();

// Replaces the file with the document, atomically (a new file in the same
// folder renamed over the old one). False when that failed; the old file
// then stays as it was.
bool SaveSettingsKey(const RegDocument& document);
