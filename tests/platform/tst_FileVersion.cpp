// The file version read back from an executable.

#include "platform/FileVersion.h"
#include "tests/TestPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestFileVersion : public QObject
{
    Q_OBJECT

private slots:
    void readsTheBuiltExecutable()
    {
        // This test links the same version resource as the program.
        QCOMPARE(getFileVersionString(QCoreApplication::applicationFilePath()), QStringLiteral(QUILLON_VERSION));
        QCOMPARE(QStringLiteral(QUILLON_VERSION), QStringLiteral("1.0.0.0"));
    }

    void filesWithoutAVersionGiveEmptyText()
    {
        QTemporaryDir dir;
        QFile text(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("QLNVER1 not an executable");
        text.close();
        QCOMPARE(getFileVersionString(text.fileName()), QString());
        QCOMPARE(getFileVersionString(dir.filePath(QStringLiteral("missing"))), QString());
        QCOMPARE(getFileVersionString(dir.path()), QString());
        // An executable of the system carries no version of ours.
        QCOMPARE(getFileVersionString(QStringLiteral("/bin/sh")), QString());
    }

    void truncatedExecutableGivesEmptyText()
    {
        QFile self(QCoreApplication::applicationFilePath());
        QVERIFY(self.open(QIODevice::ReadOnly));
        QTemporaryDir dir;
        QFile cut(dir.filePath(QStringLiteral("cut")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(self.read(4096));
        cut.close();
        QCOMPARE(getFileVersionString(cut.fileName()), QString());
    }
};

QTEST_GUILESS_MAIN(TestFileVersion)
#include "tst_FileVersion.moc"
