#pragma once
// The folder of the running executable, with a trailing separator: where the
// word file, the settings file and the documents live.

#include <QString>

QString AppDir();

// Points AppDir somewhere else (tests run the program's files in a temporary
// folder); an empty path restores the executable's folder.
void SetAppDirOverride(const QString& dir);
