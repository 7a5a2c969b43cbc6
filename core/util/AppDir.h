#pragma once
// Where the program finds its files. Run from its build folder or from a
// copied folder, everything lives beside the executable. Installed, it never
// writes into its installation folder: the settings file and the word file
// live per user in $XDG_CONFIG_HOME/quillon/ (~/.config/quillon/), the
// documents in <prefix>/share/doc/quillon/.
//
// The program counts as installed when its executable lies in a folder named
// "bin" whose parent folder also holds a folder "share": /usr/bin,
// /usr/local/bin, or <prefix>/bin after `cmake --install --prefix <prefix>`.

#include <QString>

// The folder of the running executable, with a trailing separator.
QString appDir();

// Whether an executable in executableDir runs as an installed program.
bool isInstalledLayout(const QString& executableDir);

// The folder of Quillon.reg and Exclude.db, with a trailing separator. For an
// installed program it is made (mode 0700) when it is missing; when that
// fails the folder stays missing, and the files in it can be neither read
// nor written.
QString dataDir();

// The folder of Changelog.txt and Eula.txt, with a trailing separator.
QString documentDir();

// Makes the program run as if its executable lay in dir (tests run the
// program's files in a temporary folder); an empty path restores the
// executable's own folder.
void setAppDirOverride(const QString& dir);
