#pragma once
// Replaces a file's content so that a reader or a crash sees either the old
// content or the whole new one: the bytes go to a new file in the same folder,
// which is flushed to disk and then renamed over the old name. Every failure
// (a full disk, a size limit, a lost write) is detected before the rename, so
// the old file is never replaced by a partial one.

#include <QByteArray>
#include <QString>

bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes);
