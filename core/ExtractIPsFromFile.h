#pragma once
// Scans one file as text: the same text LoadFromFile would give (the mark's
// encoding or the system code page, ending at the first NUL), streamed through
// the extraction run in pieces so a file of any size needs little memory.

#include "core/ResultList.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Never reports an error: a path that is no file, a file that cannot be opened
// or read, and a malformed file after a UTF-8 mark all yield nothing.
// A file is read no further than the size it had when it was opened, so what
// is written to it during the scan is not seen. With byteLimit, only the file's first byteLimit bytes are read, as if it
// ended there (a folder walk's size limit holds even for a file that grew
// after it was listed); a character cut off by the limit is no malformed text.
void ExtractIPsFromFile(const QString& path, ResultList& results,
                        std::optional<std::uint64_t> byteLimit = std::nullopt);
// The same for a path in the file system's own bytes, which need not be UTF-8.
void ExtractIPsFromNativeFile(const QByteArray& nativePath, ResultList& results,
                              std::optional<std::uint64_t> byteLimit = std::nullopt);
