// The install and the Debian package: `cmake --install` into a temporary
// prefix puts the two programs into bin/, their documents into
// share/doc/quillon/, the manual pages, the shell completion, the
// applications-menu entry with its icon at each size and the software-centre
// description where a Linux desktop looks for them; the build folder has the
// documents beside build/quillon. The installed window, started from that
// prefix and driven with input events, keeps its options and words per user
// and writes nothing into the prefix. The package holds the same files.

#include "tests/TestPaths.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <optional>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Serves as user id and as group id: the window's process takes both from it, and giveTo sets both
// on the home folder.
constexpr uid_t kOrdinaryUser = kUnprivilegedId; // nobody

// A file that cannot be opened gives the text "<missing>" instead of an empty array, so a failed
// comparison says why. Two missing files compare equal, though, so a caller that compares two
// results must first make sure that one of them was really read.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The defaults describe a program that never ran. The exit code and the output mean something only
// once ran is true.
struct Finished
{
    // True when the program started, ended within the time limit and did not crash. A non-zero
    // exit code still counts as having run, so callers check exitCode as well.
    bool ran = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the program ends or timeoutMs is over. The limit covers the wait for the end, not
// the wait for the start. A program still running after that is killed when the local QProcess is
// destroyed.
Finished runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, arguments);
    Finished result;
    // The order matters: exitStatus() is NormalExit also for a process that never started, so it
    // tells something only after both waits have succeeded.
    result.ran =
        process.waitForStarted() && process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Every file and folder below root with its size and change time, so that any
// write shows.
QStringList snapshotOf(const QString& root)
{
    QStringList entries;
    // Hidden and System bring in dot files and special entries, which a stray write might leave
    // behind. Folders are listed too, so a file made and removed again inside a sub-folder still
    // shows through that folder's change time. The root itself is not listed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries.append(QStringLiteral("%1 %2 %3")
                           .arg(QDir(root).relativeFilePath(info.filePath()))
                           .arg(info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch()));
    }
    // A directory iterator promises no order, and callers compare two lists entry by entry.
    entries.sort();
    return entries;
}

// The files (not folders) below root, relative to it.
QStringList filesBelow(const QString& root)
{
    // Folders are left out, so an empty one makes no difference to the comparison with the
    // package's contents.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// The options that `quillon-cli --help` lists.
QStringList cliOptions()
{
    // When the program cannot run, its output is empty and so is the list. Callers therefore first
    // look for one option they know, or their loops over the list would pass without testing
    // anything.
    const Finished help = runProgram(QStringLiteral(QUILLON_CLI_PATH), {QStringLiteral("--help")});
    QStringList options;
    // The look-behind refuses a dash that follows a letter, digit, underscore or another dash, so
    // the "-h" inside a hyphenated word is not taken. "--exclude-file" is captured whole, and "-h"
    // is the one short option picked up.
    const QRegularExpression option(QStringLiteral("(?<![\\w-])(--[a-z][a-z-]*|-h)\\b"));
    for (auto it = option.globalMatch(QString::fromUtf8(help.out)); it.hasNext();) {
        const QString name = it.next().captured(1);
        // The usage may show one option several times. It is kept once, at the place where it
        // first appears.
        if (!options.contains(name))
            options.append(name);
    }
    return options;
}

// Gives the highest uid_t value when the file cannot be examined, so a missing file fails the
// comparison with the expected user.
uid_t ownerOf(const QString& path)
{
    struct stat status
    { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_uid : uid_t(-1);
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky: a
// folder with st_mode 040700 gives 0700. A failed stat gives -1, which no mode equals.
int modeOf(const QString& path)
{
    struct stat status
    { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Copies the files of the folder from into the new folder to, both open to
// every user for reading.
bool copyReadableByAll(const QString& from, const QString& to)
{
    // This is mode 0755. Other users need the execute bit to enter the folder, and only the owner
    // may write.
    const QFileDevice::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // The permissions are set explicitly because the umask of the running user may have taken bits
    // away from the new folder.
    if (!QDir().mkpath(to) || !QFile::setPermissions(to, all))
        return false;
    // Files directly in the folder are copied; sub-folders and hidden files are not.
    const QStringList files = QDir(from).entryList(QDir::Files);
    for (const QString& name : files) {
        const QString copy = QDir(to).filePath(name);
        // QFile::copy never overwrites, so a name already present in the target folder makes the
        // whole copy fail.
        if (!QFile::copy(QDir(from).filePath(name), copy) || !QFile::setPermissions(copy, all))
            return false;
    }
    // A missing source folder also lists no files. Failing here reports an absent plugin at once,
    // instead of later as a window that sends no report.
    return !files.isEmpty();
}

// Hands the folder and what lies below it to user, with the same number as group. This needs
// root's rights, which is why the test row that leads here exists only for root.
bool giveTo(const QString& path, uid_t user)
{
    if (::chown(QFile::encodeName(path).constData(), user, user) != 0)
        return false;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // lchown changes a symbolic link itself, so a link that points out of the folder does not
        // give away its target.
        if (::lchown(QFile::encodeName(it.next()).constData(), user, user) != 0)
            return false;
    }
    return true;
}

} // namespace

// Qt Test calls initTestCase first and runs no test when it fails. It installs once into m_prefix,
// and the tests then only read from there, so they do not depend on each other's order. A slot
// ending in _data supplies the rows for the slot of the same name.
class TestInstall : public QObject
{
    Q_OBJECT

private:
    // Nothing may be added here after the installation: debianPackage compares the file list with
    // the package, and the window test compares snapshots. The folder is removed when the test
    // object is destroyed.
    QTemporaryDir m_prefix;
    // The plugin that drives the installed window, copied where every user
    // may load it: the build folder may sit in a folder only its owner may
    // enter (a private home), where an ordinary user cannot reach it.
    QTemporaryDir m_plugins;

    // The path must not begin with a slash, because QTemporaryDir::filePath refuses absolute
    // paths.
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }

    // Starts the installed window as a person would, with the home folder
    // home, and lets the driver plugin report what the window shows, click
    // the check boxes named in click, add word on the Filters tab and press
    // Esc. Gives the report, or nothing when the window did not end well.
    QByteArray runInstalledWindow(const QString& home, bool ordinaryUser, const QString& click, const QString& word)
    {
        // The report lies in the home folder because an ordinary user, who has been given that
        // folder, must be able to write it.
        const QString report = home + QStringLiteral("/report");
        // The same home serves two runs. Without this, a second run that wrote no report would be
        // judged by the first one's.
        QFile::remove(report);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The XDG variables would lead settings and data away from the home folder under test. The
        // no_proxy pair could exempt hosts from the proxy set below, and the last name could point
        // Qt at another folder of platform plugins.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY",
                                 "QT_QPA_PLATFORM_PLUGIN_PATH"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("HOME"), home);
        // The caller must have made this folder, open to its owner alone, as Qt expects of a
        // runtime folder.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        // The offscreen platform lets the window run on a machine without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Qt looks for generic plugins in the sub-folder "generic" of this path, which is why
        // initTestCase copies them into a folder of that name.
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), m_plugins.path());
        // Qt loads the generic plugins named here when the application starts, so the driver gets
        // into the installed program without the program knowing of it.
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("quillonwindowdriver"));
        // The automatic update check meets a closed local port instead of the network.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY"})
            environment.insert(QLatin1String(name), QStringLiteral("http://127.0.0.1:9"));
        environment.insert(QStringLiteral("QUILLON_DRIVER_REPORT"), report);
        environment.insert(QStringLiteral("QUILLON_DRIVER_CLICK"), click);
        environment.insert(QStringLiteral("QUILLON_DRIVER_WORD"), word);

        QProcess window;
        window.setProcessEnvironment(environment);
        window.setWorkingDirectory(home);
        // With both channels in one, a single readAll() gives the whole output for the warning
        // below.
        window.setProcessChannelMode(QProcess::MergedChannels);
        if (ordinaryUser) {
            // The function runs in the child between fork and exec, so it is limited to plain
            // system calls and leaves with _exit, which runs none of the parent's exit handlers.
            window.setChildProcessModifier([] {
                // The order is fixed: once the user id is given up, the process may no longer
                // change its groups. If one step fails, the child ends with 125 and the window
                // never starts with root's rights.
                if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0)
                    ::_exit(125);
            });
        }
        window.start(installed(QStringLiteral("bin/quillon")), {});
        const bool ended = window.waitForStarted() && window.waitForFinished(120000);
        const QByteArray output = window.readAll();
        // A crash, a timeout and a non-zero exit code all give an empty report, so the caller's
        // checks for expected lines fail. The warning then shows what the window printed.
        if (!ended || window.exitStatus() != QProcess::NormalExit || window.exitCode() != 0) {
            qWarning("the installed window ended with %d: %s", window.exitCode(), output.constData());
            return {};
        }
        // A window that ended well but left no report gives "<missing>" here, which fails the
        // caller's checks too.
        return readAll(report);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        // Others may enter it: the installed window also runs as an ordinary user.
        QVERIFY(QFile::setPermissions(m_prefix.path(), QFile::permissions(m_prefix.path()) | QFile::ReadOther
                                                           | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
        QVERIFY(m_plugins.isValid());
        QVERIFY(QFile::setPermissions(m_plugins.path(), QFile::permissions(m_plugins.path()) | QFile::ReadOther
                                                            | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
        // Runs before the installation, so a missing driver plugin stops the test early.
        QVERIFY(copyReadableByAll(QStringLiteral(QUILLON_TEST_PLUGIN_DIR "/generic"),
                                  m_plugins.filePath(QStringLiteral("generic"))));
        QProcess install;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR in front of the prefix. If it were set, as it is during package
        // builds, the files would land outside m_prefix.
        environment.remove(QStringLiteral("DESTDIR"));
        install.setProcessEnvironment(environment);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(QUILLON_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(QUILLON_BUILD_DIR), QStringLiteral("--prefix"),
                       m_prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());
    }

    void programs()
    {
        for (const char* name : {"bin/quillon", "bin/quillon-cli"}) {
            const QFileInfo program(installed(QLatin1String(name)));
            QVERIFY2(program.isFile() && program.isExecutable(), name);
        }
        // Nothing else goes into the programs' folder.
        QCOMPARE(QDir(installed(QStringLiteral("bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("quillon"), QStringLiteral("quillon-cli")}));
        // The installed front end runs from its new place.
        QProcess cli;
        // Without file arguments the text command takes its input from standard input.
        cli.start(installed(QStringLiteral("bin/quillon-cli")), {QStringLiteral("text")});
        QVERIFY(cli.waitForStarted());
        // The same address stands twice in the line, and the expected output has it once, so the
        // run also shows that repeats are dropped.
        cli.write("seen 10.1.2.3 and 10.1.2.3\n");
        // Marks the end of the input. Without it the program could go on waiting for more text
        // until the time limit.
        cli.closeWriteChannel();
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(cli.readAllStandardOutput(), QByteArray("10.1.2.3\n"));
    }

    // Installed, the program opens them from share/doc/quillon; in the build
    // folder, from beside itself.
    void documents_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("change log") << QStringLiteral("Changelog.txt");
        QTest::newRow("licence") << QStringLiteral("Eula.txt");
    }

    void documents()
    {
        QFETCH(QString, document);
        const QByteArray source = readAll(QStringLiteral(QUILLON_SOURCE_DIR "/") + document);
        // Guards the comparisons below: were the source missing as well as a copy, both would read
        // "<missing>" and compare equal. Those 9 bytes do not pass this limit.
        QVERIFY(source.size() > 100);
        QCOMPARE(readAll(installed(QStringLiteral("share/doc/quillon/")) + document), source);
        QCOMPARE(readAll(QStringLiteral(QUILLON_BUILD_DIR "/") + document), source);
    }

    // The licence once more, as a Debian copyright file.
    void copyrightFile()
    {
        const QByteArray copyright = readAll(installed(QStringLiteral("share/doc/quillon/copyright")));
        QVERIFY(copyright.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
        QVERIFY(copyright.contains("\nLicense: LicenseRef-Lumbrake-EULA\n"));
        // Split so that whole lines are compared; a licence line that is merely part of a longer
        // line does not count.
        const QList<QByteArray> lines = copyright.split('\n');
        for (const QByteArray& line : readAll(QStringLiteral(QUILLON_SOURCE_DIR "/Eula.txt")).trimmed().split('\n'))
            QVERIFY2(lines.contains(line.isEmpty() ? QByteArray(" .") : ' ' + line), line.constData());
    }

    void applicationsMenuEntry()
    {
        const QString entry = installed(QStringLiteral("share/applications/" QUILLON_APP_ID ".desktop"));
        const QList<QByteArray> lines = readAll(entry).split('\n');
        // value(0) gives an empty array when the list has no such entry, so this comparison fails
        // instead of reading out of range.
        QCOMPARE(lines.value(0), QByteArray("[Desktop Entry]"));
        for (const char* line : {"Type=Application", "Name=Quillon", "Exec=quillon %F", "Icon=quillon",
                                 "Categories=Utility;Network;", "Terminal=false"})
            QVERIFY2(lines.contains(QByteArray(line)), line);
        QCOMPARE(QDir(installed(QStringLiteral("share/applications"))).entryList(QDir::Files),
                 QStringList{QStringLiteral(QUILLON_APP_ID ".desktop")});

        // The checks above need no tool and have already run, so a machine without the validator
        // skips only the rest.
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
        const Finished check = runProgram(validator, {entry});
        QVERIFY(check.ran);
        // The output is searched as well as the exit code, so a printed error fails the test even
        // if the tool returns 0.
        QVERIFY2(check.exitCode == 0 && !check.out.contains("error:"), check.out.constData());
    }

    void iconAtEachSize()
    {
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            // One arg() call fills both places: 48 gives 48x48.
            const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/quillon.png").arg(size));
            const QImage icon(path);
            QVERIFY2(!icon.isNull(), qPrintable(path));
            // A desktop picks the icon by the folder's name, so the picture's real size has to
            // match it.
            QCOMPARE(icon.size(), QSize(size, size));
        }
    }

    // The software-centre description: named by the application id, which the
    // menu entry's name matches, with the current release.
    void softwareCentreDescription()
    {
        const QString path = installed(QStringLiteral("share/metainfo/" QUILLON_APP_ID ".metainfo.xml"));
        // A missing file fails too: "<missing>" is read as an element that is never closed, which
        // hasError() reports after the loop.
        QXmlStreamReader xml(readAll(path));
        // For an element that occurs several times, such as image, the last value stays. Releases
        // go into a list instead, because their order is checked.
        QMap<QString, QString> seen;
        QStringList releases;
        while (!xml.atEnd()) {
            // A reading error also ends the loop, since atEnd() is then true.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString name = xml.name().toString();
            if (name == QStringLiteral("release")) {
                releases.append(xml.attributes().value(QStringLiteral("version")).toString());
            } else if (name == QStringLiteral("content_rating")) {
                // The rating's kind is in its type attribute; the element's text is not read.
                seen.insert(name, xml.attributes().value(QStringLiteral("type")).toString());
            } else if (name == QStringLiteral("id") || name == QStringLiteral("launchable")
                       || name == QStringLiteral("image") || name == QStringLiteral("project_license")
                       || name == QStringLiteral("metadata_license") || name == QStringLiteral("summary")) {
                // Moves the reader on to the closing tag. A child element inside one of these
                // would raise an error, so they must hold text alone.
                seen.insert(name, xml.readElementText());
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(seen.value(QStringLiteral("id")), QStringLiteral(QUILLON_APP_ID));
        QCOMPARE(seen.value(QStringLiteral("launchable")), QStringLiteral(QUILLON_APP_ID ".desktop"));
        // The first release listed must be the version being built, so a new version needs its
        // entry at the top.
        QCOMPARE(releases.value(0), QStringLiteral(QUILLON_VERSION));
        QCOMPARE(seen.value(QStringLiteral("content_rating")), QStringLiteral("oars-1.1"));
        QVERIFY(seen.value(QStringLiteral("image")).startsWith(QStringLiteral("https://")));
        QVERIFY(!seen.value(QStringLiteral("summary")).isEmpty());
        QVERIFY(!seen.value(QStringLiteral("project_license")).isEmpty());
        QVERIFY(!seen.value(QStringLiteral("metadata_license")).isEmpty());

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        if (validator.isEmpty())
            QSKIP("appstreamcli is not installed (package appstream)");
        // Without network access the result does not depend on whether the linked pages and
        // pictures can be reached at that moment.
        const Finished check = runProgram(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
        QVERIFY(check.ran);
        QVERIFY2(check.exitCode == 0, QByteArray(check.out + check.err).constData());
        // The menu entry and the description found together, as a software centre finds them.
        const Finished tree =
            runProgram(validator, {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), m_prefix.path()});
        QVERIFY(tree.ran);
        QVERIFY2(tree.exitCode == 0, QByteArray(tree.out + tree.err).constData());
    }

    // Compressed as Debian keeps them, each a page man can read, and the
    // front end's page names every option that its usage lists.
    void manualPages()
    {
        for (const char* page : {"quillon.1", "quillon-cli.1"}) {
            const QString path = installed(QStringLiteral("share/man/man1/%1.gz").arg(QLatin1String(page)));
            // With -c the text goes to standard output and the compressed page stays as it is.
            // Plain unpacking would replace the file in the prefix, which later tests compare.
            const Finished unpacked = runProgram(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
            QVERIFY2(unpacked.ran && unpacked.exitCode == 0, qPrintable(path));
            QCOMPARE(unpacked.out, readAll(QStringLiteral(QUILLON_SOURCE_DIR "/res/man/%1").arg(QLatin1String(page))));
        }
        // The source can stand for the installed page here, because the loop above has shown that
        // they are equal.
        const QByteArray cliPage = readAll(QStringLiteral(QUILLON_SOURCE_DIR "/res/man/quillon-cli.1"));
        const QStringList options = cliOptions();
        // Makes sure the usage was really read; with an empty list the loop below would check
        // nothing.
        QVERIFY(options.contains(QStringLiteral("--exclude")));
        // The manual's source writes each dash as "\-", so "--exclude-file" is looked for as
        // "\-\-exclude\-file".
        for (const QString& option : options)
            QVERIFY2(cliPage.contains(QString(option).replace(QLatin1Char('-'), QStringLiteral("\\-")).toUtf8()),
                     qPrintable(option));
        for (const char* section : {".SH EXIT STATUS", ".SH FILES", ".SH EXAMPLES"})
            QVERIFY2(cliPage.contains(section), section);
    }

    // Tab completion as bash runs it: the function that `complete` names for
    // quillon-cli, given the words typed so far.
    void bashCompletion_data()
    {
        // The last entry is the word being completed. An empty one means that the cursor stands
        // after a space, with nothing typed yet.
        QTest::addColumn<QStringList>("words"); // after "quillon-cli"; "@" is the fixture folder
        QTest::addColumn<QStringList>("expected");

        const auto list = [](std::initializer_list<const char*> names) {
            QStringList result;
            for (const char* name : names)
                result.append(QLatin1String(name));
            return result;
        };
        // The options that file, text and folder share. The rows below add what each command has
        // of its own, so a new shared option belongs here.
        const QStringList common =
            list({"--exclude", "--exclude-file", "--only", "--only-file", "--summary", "--line-buffered", "--strict",
                  "--canonical", "--refang", "--quiet", "--sort", "--json", "--csv", "--help", "--version"});
        const QStringList folderOptions =
            list({"--mask", "--no-recurse", "--max-mb", "--no-size-limit", "--include-hidden", "--include-system"});

        QTest::newRow("commands") << list({""}) << list({"file", "text", "folder", "urls", "merge"});
        QTest::newRow("options of merge") << list({"merge", "--"}) << list({"--sort", "--help", "--version"});
        // An option in front must not be taken for the command: "fo" still completes to a command
        // name.
        QTest::newRow("command after an option") << list({"--summary", "fo"}) << list({"folder"});
        QTest::newRow("options of file") << list({"file", "--"}) << common + list({"--count", "--decompress"});
        QTest::newRow("options of text") << list({"text", "--"}) << common + list({"--count"});
        QTest::newRow("options of folder")
            << list({"folder", "--"}) << common + list({"--count", "--decompress"}) + folderOptions;
        // The options of folder also include one that begins with "--max", and it must not be
        // offered here.
        QTest::newRow("options of urls") << list({"urls", "--max"}) << list({"--max-time"});
        // "my logs" holds a space, so this row also shows that such a name comes back as one entry
        // and is not split in two.
        QTest::newRow("file names for file") << list({"file", "@/"}) << list({"@/a.txt", "@/my logs", "@/sub"});
        // The same folder as in the row above, but a.txt is left out because this command takes
        // folders.
        QTest::newRow("folder names for folder") << list({"folder", "@/"}) << list({"@/my logs", "@/sub"});
        QTest::newRow("file names for a URL list") << list({"urls", "@/a"}) << list({"@/a.txt"});
        QTest::newRow("file names for a word file") << list({"text", "--exclude-file", "@/a"}) << list({"@/a.txt"});
        // What follows --mask is a pattern, so nothing from the disk is offered.
        QTest::newRow("no file names for a mask") << list({"folder", "--mask", "@/"}) << list({});
        // A file already given and an option after it do not stop further names from being
        // offered, unlike the last row, where a second URL list gets none.
        QTest::newRow("several files") << list({"file", "@/a.txt", "-z", "@/"})
                                       << list({"@/a.txt", "@/my logs", "@/sub"});
        QTest::newRow("file names for an only-file") << list({"file", "--only-file", "@/a"}) << list({"@/a.txt"});
        QTest::newRow("one URL list only") << list({"urls", "@/a.txt", "@/"}) << list({});
    }

    void bashCompletion()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        if (bash.isEmpty())
            QSKIP("bash is not installed");
        // Made anew for each row. The rows cannot know its path, which is why they write "@" for
        // it.
        QTemporaryDir fixture;
        QVERIFY(QDir(fixture.path()).mkpath(QStringLiteral("sub"))
                && QDir(fixture.path()).mkpath(QStringLiteral("my logs")));
        QFile file(fixture.filePath(QStringLiteral("a.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Words and expected answers get the same path, so they can be compared as they are.
        for (QString& word : words)
            word.replace(QLatin1Char('@'), fixture.path());
        for (QString& word : expected)
            word.replace(QLatin1Char('@'), fixture.path());

        // $1 is the completion script; after shift only the typed words remain. `complete -p`
        // prints the registration, and sed takes the name after -F from it. The program's name is
        // word 0, so $# is the index of the last word: for "file" and "@/" it is 2. The function
        // gets the command, the current word and the previous one, as bash passes them, and its
        // answers are printed one to a line.
        const QString script =
            QStringLiteral("source \"$1\"; shift\n"
                           "function=$(complete -p quillon-cli | sed -n 's/.* -F \\([^ ]*\\) .*/\\1/p')\n"
                           "COMP_WORDS=(quillon-cli \"$@\"); COMP_CWORD=$#\n"
                           "\"$function\" quillon-cli \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                           "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
        // The second "bash" becomes $0, so the completion script's path arrives as $1. The two
        // options keep the user's own start-up files from changing the result.
        const Finished run =
            runProgram(bash, QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"), script,
                                  QStringLiteral("bash"),
                                  installed(QStringLiteral("share/bash-completion/completions/quillon-cli"))}
                          + words);
        // Text on the error channel fails the row even when the exit code is 0, because the
        // script's last command is a printf that succeeds after an earlier failure.
        QVERIFY2(run.ran && run.exitCode == 0 && run.err.isEmpty(), run.err.constData());
        // With no answers, printf still prints one empty line. Skipping empty parts turns that
        // into the empty list that some rows expect.
        QStringList offered = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The order of the answers is not part of the test, so both lists are sorted.
        offered.sort();
        expected.sort();
        QCOMPARE(offered, expected);
    }

    // Every option of the front end's usage is offered by the completion scripts.
    void completionKnowsEveryOption()
    {
        const QStringList options = cliOptions();
        QVERIFY(options.contains(QStringLiteral("--mask")));
        for (const char* script :
             {"share/bash-completion/completions/quillon-cli", "share/zsh/vendor-completions/_quillon-cli",
              "share/fish/vendor_completions.d/quillon-cli.fish"}) {
            // A script that was not installed reads as "<missing>", which holds no option, so the
            // first check fails and names the script.
            const QByteArray text = readAll(installed(QLatin1String(script)));
            for (const QString& option : options) {
                // For fish, "--exclude-file" is also looked for as "-l exclude-file " and "-h" as
                // "-s h ". The space at the end matters: without it "-l exclude-file" would pass
                // for "--exclude" as well.
                const QByteArray name = option.toUtf8();
                // fish names long options without their dashes (-l exclude-file).
                const bool offered = text.contains(name)
                                     || (QByteArray(script).endsWith(".fish")
                                         && (text.contains(QByteArray("-l " + name.mid(2) + ' '))
                                             || text.contains(QByteArray("-s " + name.mid(1) + ' '))));
                QVERIFY2(offered, qPrintable(QLatin1String(script) + QLatin1Char(' ') + option));
            }
        }
    }

    // The installed window, started twice as a person would start it, keeps
    // an option and a word in the user's config folder, makes its SendTo
    // entry point at the installed program, and writes nothing into the
    // installation prefix (also when it runs as root).
    void windowKeepsOptionAndWordPerUser_data()
    {
        QTest::addColumn<bool>("ordinaryUser");
        QTest::newRow("the user running the tests") << false;
        // Changing the user id and giving files away need root's rights, so other users get the
        // first row only.
        if (::geteuid() == 0)
            QTest::newRow("an ordinary user") << true;
    }

    void windowKeepsOptionAndWordPerUser()
    {
        QFETCH(bool, ordinaryUser);
        QTemporaryDir home;
        // runInstalledWindow names this folder as XDG_RUNTIME_DIR but does not create it.
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("runtime")));
        QVERIFY(QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The user who must own the settings files in the end.
        const uid_t user = ordinaryUser ? kOrdinaryUser : ::geteuid();
        if (ordinaryUser) {
            // Where the temporary folder is closed to others, the ordinary
            // user can reach neither the installed program nor the plugin.
            for (const QString& needed :
                 {installed(QStringLiteral("bin/quillon")), m_plugins.filePath(QStringLiteral("generic"))}) {
                const QByteArray native = QFile::encodeName(needed);
                // Asked as the ordinary user, because root may read the file whatever its folders
                // allow. An empty result means that the question could not be put at all, which is
                // a failure; a plain "no" comes from the machine's set-up and skips the row.
                const std::optional<bool> mayRead =
                    runUnprivileged([&native] { return ::access(native.constData(), R_OK) == 0; });
                QVERIFY2(mayRead.has_value(), "cannot act as the ordinary user");
                if (!*mayRead)
                    QSKIP(qPrintable(QStringLiteral("the ordinary user (uid %1) may not read %2: the temporary "
                                                    "folder is closed to other users")
                                         .arg(user)
                                         .arg(needed)));
            }
            // Comes after the runtime folder was made, so that folder is handed over too. Without
            // this step the window could not write to its own home.
            QVERIFY(giveTo(home.path(), user));
        }
        // Taken just before the first run and compared after the second, so it covers both.
        const QStringList prefixBefore = snapshotOf(m_prefix.path());

        const QString recurse = QStringLiteral("Recursively scan sub-folders");
        const QString sendTo = QStringLiteral("Add to SendTo Menu");
        const QString word = QStringLiteral("192.168.*");
        // This report gives the state before the clicks: scanning sub-folders is on, the SendTo
        // entry is off and there are no words. The changes show in the files read next and in the
        // second report.
        const QByteArray first =
            runInstalledWindow(home.path(), ordinaryUser, recurse + QLatin1Char('|') + sendTo, word);
        QVERIFY2(first.contains("option Recursively scan sub-folders=1\n"), first.constData());
        QVERIFY2(first.contains("option Add to SendTo Menu=0\n"), first.constData());
        QVERIFY2(first.contains("\nwords \n"), first.constData());

        const QString config = home.filePath(QStringLiteral(".config/quillon"));
        const QByteArray settings = readAll(config + QStringLiteral("/Quillon.reg"));
        // The click turned the option off, so 1 in the report has become 0 in the file. SendTo
        // went the other way.
        QVERIFY2(settings.contains("\"RecursiveScanFolders\"=dword:00000000"), settings.constData());
        QVERIFY2(settings.contains("\"SendTo\"=dword:00000001"), settings.constData());
        QVERIFY2(readAll(config + QStringLiteral("/Exclude.db")).contains(word.toUtf8()), settings.constData());
        // Only the user may enter the folder with the settings.
        QCOMPARE(modeOf(config), 0700);
        // Matters most in the row for the ordinary user: a file still owned by root would show
        // that the window had not given up its rights.
        for (const QString& path :
             QStringList{config, config + QStringLiteral("/Quillon.reg"), config + QStringLiteral("/Exclude.db")})
            QCOMPARE(ownerOf(path), user);
        const QList<QByteArray> entry =
            readAll(home.filePath(QStringLiteral(".local/share/applications/Quillon.desktop"))).split('\n');
        // The temporary folder may be reached through a symbolic link, so the path is resolved
        // before it is compared with the entry. It stands in quotes there, which keeps a path with
        // spaces together.
        const QString program = QFileInfo(installed(QStringLiteral("bin/quillon"))).canonicalFilePath();
        QVERIFY2(entry.contains(QByteArray("Exec=\"" + program.toUtf8() + "\" %F")), entry.join('|').constData());

        // Nothing is clicked or typed this time, so the changed values in this report can only
        // come from what the first run saved.
        const QByteArray second = runInstalledWindow(home.path(), ordinaryUser, QString(), QString());
        QVERIFY2(second.contains("option Recursively scan sub-folders=0\n"), second.constData());
        QVERIFY2(second.contains("option Add to SendTo Menu=1\n"), second.constData());
        QVERIFY2(second.contains(QByteArray("\nwords " + word.toUtf8() + '\n')), second.constData());

        QCOMPARE(snapshotOf(m_prefix.path()), prefixBefore);
    }

    // The Debian package holds what the install puts into the prefix, under
    // /usr, with the fields apt shows and the dependencies read from the programs.
    void debianPackage()
    {
        const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
        // The second tool finds the libraries that the programs need; the Depends checks at the
        // end rest on its result.
        if (dpkgDeb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
            QSKIP("dpkg-deb or dpkg-shlibdeps is not installed (package dpkg-dev)");
        QTemporaryDir output;
        QProcess cpack;
        cpack.setWorkingDirectory(QStringLiteral(QUILLON_BUILD_DIR));
        cpack.setProcessChannelMode(QProcess::MergedChannels);
        cpack.start(QStringLiteral(QUILLON_CPACK_COMMAND),
                    {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                     QStringLiteral(QUILLON_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), output.path()});
        // Building the package takes longer than the other programs started here, hence the longer
        // limit.
        QVERIFY(cpack.waitForFinished(300000));
        QVERIFY2(cpack.exitStatus() == QProcess::NormalExit && cpack.exitCode() == 0, cpack.readAll().constData());

        const Finished architecture = runProgram(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
        QVERIFY(architecture.ran && architecture.exitCode == 0);
        // The name holds the version and the machine's architecture, without the line break that
        // dpkg prints after it: on amd64 it ends in "_amd64.deb".
        const QString package = output.filePath(
            QStringLiteral("quillon_" QUILLON_VERSION "_%1.deb").arg(QString::fromUtf8(architecture.out.trimmed())));
        QVERIFY2(QFileInfo(package).isFile(), qPrintable(QDir(output.path()).entryList().join(u' ')));

        const Finished contents = runProgram(dpkgDeb, {QStringLiteral("-c"), package});
        QVERIFY(contents.ran && contents.exitCode == 0);
        QStringList files;
        for (const QByteArray& line : contents.out.split('\n')) {
            // A line holds the mode, the owner, the size, the date, the time and the path, padded
            // with spaces. simplified() reduces the padding to single spaces, so that the path is
            // field 5.
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Skips the empty piece after the last line break, and the folders, which filesBelow
            // does not list either.
            if (fields.size() < 6 || fields[0].startsWith('d'))
                continue;
            // The files must belong to root in the package, also when an ordinary user builds it.
            QCOMPARE(fields[1], QByteArray("root/root"));
            const QString path = QString::fromUtf8(fields[5]);
            QVERIFY2(path.startsWith(QStringLiteral("./usr/")), qPrintable(path));
            const bool program = path.startsWith(QStringLiteral("./usr/bin/"));
            // Programs may be run by every user, other files only read, and root alone may change
            // them. The umask of whoever builds the package must not show here.
            QCOMPARE(fields[0], program ? QByteArray("-rwxr-xr-x") : QByteArray("-rw-r--r--"));
            // Cuts off "./usr/", so "./usr/bin/quillon" becomes "bin/quillon", the form that
            // filesBelow gives.
            files.append(path.mid(6));
        }
        files.sort();
        QCOMPARE(files, filesBelow(m_prefix.path()));

        const Finished fields = runProgram(dpkgDeb, {QStringLiteral("-f"), package});
        QVERIFY(fields.ran && fields.exitCode == 0);
        const QString control = QString::fromUtf8(fields.out);
        // The line break at the end makes the whole value count: a version that merely begins with
        // the expected one does not pass.
        for (const char* field :
             {"Package: quillon\n", "Version: " QUILLON_VERSION "\n", "Section: utils\n", "Priority: optional\n"})
            QVERIFY2(control.contains(QLatin1String(field)), field);
        // With the multi-line option ^ and $ match at each line. The last pattern asks for a
        // summary followed by at least three indented lines, where " ." stands for an empty one.
        for (const char* pattern : {"^Maintainer: .+ <.+@.+>$", "^Architecture: \\S+$",
                                    "^Depends: .*\\blibqt6widgets6\\b", "^Depends: .*\\blibpcre2-8-0\\b",
                                    "^Depends: .*\\blibcurl4\\b", "^Description: \\S.*\\n( \\S.*\\n| \\.\\n){3,}"})
            QVERIFY2(control.contains(QRegularExpression(QLatin1String(pattern), QRegularExpression::MultilineOption)),
                     qPrintable(QLatin1String(pattern) + QLatin1Char('\n') + control));
    }
};

// The test itself opens no window: the installed program runs in its own process, and QImage reads
// the icons without a GUI application.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_Install.moc"
