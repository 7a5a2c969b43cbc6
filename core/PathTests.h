#pragma once
// Whether a path names an existing file or folder, as the runs test their input.

#include <QByteArray>
#include <QString>

// True for a path that exists and is not a folder. A symbolic link is followed:
// a link to a folder is no file, and a link to anything else counts only when
// its target can be opened for reading.
bool IsExistingFile(const QByteArray& nativePath);
bool IsExistingFile(const QString& path);

bool IsExistingDirectory(const QByteArray& nativePath);
bool IsExistingDirectory(const QString& path);

// The path as the file system spells it.
QByteArray NativePath(const QString& path);
