// Where the program keeps its files: beside the executable when it runs from
// its build folder or a copied folder; per user under $XDG_CONFIG_HOME (the
// documents under <prefix>/share/doc/quillon) when it is installed, never in
// the installation folder, even as root.

#include "core/util/AppDir.h"
#include "core/words/WordFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>

#include <sys/stat.h>

namespace {

// Checks where settings, word list and documents end up, by building folder trees in temporary
// directories and asking the path functions about them. The layout test only calls
// isInstalledLayout; the others point the environment variables into their tree, name an
// executable folder with setAppDirOverride, and then compare the returned paths and the files that
// writes leave behind. The override is dropped after each test or data row. The environment is put
// back only when the test object is destroyed, so a variable set by one test stays set for the
// next ones.
QStringList names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QLatin1String(name));
    return list;
}

// mkpath also makes missing parents, so "usr/bin" gives usr and usr/bin. A failing QVERIFY2
// records the failure and returns from this helper, not from its caller.
void makeFolders(const QString& root, const QStringList& folders)
{
    for (const QString& folder : folders)
        QVERIFY2(QDir(root).mkpath(folder), qPrintable(folder));
}

// Opening for writing is enough to create the file, and it stays empty; the test with the blocked
// config folder later relies on that size of 0.
void makeFile(const QString& path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

// The mask drops the file type and keeps the permission, set-id and sticky bits: a folder with
// st_mode 040700 gives 0700. A failed stat gives -1, which equals no mode, so a missing path fails
// the comparison.
int modeOf(const QString& path)
{
    struct stat status
    { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Hidden and System make dot files and special files count too, so a leftover of any such kind
// shows. QDir sorts by name by default, which is why the expected lists are written in name order.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Keeps an environment variable as it was before the test.
class SavedVariable
{
public:
    explicit SavedVariable(const char* name)
        : m_name(name)
        , m_set(qEnvironmentVariableIsSet(name))
        , m_value(qgetenv(name))
    {
    }
    // An unset variable is removed again, not set to an empty value, since programs may tell the
    // two apart.
    ~SavedVariable()
    {
        if (m_set)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // below do.
    const char* m_name;
    // qgetenv gives an empty array both for an unset and for an empty variable, so the value alone
    // could not tell which to restore.
    bool m_set;
    QByteArray m_value;
};

} // namespace

class TestAppDir : public QObject
{
    Q_OBJECT

private:
    // As members these are filled before the first test runs and put back after the last one,
    // whichever tests failed in between.
    SavedVariable m_home{"HOME"};
    SavedVariable m_configHome{"XDG_CONFIG_HOME"};

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one, so
    // no executable folder leaks into the next.
    void cleanup() { setAppDirOverride(QString()); }

    void installedLayout_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("executableDir");
        QTest::addColumn<bool>("installed");

        QTest::newRow("build folder") << names({"build"}) << names({}) << "build" << false;
        QTest::newRow("copied folder") << names({"tools/quillon"}) << names({}) << "tools/quillon" << false;
        // The rows expect true only for a folder named exactly "bin" with a folder "share" beside
        // it; the later rows each break one of these conditions.
        QTest::newRow("prefix") << names({"usr/bin", "usr/share"}) << names({}) << "usr/bin" << true;
        // With a trailing separator the text after the last slash is empty, so a plain cut at that
        // slash would not find "bin".
        QTest::newRow("prefix, trailing separator")
            << names({"usr/bin", "usr/share"}) << names({}) << "usr/bin/" << true;
        QTest::newRow("local prefix") << names({"usr/local/bin", "usr/local/share"}) << names({}) << "usr/local/bin"
                                      << true;
        QTest::newRow("bin without share") << names({"home/bin"}) << names({}) << "home/bin" << false;
        QTest::newRow("share is a file") << names({"opt/bin"}) << names({"opt/share"}) << "opt/bin" << false;
        QTest::newRow("Bin") << names({"opt/Bin", "opt/share"}) << names({}) << "opt/Bin" << false;
        QTest::newRow("share beside, folder not bin")
            << names({"opt/binaries", "opt/share"}) << names({}) << "opt/binaries" << false;
    }

    void installedLayout()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, executableDir);
        QFETCH(bool, installed);
        QTemporaryDir root;
        makeFolders(root.path(), folders);
        for (const QString& file : files)
            makeFile(root.filePath(file));
        QCOMPARE(isInstalledLayout(root.filePath(executableDir)), installed);
    }

    // A build or copied folder keeps everything beside the executable and
    // makes no folder of its own elsewhere.
    void portableKeepsFilesBesideTheExecutable()
    {
        QTemporaryDir root;
        // The trailing slash matters: dataDir and documentDir are compared with this as text.
        const QString exe = root.filePath(QStringLiteral("copied")) + QLatin1Char('/');
        // A "share" folder beside "copied" shows that it does not make an installation by itself.
        makeFolders(root.path(), {QStringLiteral("copied"), QStringLiteral("share")});
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
        setAppDirOverride(exe);

        QCOMPARE(dataDir(), exe);
        QCOMPARE(documentDir(), exe);
        // The value written differs from the default given on reading, so getting false back
        // proves that it was stored.
        regWriteBool(QStringLiteral("RecursiveScanFolders"), false);
        QVERIFY(writeWordFile(wordFilePath(), QStringLiteral("10.*")));
        QCOMPARE(regReadBool(QStringLiteral("RecursiveScanFolders"), true), false);
        QVERIFY(QFile::exists(exe + QStringLiteral("Quillon.reg")));
        QVERIFY(QFile::exists(exe + QStringLiteral("Exclude.db")));
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("config"))));
    }

    // Installed, the settings and the words go to the user's config folder,
    // made for its owner on first use; the installation folder stays as it
    // was, also when the tests run as root.
    void installedKeepsFilesPerUser()
    {
        QTemporaryDir root;
        makeFolders(root.path(), {QStringLiteral("usr/bin"), QStringLiteral("usr/share")});
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        // Neither "home" nor ".config" exists yet, so the missing parents have to be made as well.
        const QString config = root.filePath(QStringLiteral("home/.config"));
        qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        setAppDirOverride(bin);

        const QString data = config + QStringLiteral("/quillon/");
        QCOMPARE(documentDir(), root.filePath(QStringLiteral("usr/share/doc/quillon/")));
        QCOMPARE(dataDir(), data);
        QVERIFY(QFileInfo(data).isDir());
        // Both levels are checked, since a private "quillon" inside a more open new ".config"
        // would otherwise pass.
        for (const QString& made : {config, data})
            QCOMPARE(modeOf(made), 0700);

        regWriteBool(QStringLiteral("RecursiveScanFolders"), false);
        regWriteInteger(QStringLiteral("MBsValue"), 120);
        QVERIFY(writeWordFile(wordFilePath(), QStringLiteral("10.*\r\n*.255")));
        QCOMPARE(settingsFilePath(), data + QStringLiteral("Quillon.reg"));
        QCOMPARE(wordFilePath(), data + QStringLiteral("Exclude.db"));
        // The whole listing is compared, so a temporary file left by either write would fail here.
        QCOMPARE(entries(data), (names({"Exclude.db", "Quillon.reg"})));
        QCOMPARE(regReadBool(QStringLiteral("RecursiveScanFolders"), true), false);
        QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 120);
        QVERIFY(entries(bin).isEmpty());
        // The document folder is only named, not made: "usr/share/doc" is never created by the
        // test, and "usr" must still hold just its two folders.
        QCOMPARE(entries(root.filePath(QStringLiteral("usr"))), (names({"bin", "share"})));
    }

    void configFolder_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // below the temporary root

        // "@" stands for the temporary root, whose path is known only once the row runs: with root
        // /tmp/a, "@/xdg" becomes /tmp/a/xdg and the answer must be /tmp/a/xdg/quillon/.
        QTest::newRow("set") << true << "@/xdg"
                             << "xdg/quillon/";
        QTest::newRow("unset") << false << QString() << "home/.config/quillon/";
        QTest::newRow("empty") << true << QString() << "home/.config/quillon/";
        // The XDG rules make a relative path invalid, so it must be ignored like an unset
        // variable.
        QTest::newRow("relative") << true << "xdg"
                                  << "home/.config/quillon/";
    }

    void configFolder()
    {
        QFETCH(bool, set);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QTemporaryDir root;
        makeFolders(root.path(), {QStringLiteral("usr/bin"), QStringLiteral("usr/share"), QStringLiteral("home")});
        qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
        if (set)
            qputenv("XDG_CONFIG_HOME", QString(value).replace(QLatin1Char('@'), root.path()).toUtf8());
        else
            qunsetenv("XDG_CONFIG_HOME");
        setAppDirOverride(root.filePath(QStringLiteral("usr/bin")));
        QCOMPARE(dataDir(), root.filePath(expected));
        QVERIFY(QFileInfo(root.filePath(expected)).isDir());
    }

    // A config folder that cannot be made: the options keep their defaults,
    // writes are dropped, and nothing lands in the installation folder.
    void configFolderThatCannotBeMade()
    {
        QTemporaryDir root;
        makeFolders(root.path(), {QStringLiteral("usr/bin"), QStringLiteral("usr/share")});
        // A regular file where a parent folder is needed stops mkdir for root too, which
        // permission bits would not do.
        makeFile(root.filePath(QStringLiteral("blocked")));
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("blocked/config")).toUtf8());
        setAppDirOverride(bin);

        QVERIFY(!QFileInfo(dataDir()).isDir());
        regWriteBool(QStringLiteral("RecursiveScanFolders"), false);
        // False was written above; reading the default true shows that the write was dropped.
        QCOMPARE(regReadBool(QStringLiteral("RecursiveScanFolders"), true), true);
        QCOMPARE(regReadInteger(QStringLiteral("MBsValue"), 50), 50);
        QVERIFY(!writeWordFile(wordFilePath(), QStringLiteral("10.*")));
        QVERIFY(entries(bin).isEmpty());
        QCOMPARE(QFileInfo(root.filePath(QStringLiteral("blocked"))).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAppDir)
#include "tst_AppDir.moc"
