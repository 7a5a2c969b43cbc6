// The command-line front end, run as a real process.

#include "FixtureFolder.h"
#include "CliProcess.h"
#include "TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {


} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;


private slots:
    void fileScanPrintsDistinctAddressesInOrder()
    {
        const QString path = m_dir.Write(QStringLiteral("log file \u00e9.txt"), "b 10.0.0.2\na 10.0.0.1\nc 10.0.0.2\r\n");
        const CliResult r = RunCli({QStringLiteral("file"), path, QStringLiteral("--summary")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("10.0.0.2\n10.0.0.1\n"));
        QCOMPARE(r.err, QByteArray("Scan finished. 2 IP(s) were found.\n"));
    }

    void fileWithoutAddressesIsARunToo()
    {
        const CliResult r = RunCli({QStringLiteral("file"), m_dir.Write(QStringLiteral("empty.txt"), {})});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.isEmpty());
    }

    void unusableInputGivesStatusTwo_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.txt"));
        QTest::newRow("folder") << m_dir.path();
    }
    void unusableInputGivesStatusTwo()
    {
        QFETCH(QString, path);
        const CliResult r = RunCli({QStringLiteral("file"), path});
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err, QByteArray("File does not exist!\n"));
    }

    void textScanReadsStandardInput()
    {
        const CliResult r = RunCli({QStringLiteral("text"), QStringLiteral("--summary")},
                                   "  1.2.3.4,5.6.7.8\r\n1.2.3.4 300.1.2.3  ");
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("1.2.3.4\n5.6.7.8\n00.1.2.3\n"));
        QCOMPARE(r.err, QByteArray("Scan finished. 3 IP(s) were found.\n"));

        const CliResult blank = RunCli({QStringLiteral("text"), QStringLiteral("--summary")}, " \n\t ");
        QCOMPARE(blank.status, 0);
        QVERIFY(blank.out.isEmpty());
        QVERIFY(blank.err.isEmpty());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{QStringLiteral("scan")};
        QTest::newRow("file without path") << QStringList{QStringLiteral("file")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("text"), QStringLiteral("--fast")};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        const CliResult r = RunCli(args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains("Usage"));
    }

    void closedOutputEndsTheRun()
    {
        // Far more addresses than a pipe holds; the reader leaves after one line.
        QByteArray bytes;
        for (int i = 0; i < 200000; ++i)
            bytes += QByteArray::number(10 + i % 200) + '.' + QByteArray::number(i / 256 % 256) + '.'
                + QByteArray::number(i % 256) + ".1\n";
        const QString path = m_dir.Write(QStringLiteral("many.txt"), bytes);
        const QString status = m_dir.filePath(QStringLiteral("status"));
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("(\"$0\" file \"$1\"; echo $? > \"$2\") | head -n 1 >/dev/null"),
                     QStringLiteral(QUILLON_CLI_PATH), path, status});
        QVERIFY(shell.waitForFinished(30000));
        QFile result(status);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll().trimmed(), QByteArray("1"));
    }

    void randomBytesNeverCrash()
    {
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        quint32 x = 2463534242u;
        for (char& c : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        for (const QByteArray& mark : {QByteArray(), QByteArray("\xFF\xFE"), QByteArray("\xEF\xBB\xBF")}) {
            const CliResult r = RunCli({QStringLiteral("file"), m_dir.Write(QStringLiteral("random.bin"), mark + bytes)});
            QCOMPARE(r.status, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
