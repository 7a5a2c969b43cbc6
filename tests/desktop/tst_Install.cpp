// The install: `cmake --install` into a temporary prefix puts the two
// programs, the documents beside them, the applications-menu entry and the
// icon at each size where a Linux desktop looks for them; the build folder
// has the documents beside build/quillon too.

#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_prefix;

    QString Installed(const QString& relative) const { return m_prefix.filePath(relative); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        QProcess install;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
            const QFileInfo program(Installed(QLatin1String(name)));
            QVERIFY2(program.isFile() && program.isExecutable(), name);
        }
        // The installed front end runs from its new place.
        QProcess cli;
        cli.start(Installed(QStringLiteral("bin/quillon-cli")), {QStringLiteral("text")});
        QVERIFY(cli.waitForStarted());
        cli.write("seen 10.1.2.3 and 10.1.2.3\n");
        cli.closeWriteChannel();
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(cli.readAllStandardOutput(), QByteArray("10.1.2.3\n"));
    }

    // The program opens them from its own folder, so they sit beside it.
    void documentsBesideTheProgram_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("change log") << QStringLiteral("Changelog.txt");
        QTest::newRow("licence") << QStringLiteral("Eula.txt");
    }

    void documentsBesideTheProgram()
    {
        QFETCH(QString, document);
        const QByteArray source = ReadAll(QStringLiteral(QUILLON_SOURCE_DIR "/") + document);
        QVERIFY(source.size() > 100);
        QCOMPARE(ReadAll(Installed(QStringLiteral("bin/")) + document), source);
        QCOMPARE(ReadAll(QStringLiteral(QUILLON_BUILD_DIR "/") + document), source);
    }

    void applicationsMenuEntry()
    {
        const QList<QByteArray> lines = ReadAll(Installed(QStringLiteral("share/applications/quillon.desktop"))).split('\n');
        QCOMPARE(lines.value(0), QByteArray("[Desktop Entry]"));
        for (const char* line : {"Type=Application", "Name=Quillon", "Exec=quillon %F", "Icon=quillon",
                                 "Categories=Utility;Network;", "Terminal=false"})
            QVERIFY2(lines.contains(QByteArray(line)), line);
    }

    void iconAtEachSize()
    {
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString path = Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/quillon.png").arg(size));
            const QImage icon(path);
            QVERIFY2(!icon.isNull(), qPrintable(path));
            QCOMPARE(icon.size(), QSize(size, size));
        }
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_Install.moc"
