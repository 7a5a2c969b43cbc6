#pragma once
// What a drop of files and folders on the main window puts where, apart from
// the window and the file system: the page in front and the dropped items
// decide which path box changes and to what. Names are taken whole, however
// long they are.

#include "runs/Control.h"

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

struct DropFill
{
    std::optional<Control> edit; // none: the drop changes nothing
    QString text;

    bool operator==(const DropFill&) const = default;
};

// The fill for a drop on PageControl1's page `page`: on Scan File (0) a file
// goes into Edit1, on Scan URLs (3) into Edit4, on Scan Folders (1) a file
// gives its folder and a folder itself to Edit2. Every other item and every
// other page changes nothing. Of several items the last one that qualifies wins.
DropFill DropRule(int page, const QList<DroppedItem>& items);

// The folder part of a file's path, ending in its separator ("/a/b.txt" -> "/a/").
QString FolderOfFile(const QString& path);

// The items as the file system has them now.
QList<DroppedItem> ClassifyDroppedPaths(const QStringList& paths);
