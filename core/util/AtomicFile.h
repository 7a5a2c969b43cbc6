#pragma once
// Replaces a file's content so that a reader or a crash sees either the old
// content or the whole new one: the bytes go to a new file in the same folder,
// which takes the old file's owner, group, mode and access list, is flushed to
// disk and is then renamed over the old name. Every failure (a full disk, a size limit, a
// lost write) is detected before the rename, so the old file is never replaced
// by a partial one.
//
// The file is respected as any program writing it would respect it: only a
// regular file the running user may write is written, and a symbolic link is
// followed only when the running user owns it (someone else's link may have
// been planted to make us write elsewhere). Where a rename would change the
// file itself (split a hard link, or give it an owner or group we cannot give
// the new file) or cannot be made (the folder cannot be written), the file is
// truncated and rewritten in place instead; that write is not atomic.
//
// Temporary files of ours that an earlier crash left beside the file are
// removed once nothing can still be writing them.

#include <QByteArray>
#include <QString>

enum class FileWriteWay {
    Refused, // not a regular file we may write, or reached through someone else's link
    Create,  // no file yet: a new one is renamed into place
    Replace, // a new file with the old one's owner, group and mode is renamed over it
    InPlace, // the file itself is truncated and rewritten
};

struct FileWritePlan
{
    FileWriteWay way = FileWriteWay::Refused;
    QString target; // the file written: the path itself, or where our own links lead
};

// How a write of path would go, as things stand now.
FileWritePlan planFileWrite(const QString& path);

// Writes bytes as the whole new content of path, as planFileWrite says. False
// when the write is refused or fails; a failed write by rename keeps the old
// file as it was.
bool replaceFileAtomically(const QString& path, const QByteArray& bytes);

// A temporary file of ours untouched for this long has no writer any more: a
// writer touches it with every piece it writes, and its one silent stretch,
// the final flush to disk, takes minutes at worst even on slow removable media.
// Should a writer stopped for longer come back, its rename finds nothing and
// that one write fails; the old file stays whole.
inline constexpr int kStaleTemporarySeconds = 60 * 60;
