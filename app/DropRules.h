#pragma once
// What a drop of files and folders on the main window puts where, apart from
// the window and the file system: the page in front and the dropped items
// decide which path box changes and to what. Names are taken whole, however
// long they are.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class DroppedKind { Missing, File, Directory };

struct DroppedItem
{
    QString path;
    DroppedKind kind;
};

// The path box a drop fills: the Scan File, Scan Folders or Scan URLs tab's.
enum class DropTarget { FilePath, FolderPath, UrlListPath };

struct DropFill
{
    std::optional<DropTarget> target; // none: the drop changes nothing
    QString text;

    bool operator==(const DropFill&) const = default;
};

// The fill for a drop on the tabs' page `page`: on Scan File (0) a file goes
// into its path box, on Scan URLs (3) into its path box, on Scan Folders (1) a
// file gives its folder and a folder itself to its path box. Every other item and every
// other page changes nothing. Of several items the last one that qualifies wins.
DropFill dropRule(int page, const QList<DroppedItem>& items);

// The folder part of a file's path, ending in its separator ("/a/b.txt" -> "/a/").
QString folderOfFile(const QString& path);

// The items as the file system has them now.
QList<DroppedItem> classifyDroppedPaths(const QStringList& paths);
