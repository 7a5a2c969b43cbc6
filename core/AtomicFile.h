#pragma once
// Replacing a small file as a whole: the bytes go to a new file beside it,
// which is synced and then renamed over the old one. A crash, a full disk or a
// folder that cannot be written leaves the old file exactly as it was.

#include <QByteArrayView>
#include <QString>

// False when the new content could not be put in place; the old file is then
// untouched and no temporary file is left behind.
bool WriteFileAtomically(const QString& path, QByteArrayView bytes);
