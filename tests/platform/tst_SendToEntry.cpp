// The desktop entry that stands for the SendTo shortcut: made, replaced and
// removed; its Exec line for awkward program paths; and entries for programs
// in awkward folders checked by desktop-file-validate and started through
// GLib's launcher (gio launch) with several files.

#include "platform/SendToEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Runs a tool to its end; false when it could not be started.
bool run(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return process.waitForStarted(10000) && process.waitForFinished(30000);
}

} // namespace

class TestSendToEntry : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path())); }

    void madeReplacedAndRemoved()
    {
        const QString path = m_home.filePath(QStringLiteral("applications/Quillon.desktop"));
        QCOMPARE(sendToEntryPath(QStringLiteral("Quillon")), path);

        writeSendToDesktopEntry(QStringLiteral("Quillon")); // the folder is made when missing
        QFile entry(path);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        entry.close();
        QVERIFY(text.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath()
                              + QStringLiteral("\" %F\n")));
        QVERIFY(
            text.contains(QStringLiteral("Path=") + QCoreApplication::applicationDirPath() + QStringLiteral("/\n")));

        // A file of that name is replaced.
        QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write("stale");
        entry.close();
        writeSendToDesktopEntry(QStringLiteral("Quillon"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.readAll().startsWith("[Desktop Entry]"));
        entry.close();

        removeSendToDesktopEntry(QStringLiteral("Quillon"));
        QVERIFY(!QFile::exists(path));
        removeSendToDesktopEntry(QStringLiteral("Quillon")); // already gone: nothing more happens
        QVERIFY(!QFile::exists(path));
    }

    void executablePathCannotChangeTheCommand_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("execLine");
        QTest::newRow("blanks") << QStringLiteral("/opt/my tools/quillon")
                                << QStringLiteral("Exec=\"/opt/my tools/quillon\" %F");
        QTest::newRow("shell characters") << QStringLiteral("/opt/a$b`c\"d/quillon")
                                          << QStringLiteral("Exec=\"/opt/a\\\\$b\\\\`c\\\\\"d/quillon\" %F");
        // GLib refuses a program path with "%%" in it: the shell starts it.
        QTest::newRow("percent") << QStringLiteral("/opt/100%/quillon")
                                 << QStringLiteral("Exec=sh -c \"exec \\\\\"\\\\$0\\\\\" \\\\\"\\\\$@\\\\\"\" "
                                                   "\"/opt/100%%/quillon\" %F");
        QTest::newRow("backslash") << QStringLiteral("/opt/a\\b/quillon")
                                   << QStringLiteral("Exec=\"/opt/a\\\\\\\\b/quillon\" %F");
    }
    void executablePathCannotChangeTheCommand()
    {
        QFETCH(QString, executable);
        QFETCH(QString, execLine);
        const QStringList lines = sendToEntryText(QStringLiteral("Quillon"), executable).split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(execLine), qPrintable(lines.join(QLatin1Char('|'))));
    }

    // Entries for a program in an awkward folder are valid, GLib loads them,
    // and opening two files with one starts one program, in the entry's
    // folder, that gets both.
    void entryLoadsAndStartsOneProgramWithAllFiles_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("percent") << QStringLiteral("100%");
        QTest::newRow("field codes") << QStringLiteral("%f and %U %%");
        QTest::newRow("blanks") << QStringLiteral("my  tools ");
        QTest::newRow("double quotes") << QStringLiteral("say \"hi\"");
        QTest::newRow("single quote") << QStringLiteral("it's");
        QTest::newRow("backslash") << QStringLiteral("back\\slash\\");
        QTest::newRow("dollar") << QStringLiteral("$HOME ${x}");
        QTest::newRow("backtick") << QStringLiteral("`id`");
        QTest::newRow("non-ASCII") << QStringLiteral("Z\u00FCrich \u2713 \u6771\u4EAC");
        QTest::newRow("equals sign") << QStringLiteral("a=b");
        QTest::newRow("tab and line break") << QStringLiteral("tab\there\nnext line");
        QTest::newRow("all at once") << QStringLiteral("50% \"$x\" `y` \\ 'z' = \u00E9");
    }

    void entryLoadsAndStartsOneProgramWithAllFiles()
    {
        QFETCH(QString, folder);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString programFolder = root.filePath(folder);
        QVERIFY(QDir().mkpath(programFolder));
        // A stand-in program that notes its folder, its path and its arguments,
        // each ended by a NUL.
        const QString program = programFolder + QStringLiteral("/quillon");
        QVERIFY(writeAll(program, "#!/bin/sh\n"
                                  "printf '%s\\0' \"$(pwd)\" \"$0\" \"$@\" > \"$QUILLON_TEST_RECORD.$$\"\n"
                                  "mv \"$QUILLON_TEST_RECORD.$$\" \"$QUILLON_TEST_RECORD\"\n"));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString entry = root.filePath(QStringLiteral("Quillon.desktop"));
        QVERIFY(writeAll(entry, sendToEntryText(QStringLiteral("Quillon"), program).toUtf8()));

        QProcess validate;
        QVERIFY2(run(validate, QStringLiteral("desktop-file-validate"), {entry}),
                 "desktop-file-validate did not run (scripts/install-deps.sh installs desktop-file-utils)");
        const QByteArray complaints = validate.readAll();
        QVERIFY2(validate.exitCode() == 0 && complaints.isEmpty(), complaints.constData());

        const QString first = root.filePath(QStringLiteral("first file.txt"));
        const QString second = root.filePath(QStringLiteral("second.txt"));
        QVERIFY(writeAll(first, "1.2.3.4") && writeAll(second, "5.6.7.8"));
        const QString record = root.filePath(QStringLiteral("record"));
        QProcess launch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLON_TEST_RECORD"), record);
        launch.setProcessEnvironment(environment);
        QVERIFY2(run(launch, QStringLiteral("gio"), {QStringLiteral("launch"), entry, first, second}),
                 "gio did not run (scripts/install-deps.sh installs libglib2.0-bin)");
        QVERIFY2(launch.exitCode() == 0, launch.readAll().constData());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        const QStringList lines = QString::fromUtf8(readAll(record)).split(QChar(0), Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList{QDir(programFolder).canonicalPath(), program, first, second}));
    }
};

QTEST_GUILESS_MAIN(TestSendToEntry)
#include "tst_SendToEntry.moc"
