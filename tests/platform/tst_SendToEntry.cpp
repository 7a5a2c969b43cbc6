// The desktop entry that stands for the SendTo shortcut.

#include "SendToEntry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
        QCOMPARE(SendToEntryPath(QStringLiteral("Quillon")), path);

        CreateSendToEntry(QStringLiteral("Quillon")); // the folder is made when missing
        QFile entry(path);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        entry.close();
        QVERIFY(text.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() + QStringLiteral("\" %f\n")));
        QVERIFY(text.contains(QStringLiteral("Path=") + QCoreApplication::applicationDirPath() + QStringLiteral("/\n")));

        // A file of that name is replaced.
        QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write("stale");
        entry.close();
        CreateSendToEntry(QStringLiteral("Quillon"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.readAll().startsWith("[Desktop Entry]"));
        entry.close();

        RemoveSendToEntry(QStringLiteral("Quillon"));
        QVERIFY(!QFile::exists(path));
        RemoveSendToEntry(QStringLiteral("Quillon")); // already gone: nothing more happens
        QVERIFY(!QFile::exists(path));
    }

    void executablePathCannotChangeTheCommand_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("execLine");
        QTest::newRow("blanks") << QStringLiteral("/opt/my tools/quillon")
                                << QStringLiteral("Exec=\"/opt/my tools/quillon\" %f");
        QTest::newRow("shell characters") << QStringLiteral("/opt/a$b`c\"d/quillon")
                                          << QStringLiteral("Exec=\"/opt/a\\\\$b\\\\`c\\\\\"d/quillon\" %f");
        QTest::newRow("percent") << QStringLiteral("/opt/100%/quillon") << QStringLiteral("Exec=\"/opt/100%%/quillon\" %f");
        QTest::newRow("backslash") << QStringLiteral("/opt/a\\b/quillon")
                                   << QStringLiteral("Exec=\"/opt/a\\\\\\\\b/quillon\" %f");
    }
    void executablePathCannotChangeTheCommand()
    {
        QFETCH(QString, executable);
        QFETCH(QString, execLine);
        const QStringList lines = SendToEntryText(QStringLiteral("Quillon"), executable).split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(execLine), qPrintable(lines.join(QLatin1Char('|'))));
    }
};

QTEST_GUILESS_MAIN(TestSendToEntry)
#include "tst_SendToEntry.moc"
