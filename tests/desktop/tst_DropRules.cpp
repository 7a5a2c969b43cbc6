// The drop rules alone: which path box a drop fills, and with what, for each
// page and mix of files, folders and names that name nothing.

#include "app/DropRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "f:" a file, "d:" a folder, "m:" a name that names nothing.
QList<DroppedItem> itemsOf(const QStringList& coded)
{
    // Each code needs its letter and colon: at(0) must not be called on an empty string. mid(2)
    // leaves the path, so "f:/a.txt" becomes a file "/a.txt".
    QList<DroppedItem> items;
    for (const QString& item : coded) {
        const QString path = item.mid(2);
        switch (item.at(0).toLatin1()) {
        case 'f':
            items.append({path, DroppedKind::File});
            break;
        case 'd':
            items.append({path, DroppedKind::Directory});
            break;
        // Any letter other than "f" and "d" ends up here, so a mistyped code in a row becomes a
        // missing name without a warning.
        default:
            items.append({path, DroppedKind::Missing});
            break;
        }
    }
    return items;
}

// 6 + 120 + 1 + 120 = 247 characters. With the 14 of "/addresses.txt" the file name below comes to
// 261. These paths are only text and are never created.
const QString kLongFolder =
    QStringLiteral("/data/") + QString(120, QLatin1Char('a')) + QLatin1Char('/') + QString(120, QLatin1Char('b'));
const QString kLongFile = kLongFolder + QStringLiteral("/addresses.txt");

} // namespace

// Lets the optional be used as a column type in addColumn() and QFETCH. The macro has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<DropTarget>)

class TestDropRules : public QObject
{
    Q_OBJECT

private slots:
    // Page numbers follow the tabs: 0 Scan File, 1 Scan Folders, 2 Scan Text, 3 Scan URLs, 4
    // Settings, 5 Filters. An empty target goes with an empty text.
    void rule_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<std::optional<DropTarget>>("target");
        QTest::addColumn<QString>("text");
        const std::optional<DropTarget> none;
        // Spelled out as optionals because a value streamed into a row must have exactly the type
        // of its column; a bare DropTarget would be refused.
        const std::optional<DropTarget> filePath = DropTarget::FilePath;
        const std::optional<DropTarget> folderPath = DropTarget::FolderPath;
        const std::optional<DropTarget> urlListPath = DropTarget::UrlListPath;
        // items: "|" between the items.
        const auto row = [](const char* name, int page, const QString& items, std::optional<DropTarget> target,
                            const QString& text) {
            // Splitting an empty string gives one empty item, not an empty list, and itemsOf()
            // cannot read an empty item. So "nothing dropped" is turned into an empty list here.
            QTest::newRow(name) << page << (items.isEmpty() ? QStringList() : items.split(QLatin1Char('|'))) << target
                                << text;
        };
        const auto s = [](const char* text) { return QString::fromUtf8(text); };

        row("file on Scan File", 0, s("f:/logs/a.txt"), filePath, s("/logs/a.txt"));
        row("file on Scan URLs", 3, s("f:/lists/urls.txt"), urlListPath, s("/lists/urls.txt"));
        // The folder of a file is given with its separator at the end, and at the root it is just
        // "/". A dropped folder keeps its spelling: no separator is added or taken away.
        row("file on Scan Folders gives its folder", 1, s("f:/logs/2024/a.txt"), folderPath, s("/logs/2024/"));
        row("file at the root on Scan Folders", 1, s("f:/a.txt"), folderPath, s("/"));
        row("folder on Scan Folders", 1, s("d:/logs/2024"), folderPath, s("/logs/2024"));
        row("folder with its separator on Scan Folders", 1, s("d:/logs/"), folderPath, s("/logs/"));
        row("folder on Scan File", 0, s("d:/logs"), none, QString());
        row("folder on Scan URLs", 3, s("d:/logs"), none, QString());
        row("missing name on Scan File", 0, s("m:/gone.txt"), none, QString());
        row("missing name on Scan Folders", 1, s("m:/gone"), none, QString());
        row("missing name on Scan URLs", 3, s("m:/gone.txt"), none, QString());
        row("nothing dropped", 0, QString(), none, QString());

        // The last item that fits the page wins, and items that do not fit are skipped, wherever
        // they stand. On Scan Folders both kinds fit, so the order alone decides between "/other/"
        // and "/logs".
        row("three files: the last stays", 0, s("f:/a.txt|f:/b.txt|f:/c.txt"), filePath, s("/c.txt"));
        row("last qualifying file before a folder", 0, s("f:/a.txt|f:/b.txt|d:/logs"), filePath, s("/b.txt"));
        row("last qualifying file before a missing name", 3, s("f:/u.txt|m:/gone.txt"), urlListPath, s("/u.txt"));
        row("folder then file on Scan Folders", 1, s("d:/logs|f:/other/b.txt"), folderPath, s("/other/"));
        row("file then folder on Scan Folders", 1, s("f:/other/b.txt|d:/logs"), folderPath, s("/logs"));

        row("file and folder on Scan Text", 2, s("f:/a.txt|d:/logs"), none, QString());
        row("file and folder on Settings", 4, s("f:/a.txt|d:/logs"), none, QString());
        row("file and folder on Filters", 5, s("f:/a.txt|d:/logs"), none, QString());
        // Valid pages run from 0 to 5; the numbers just outside on either side must give no
        // target.
        row("no page", -1, s("f:/a.txt"), none, QString());
        row("page past the last", 6, s("f:/a.txt"), none, QString());

        // Names are never cut short, whatever their length.
        row("long file name on Scan File", 0, s("f:") + kLongFile, filePath, kLongFile);
        row("long file name on Scan URLs", 3, s("f:") + kLongFile, urlListPath, kLongFile);
        row("long file name on Scan Folders", 1, s("f:") + kLongFile, folderPath, kLongFolder + QLatin1Char('/'));
        row("long folder name on Scan Folders", 1, s("d:") + kLongFolder, folderPath, kLongFolder);
    }

    void rule()
    {
        QFETCH(int, page);
        QFETCH(QStringList, items);
        QFETCH(std::optional<DropTarget>, target);
        QFETCH(QString, text);
        // The rule relies on the kind given with each item. None of the paths in the rows has to
        // exist on disk.
        const DropFill fill = dropRule(page, itemsOf(items));
        QVERIFY(fill.target == target);
        QCOMPARE(fill.text, text);
    }

    void classifiesWhatTheFileSystemHas()
    {
        QTemporaryDir dir;
        // The space and the "#" would be changed or cut off if the path were treated as an address
        // somewhere on the way.
        const QString file = dir.filePath(QStringLiteral("a b#1.txt"));
        const QString folder = dir.filePath(QStringLiteral("sub"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("10.0.0.1\n");
        out.close();
        // A folder path longer than 254 characters (each name well under the 255 a name may have).
        QString longFolder = dir.path();
        // Each round adds 61 characters. From a start of 20 the lengths are 81, 142, 203, 264 and
        // 325, so the fifth round ends the loop.
        while (longFolder.size() <= 300) {
            longFolder += QLatin1Char('/') + QString(60, QLatin1Char('x'));
            QVERIFY(QDir().mkpath(longFolder));
        }
        const QString longFile = longFolder + QStringLiteral("/f.txt");
        QFile longOut(longFile);
        QVERIFY(longOut.open(QIODevice::WriteOnly));
        longOut.close();
        // A link to a folder counts as a folder, but its item keeps the path of the link, not that
        // of the folder it points to.
        const QString link = dir.filePath(QStringLiteral("link-to-sub"));
        QVERIFY(QFile::link(folder, link));

        const QList<DroppedItem> items =
            classifyDroppedPaths({file, folder, dir.filePath(QStringLiteral("gone.txt")), longFile, longFolder, link});
        QList<DroppedKind> kinds;
        QStringList paths;
        for (const DroppedItem& item : items) {
            kinds.append(item.kind);
            paths.append(item.path);
        }
        // One item for each path, in the order given. The name that does not exist stays in the
        // list as Missing; leaving it out is up to the rule.
        QCOMPARE(kinds, (QList<DroppedKind>{DroppedKind::File, DroppedKind::Directory, DroppedKind::Missing,
                                            DroppedKind::File, DroppedKind::Directory, DroppedKind::Directory}));
        QCOMPARE(paths,
                 (QStringList{file, folder, dir.filePath(QStringLiteral("gone.txt")), longFile, longFolder, link}));
    }
};

// Runs with a QCoreApplication and needs no display, so nothing used in this test may create a
// widget.
QTEST_GUILESS_MAIN(TestDropRules)
#include "tst_DropRules.moc"
