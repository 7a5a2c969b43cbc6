#pragma once
// What a folder run reads from the window, taken once on the UI thread before
// the walk starts; nobody changes it afterwards. The fields bear the names of
// the settings they copy.

#include <QString>
#include <QtGlobal>

struct FolderScanOptions
{
    QString Folder; // the trimmed folder path
    QString Mask;   // exactly as typed, blanks included
    bool RecursiveScanFolders = true;
    bool SkipFilesBiggerThan = true;
    qint32 MBsValue = 50; // the limit of SkipFilesBiggerThan, in MB (1048576 bytes)
    bool SkipHiddenFiles = true;
    bool SkipSystemFiles = true;
};
