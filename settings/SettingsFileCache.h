#pragma once
// The settings document last read or written, so that a call on a large
// Quillon.reg neither reads nor parses it again while it is unchanged. Every
// call still opens the file and compares what it finds there with what was
// kept: its identity (device, inode), size, and modification and change
// times to the nanosecond. An edit by another program is therefore seen at
// the next call.
//
// The times alone cannot tell two writes apart that fall within one tick of
// the file system's clock and leave the size as it was. So the times are
// trusted only once the file's last change lay at least kSettleTime in the
// past when it was read or confirmed; until then a call compares the file's
// bytes with the kept ones (no parse), which costs a read of the file.

#include "settings/RegDocument.h"

#include <QString>

#include <chrono>
#include <optional>

inline constexpr std::chrono::seconds kSettleTime{2};

// The document in the file at path, taken afresh or, while the file is
// unchanged, the one parsed before. Nothing when the file cannot be read.
std::optional<RegDocument> readSettingsDocument(const QString& path);

// The document has just been written to path, byte for byte.
void noteSettingsWritten(const QString& path, const RegDocument& document);

// Lets go of the kept document, so that a caller's copy is the only one and
// a change to it edits its bytes in place instead of copying the whole file.
void forgetSettingsDocument();
