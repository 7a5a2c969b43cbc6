#pragma once
// Whether a path names an existing file or folder, as the runs test their input.

#include <QByteArray>
#include <QString>

// True for a path that exists and is not a folder. A symbolic link is followed:
// a link to a folder is no file, and a link to anything else counts only when
// its target can be opened for reading.
bool isExistingFile(const QByteArray& nativePath);
bool isExistingFile(const QString& path);

bool isExistingDirectory(const QByteArray& nativePath);
bool isExistingDirectory(const QString& path);

// The path as the file system spells it. Characters U+DC80 to U+DCFF that are
// not part of a surrogate pair stand for the bytes 0x80 to 0xFF (see
// pathFromNative) and become those bytes again.
QByteArray nativePath(const QString& path);

// A path in the file system's bytes as text that nativePath turns back into
// the same bytes: UTF-8 where the bytes are UTF-8, and each byte that is not
// as a lone surrogate U+DC80 to U+DCFF. So a name that is no UTF-8 (as a
// command line may give it) still names its file.
QString pathFromNative(QByteArrayView bytes);
