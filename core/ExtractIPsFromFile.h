#pragma once
// Scans one file as text: the same text LoadFromFile would give (the mark's
// encoding or the system code page, ending at the first NUL), streamed through
// the extraction run in pieces so a file of any size needs little memory.

#include "ResultList.h"

#include <QByteArray>
#include <QString>

// Never reports an error: a path that is no file, a file that cannot be opened
// or read, and a malformed file after a UTF-8 mark all yield nothing.
void ExtractIPsFromFile(const QString& path, ResultList& results);
// The same for a path in the file system's own bytes, which need not be UTF-8.
void ExtractIPsFromNativeFile(const QByteArray& nativePath, ResultList& results);
