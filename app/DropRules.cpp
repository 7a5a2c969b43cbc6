/*
 * Turns a drop into at most one path box change: classifyDroppedPaths asks the file system what
 * each path is, and dropRule then decides from the page and those kinds alone.
 */
#include "app/DropRules.h"

#include "core/input/PathTests.h"

namespace {

// Tab indexes, so they must follow the order of the pages; MainWindow uses the same numbers as
// literals.
constexpr int kScanFile = 0;
constexpr int kScanFolders = 1;
constexpr int kScanUrls = 3;

// What one item writes into the page's box, if anything.
std::optional<QString> textFor(int page, const DroppedItem& item)
{
    switch (item.kind) {
    case DroppedKind::File:
        if (page == kScanFile || page == kScanUrls)
            return item.path;
        if (page == kScanFolders)
            return folderOfFile(item.path);
        return std::nullopt;
    case DroppedKind::Directory:
        if (page == kScanFolders)
            return item.path;
        return std::nullopt;
    case DroppedKind::Missing:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<DropTarget> targetOf(int page)
{
    switch (page) {
    case kScanFile:
        return DropTarget::FilePath;
    case kScanFolders:
        return DropTarget::FolderPath;
    case kScanUrls:
        return DropTarget::UrlListPath;
    default:
        return std::nullopt;
    }
}

} // namespace

DropFill dropRule(int page, const QList<DroppedItem>& items)
{
    const std::optional<DropTarget> target = targetOf(page);
    if (!target)
        return {};
    DropFill fill;
    for (const DroppedItem& item : items) {
        // An item that does not qualify leaves the earlier fill alone: on page 1, "/a/b.txt"
        // followed by a missing path still gives "/a/".
        if (std::optional<QString> text = textFor(page, item)) {
            fill.target = target;
            fill.text = *text;
        }
    }
    return fill;
}

QString folderOfFile(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so left(0) returns an empty string.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QList<DroppedItem> classifyDroppedPaths(const QStringList& paths)
{
    QList<DroppedItem> items;
    items.reserve(paths.size());
    for (const QString& path : paths) {
        // Paths that pass neither test stay in the list as Missing, in their place.
        DroppedKind kind = DroppedKind::Missing;
        if (isExistingFile(path))
            kind = DroppedKind::File;
        else if (isExistingDirectory(path))
            kind = DroppedKind::Directory;
        items.append({path, kind});
    }
    return items;
}
