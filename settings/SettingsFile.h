#pragma once
// Where the settings live: the file Quillon.reg in the data folder (dataDir),
// in the registry export format, holding the one key of the program's values. The
// key counts as open only where its folder can be written and the file can be
// both read and written (a regular file, reached through no one else's link);
// elsewhere reads give their defaults and writes are dropped.

#include "settings/RegDocument.h"

#include <QString>

#include <optional>

// HKEY_LOCAL_MACHINE\Software\Lumbrake\Quillon, as the file's key header names it.
extern const QString kSettingsKey;

QString settingsFilePath();

// Reads the file afresh (reusing the last parse while the file is unchanged)
// and makes sure it holds the key, writing it when it had to be added.
// Nothing when the key cannot be opened or created.
std::optional<RegDocument> openSettingsKey();

// Replaces the file with the document, atomically (a new file with the old
// one's owner, group and mode, renamed over it), or in place where a rename
// would change the file (a hard link, an owner we cannot give). False when
// that failed or was refused; a failed rename keeps the old file as it was.
bool saveSettingsKey(const RegDocument& document);
