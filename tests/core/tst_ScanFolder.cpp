// The folder walk: which files are scanned, in which order, and that a walk
// ends whatever the tree holds (links in circles, pipes, folders it may not
// read, files that grow while it runs).

#include "core/walk/FolderScanOptions.h"
#include "core/walk/ScanFolder.h"
#include "tests/support/FunctionFilter.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/support/TreeFixture.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <dirent.h>
#include <functional>
#include <stdexcept>
#include <sys/fsuid.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

// Every test starts with a fresh stop (init).
static StopToken kStop;

namespace {

// Records which files of the watched folders were opened, and how often.
class OpenWatch
{
public:
    explicit OpenWatch(const QList<QByteArray>& folders)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QByteArray& folder : folders) {
            const int wd = ::inotify_add_watch(m_fd, folder.constData(), IN_OPEN);
            if (wd < 0)
                qFatal("cannot watch %s", folder.constData());
            m_folders.insert(wd, folder);
        }
    }
    ~OpenWatch() { ::close(m_fd); }

    // Opens of files (not folders) since the last call, by full path.
    QHash<QByteArray, int> fileOpens()
    {
        QHash<QByteArray, int> opens;
        alignas(inotify_event) char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (!(event->mask & IN_ISDIR) && event->len > 0)
                    ++opens[m_folders.value(event->wd) + '/' + QByteArray(event->name)];
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int m_fd;
    QHash<int, QByteArray> m_folders;
};

FolderScanOptions optionsFor(const QByteArray& root, const char* mask = "*.*", bool recurse = true)
{
    FolderScanOptions options;
    options.Folder = QFile::decodeName(root);
    options.Mask = QString::fromUtf8(mask);
    options.RecursiveScanFolders = recurse;
    return options;
}

QStringList walk(const FolderScanOptions& options, MemoryResultList&& list = MemoryResultList(),
                 std::shared_ptr<const AddressFilter> filter = nullptr)
{
    RunContext context = plainRun(kStop);
    context.filter = std::move(filter);
    scanFolder(options.Folder, options, options.RecursiveScanFolders, list, context);
    return linesOf(list);
}

QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

// The names in a folder, in the order the file system lists them.
QList<QByteArray> listingOrder(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
        names.append(QByteArray(entry->d_name));
    if (dir)
        ::closedir(dir);
    return names;
}

// A walk that hangs fails the test instead of holding the suite.
struct Watchdog
{
    Watchdog()
    {
        ::signal(SIGALRM, [](int) {
            static const char message[] = "FAIL: the walk did not end within 30 s\n";
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, message, sizeof message - 1);
            ::_exit(3);
        });
        ::alarm(30);
    }
    ~Watchdog() { ::alarm(0); }
};

// The text of a file holding these addresses, and the list a walk of files
// holding them in turn must give: each address once, where first found.
QByteArray fileOf(const QStringList& addresses)
{
    return addresses.join(QLatin1Char(' ')).toLatin1() + '\n';
}

QStringList firstFound(const QList<QStringList>& files)
{
    QStringList lines;
    QSet<QString> seen;
    for (const QStringList& file : files) {
        for (const QString& address : file) {
            if (!seen.contains(address)) {
                seen.insert(address);
                lines.append(address);
            }
        }
    }
    return lines;
}

// A chain of folders with one file each, so the walk's order is known: two
// big files (read in many pieces and handed over in many chunks, the second
// held back while the first is offered) and many small ones after them that
// the readers finish long before. Repeats across files, and addresses
// written with leading zeros, which the list keeps by their text.
QList<QStringList> chainOfFiles(const TreeFixture& tree)
{
    QList<QStringList> files;
    QStringList big;
    for (int i = 0; i < 300000; ++i)
        big.append(QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255));
    files.append(big);
    QStringList second;
    for (int i = 0; i < 100000; ++i)
        second.append(i % 2 ? big.at(i * 3) : QStringLiteral("172.16.%1.%2").arg(i >> 9).arg((i >> 1) & 255));
    files.append(second);
    for (int k = 0; k < 40; ++k) {
        files.append({QStringLiteral("192.168.%1.1").arg(k), big.at(k * 7000), QStringLiteral("010.0.%1.001").arg(k),
                      QStringLiteral("192.168.%1.2").arg(k), second.at(k * 2)});
    }
    QByteArray folder;
    for (qsizetype k = 0; k < files.size(); ++k) {
        folder += "d" + QByteArray::number(k) + '/';
        tree.file(folder + "f.txt", fileOf(files.at(k)));
    }
    return files;
}

} // namespace


class TestScanFolder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_case = 0;

    // A fresh, empty root for each test.
    TreeFixture newTree()
    {
        const QByteArray root = QFile::encodeName(m_dir.path()) + "/case" + QByteArray::number(++m_case);
        if (::mkdir(root.constData(), 0755) != 0)
            qFatal("cannot make %s", root.constData());
        return TreeFixture(root);
    }

private slots:
    void init() { kStop = StopToken(); }

    void masksAndRecursion_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("recurse");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char* name, const char* mask, bool recurse, const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(mask) << recurse << sorted(addresses(expected));
        };
        row("every file", "*.*", true, "10.0.0.1 10.0.0.2 10.0.0.3 10.0.0.4 10.0.1.1 10.0.1.2 10.0.2.1");
        row("every file, no recursion", "*.*", false, "10.0.0.1 10.0.0.2 10.0.0.3 10.0.0.4");
        row("extension in every folder", "*.txt", true, "10.0.0.1 10.0.0.4 10.0.1.1 10.0.2.1");
        row("extension ignores case", "*.log", true, "10.0.0.2 10.0.1.2");
        row("extension, no recursion", "*.log", false, "10.0.0.2");
        row("name only in a deep folder", "e.txt", true, "10.0.2.1");
        row("semicolon is part of the name", "x;y.txt", true, "10.0.0.4");
        row("semicolon separates no masks", "*.txt;*.log", true, "");
        row("empty mask", "", true, "");
        row("a folder's name selects no file", "sub", true, "");
    }
    void masksAndRecursion()
    {
        QFETCH(QString, mask);
        QFETCH(bool, recurse);
        QFETCH(QStringList, expected);
        const TreeFixture tree = newTree();
        tree.file("a.txt", "10.0.0.1");
        tree.file("b.log", "10.0.0.2");
        tree.file("README", "10.0.0.3");
        tree.file("x;y.txt", "10.0.0.4");
        tree.file("sub/c.txt", "10.0.1.1");
        tree.file("sub/d.LOG", "10.0.1.2");
        tree.file("sub/deeper/e.txt", "10.0.2.1");
        FolderScanOptions options = optionsFor(tree.root());
        options.Mask = mask;
        options.RecursiveScanFolders = recurse;
        QCOMPARE(sorted(walk(options)), expected);
    }

    void filesComeBeforeSubFoldersDepthFirst()
    {
        const TreeFixture tree = newTree();
        // Each file's address names its folder (third octet) and itself.
        const QList<QByteArray> folders = {"", "s1/", "s1/t/", "s2/", "s3/u/"};
        for (int f = 0; f < folders.size(); ++f)
            for (int i = 1; i <= 4; ++i)
                tree.file(folders[f] + "file" + QByteArray::number(i) + ".txt",
                          "10.0." + QByteArray::number(f) + '.' + QByteArray::number(i));
        const QStringList found = walk(optionsFor(tree.root()));
        QCOMPARE(found.size(), folders.size() * 4);

        const auto folderOf = [&](const QString& address) {
            return folders[address.section(QLatin1Char('.'), 2, 2).toInt()];
        };
        // The root's files first, in the order the file system lists them.
        QStringList rootOrder;
        for (const QByteArray& name : listingOrder(tree.root()))
            if (name.startsWith("file"))
                rootOrder.append(QStringLiteral("10.0.0.") + QString::fromLatin1(name.mid(4, 1)));
        QCOMPARE(found.mid(0, 4), rootOrder);
        // Each sub-folder is walked completely, its own files before its sub-folders'.
        QStringList seenFolders;
        for (const QString& address : found) {
            const QString folder = QString::fromLatin1(folderOf(address));
            if (seenFolders.isEmpty() || seenFolders.last() != folder) {
                QVERIFY2(!seenFolders.contains(folder), qPrintable(folder + QStringLiteral(" came back")));
                seenFolders.append(folder);
            }
        }
        QVERIFY(seenFolders.indexOf(QStringLiteral("s1/")) < seenFolders.indexOf(QStringLiteral("s1/t/")));
        QCOMPARE(seenFolders.indexOf(QStringLiteral("s1/t/")), seenFolders.indexOf(QStringLiteral("s1/")) + 1);
    }

    void folderWithAndWithoutTrailingSeparator()
    {
        const TreeFixture tree = newTree();
        tree.file("a.txt", "10.9.0.1");
        tree.file("s/b.txt", "10.9.0.2");
        const QStringList plain = walk(optionsFor(tree.root()));
        QCOMPARE(sorted(plain), addresses("10.9.0.1 10.9.0.2"));
        QCOMPARE(walk(optionsFor(tree.root() + '/')), plain);
    }

    void emptyFilesAreNeverOpened()
    {
        const TreeFixture tree = newTree();
        tree.file("empty.txt", QByteArray());
        tree.file("full.txt", "10.1.1.1");
        OpenWatch watch({tree.root()});
        QCOMPARE(walk(optionsFor(tree.root())), addresses("10.1.1.1"));
        const QHash<QByteArray, int> opens = watch.fileOpens();
        QCOMPARE(opens.value(tree.path("full.txt")), 1);
        QCOMPARE(opens.value(tree.path("empty.txt")), 0);
    }

    void sizeLimit_data()
    {
        QTest::addColumn<bool>("skipBigger");
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("scanned");
        const qint64 mb = 1048576;
        QTest::newRow("1 MB limit, exactly 1 MB") << true << 1 << mb << true;
        QTest::newRow("1 MB limit, one byte more") << true << 1 << mb + 1 << false;
        QTest::newRow("1 MB limit, one byte less") << true << 1 << mb - 1 << true;
        QTest::newRow("2048 MB limit, exactly 2 GB") << true << 2048 << 2048 * mb << true;
        QTest::newRow("2048 MB limit, one byte more") << true << 2048 << 2048 * mb + 1 << false;
        QTest::newRow("4096 MB limit, 3 GB") << true << 4096 << 3072 * mb << true;
        QTest::newRow("4096 MB limit, 5 GB") << true << 4096 << 5120 * mb << false;
        QTest::newRow("100000 MB limit, 5 GB") << true << 100000 << 5120 * mb << true;
        QTest::newRow("no limit, 5 GB") << false << 1 << 5120 * mb << true;
    }
    void sizeLimit()
    {
        QFETCH(bool, skipBigger);
        QFETCH(int, megabytes);
        QFETCH(qint64, size);
        QFETCH(bool, scanned);
        const TreeFixture tree = newTree();
        tree.sparseFile("big.txt", "10.2.2.2 ", size);
        tree.file("small.txt", "10.2.2.1");
        FolderScanOptions options = optionsFor(tree.root());
        options.SkipFilesBiggerThan = skipBigger;
        options.MBsValue = megabytes;
        QCOMPARE(sorted(walk(options)), addresses(scanned ? "10.2.2.1 10.2.2.2" : "10.2.2.1"));
    }

    void fileThatGrowsAfterListing_data()
    {
        QTest::addColumn<bool>("skipBigger");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("size limit on") << true << addresses("1.1.1.1");
        QTest::newRow("no size limit") << false << addresses("1.1.1.1");
    }
    void fileThatGrowsAfterListing()
    {
        QFETCH(bool, skipBigger);
        QFETCH(QStringList, expected);
        const TreeFixture tree = newTree();
        const qint64 mb = 1048576;
        QByteArray start = "1.1.1.1 ";
        start += QByteArray(mb - 4096 - start.size(), 'x');
        tree.file("grow.txt", start);
        // While the file is being read, a writer makes it pass the limit (the
        // second address within the first megabyte, the third beyond it):
        // nothing written after the file was opened is read, with or without
        // the size option, so a file that keeps growing cannot hold the walk.
        HookedResultList list;
        list.onAdd = [&](std::string_view address) {
            if (address != "1.1.1.1")
                return;
            QFile file(QFile::decodeName(tree.path("grow.txt")));
            if (!file.open(QIODevice::Append))
                qFatal("cannot append");
            file.write(" 8.8.8.8 " + QByteArray(8192, 'y') + " 9.9.9.9 ");
        };
        FolderScanOptions options = optionsFor(tree.root());
        options.SkipFilesBiggerThan = skipBigger;
        options.MBsValue = 1;
        QCOMPARE(walk(options, std::move(list)), expected);
    }

    void hiddenFilesAndFolders_data()
    {
        QTest::addColumn<bool>("skipHidden");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("hidden files skipped") << true << sorted(addresses("10.1.0.2 10.1.0.5"));
        QTest::newRow("hidden files scanned") << false << sorted(addresses("10.1.0.1 10.1.0.2 10.1.0.4 10.1.0.5"));
    }
    void hiddenFilesAndFolders()
    {
        QFETCH(bool, skipHidden);
        QFETCH(QStringList, expected);
        const TreeFixture tree = newTree();
        tree.file(".hidden.txt", "10.1.0.1");
        tree.file("plain.txt", "10.1.0.2");
        tree.file(".hiddendir/in.txt", "10.1.0.3"); // never entered
        tree.link(".hiddenlink", "visible");        // a hidden link to a folder: never entered
        tree.file("visible/.deep.txt", "10.1.0.4");
        tree.file("visible/ok.txt", "10.1.0.5");
        tree.folder("visible/.inner");
        tree.file("visible/.inner/deeper.txt", "10.1.0.6"); // never entered
        FolderScanOptions options = optionsFor(tree.root());
        options.SkipHiddenFiles = skipHidden;
        options.SkipSystemFiles = false;
        OpenWatch watch({tree.root(), tree.path("visible")});
        QCOMPARE(sorted(walk(options)), expected);
        // Through the hidden link the folder would have been walked twice.
        for (int count : watch.fileOpens())
            QCOMPARE(count, 1);
    }

    void specialFilesAreNeverOpened_data()
    {
        QTest::addColumn<bool>("skipSystem");
        QTest::newRow("system files skipped") << true;
        QTest::newRow("system files not skipped") << false;
    }
    void specialFilesAreNeverOpened()
    {
        QFETCH(bool, skipSystem);
        const TreeFixture tree = newTree();
        tree.file("a.txt", "10.5.0.1");
        QCOMPARE(::mkfifo(tree.path("pipe").constData(), 0644), 0);
        QCOMPARE(::mkfifo(tree.path(".hiddenpipe").constData(), 0644), 0);
        tree.link("link-to-pipe", "pipe");
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = tree.path("socket");
        QVERIFY(socketPath.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
        QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // A device node where the file system allows one (root, no nodev).
        const bool device = ::mknod(tree.path("null").constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;

        FolderScanOptions options = optionsFor(tree.root());
        options.SkipSystemFiles = skipSystem;
        options.SkipHiddenFiles = false;
        options.SkipFilesBiggerThan = false;
        OpenWatch watch({tree.root()});
        {
            Watchdog watchdog;
            QCOMPARE(walk(options), addresses("10.5.0.1"));
        }
        ::close(sock);
        const QHash<QByteArray, int> opens = watch.fileOpens();
        QCOMPARE(opens.value(tree.path("a.txt")), 1);
        for (const char* name : {"pipe", ".hiddenpipe", "null"})
            QVERIFY2(!opens.contains(tree.path(name)), name);
        if (!device)
            qInfo("no device node could be made here; pipes and sockets were checked");
    }

    void linkLoopsEnd()
    {
        const TreeFixture tree = newTree();
        tree.file("a/file.txt", "10.2.0.1");
        tree.link("a/up", "..");  // to an ancestor
        tree.link("a/self", "."); // to itself
        tree.file("p/f.txt", "10.2.0.2");
        tree.link("p/to-q", "../q"); // two links to each other's folders
        tree.file("q/g.txt", "10.2.0.3");
        tree.link("q/to-p", "../p");
        tree.link("loop1", "loop2"); // links that lead only to each other
        tree.link("loop2", "loop1");
        QTemporaryDir elsewhere;
        const TreeFixture outside(QFile::encodeName(elsewhere.path()));
        outside.file("ext/h.txt", "10.2.0.4");
        tree.link("out", outside.path("ext")); // a link to another folder is entered

        OpenWatch watch({tree.path("a"), tree.path("p"), tree.path("q"), outside.path("ext")});
        {
            Watchdog watchdog;
            QCOMPARE(sorted(walk(optionsFor(tree.root()))), sorted(addresses("10.2.0.1 10.2.0.2 10.2.0.3 10.2.0.4")));
        }
        const QHash<QByteArray, int> opens = watch.fileOpens();
        QCOMPARE(opens.size(), 4);
        for (auto it = opens.cbegin(); it != opens.cend(); ++it)
            QVERIFY2(it.value() == 1, it.key().constData());
    }

    void namesThatAreNotUtf8()
    {
        const TreeFixture tree = newTree();
        tree.file("\xFF\xFE.txt", "10.3.0.1");
        tree.file("dir\xE9/in\x80.txt", "10.3.0.2");
        tree.file("plain.txt", "10.3.0.3");
        // QTemporaryDir cannot see these names to remove them.
        const auto cleanup = qScopeGuard([&] {
            ::unlink(tree.path("dir\xE9/in\x80.txt").constData());
            ::rmdir(tree.path("dir\xE9").constData());
            ::unlink(tree.path("\xFF\xFE.txt").constData());
        });
        QCOMPARE(sorted(walk(optionsFor(tree.root(), "*.txt"))), sorted(addresses("10.3.0.1 10.3.0.2 10.3.0.3")));
        QCOMPARE(walk(optionsFor(tree.root(), "?.txt", false)), QStringList());
        QCOMPARE(walk(optionsFor(tree.root(), "??.txt", false)), addresses("10.3.0.1"));
    }

    void foldersAndFilesThatCannotBeRead()
    {
        const TreeFixture tree = newTree();
        tree.file("a/f.txt", "10.4.0.1");
        tree.file("locked/g.txt", "10.4.0.2");
        tree.file("z/h.txt", "10.4.0.3");
        tree.file("unreadable.txt", "10.4.0.4");
        tree.file("readable.txt", "10.4.0.5");
        QCOMPARE(::chmod(tree.path("locked").constData(), 0), 0);
        QCOMPARE(::chmod(tree.path("unreadable.txt").constData(), 0), 0);
        // The tests may run as root, who reads everything: this thread takes
        // an ordinary user's file access rights for the walk.
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        const uid_t before = uid_t(::setfsuid(65534));
        const bool dropped = uid_t(::setfsuid(65534)) == 65534;
        const int probe = dropped ? ::open(tree.path("locked").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : 0;
        const bool denied = probe < 0;
        if (probe > 0)
            ::close(probe);
        QStringList found;
        if (denied)
            found = sorted(walk(optionsFor(tree.root())));
        ::setfsuid(before);
        ::chmod(tree.path("locked").constData(), 0755);
        if (!denied)
            QSKIP("file access rights cannot be dropped here, so nothing is unreadable");
        QCOMPARE(found, sorted(addresses("10.4.0.1 10.4.0.3 10.4.0.5")));
    }

    // Several files are read at once; the list is still what scanning them
    // one after another in walk order gives.
    void filesReadAtOnceAreListedInWalkOrder()
    {
        const Watchdog watchdog;
        const TreeFixture tree = newTree();
        const QList<QStringList> files = chainOfFiles(tree);
        QCOMPARE(walk(optionsFor(tree.root())), firstFound(files));
    }

    // A stop in the middle of a big file that later files were read beside:
    // the list is exactly the start of the full one, and the walk ends.
    void stopInsideABigFileListsAnExactStart()
    {
        const Watchdog watchdog;
        const TreeFixture tree = newTree();
        const QStringList all = firstFound(chainOfFiles(tree));
        for (const qsizetype stopAt : {qsizetype(1), qsizetype(123457), qsizetype(350001)}) {
            kStop.reset();
            HookedResultList list;
            stopAtAdd(list, stopAt, kStop);
            QCOMPARE(walk(optionsFor(tree.root()), std::move(list)), all.mid(0, stopAt));
        }
    }

    // An error of the exclusion test ends the file in hand, as it does when
    // that file is scanned on its own; the files after it are still listed.
    void exclusionErrorEndsOnlyTheFileInHand()
    {
        const Watchdog watchdog;
        const TreeFixture tree = newTree();
        QList<QStringList> files = chainOfFiles(tree);
        static const std::string failing = files.at(1).at(5000).toStdString();
        const auto filter = functionFilter([](std::string_view address) -> bool {
            if (address == failing)
                throw std::runtime_error("word cannot be tried");
            return false;
        });
        files[1] = files.at(1).mid(0, 5000);
        QCOMPARE(walk(optionsFor(tree.root()), MemoryResultList(), filter), firstFound(files));
    }

    // Readers leave out an address they met in an earlier file only once the
    // offering has taken it through every step. Here its first finds end
    // their files with an error, so the next file that names it lists it:
    // every reader meets it in file after file before that.
    void addressWhoseFindsFailedIsListedFromTheNextFile()
    {
        const Watchdog watchdog;
        const TreeFixture tree = newTree();
        QList<QStringList> files;
        QByteArray folder;
        for (int k = 0; k < 200; ++k) {
            files.append({QStringLiteral("10.7.%1.1").arg(k), QStringLiteral("10.7.255.255"),
                          QStringLiteral("10.7.%1.2").arg(k)});
            folder += "d" + QByteArray::number(k) + '/';
            tree.file(folder + "f.txt", fileOf(files.last()));
        }
        constexpr int kFailing = 20;
        static std::atomic<int> tries;
        tries = 0;
        const auto filter = functionFilter([](std::string_view address) -> bool {
            if (address == "10.7.255.255" && tries++ < kFailing)
                throw std::runtime_error("word cannot be tried");
            return false;
        });
        for (int k = 0; k < kFailing; ++k)
            files[k] = files.at(k).mid(0, 1);
        QCOMPARE(walk(optionsFor(tree.root()), MemoryResultList(), filter), firstFound(files));
    }

    void stopEndsTheWalkBeforeTheNextFile()
    {
        const TreeFixture tree = newTree();
        for (int i = 0; i < 20; ++i) {
            const QByteArray n = QByteArray::number(i);
            tree.file("f" + n + ".txt", "10.6.0." + n + " 10.6.1." + n);
            tree.file("sub" + n + "/g.txt", "10.6.2." + n);
        }
        HookedResultList list;
        list.onAdd = [](std::string_view) { kStop.requestStop(); };
        QCOMPARE(walk(optionsFor(tree.root()), std::move(list)).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestScanFolder)
#include "tst_ScanFolder.moc"


