// The exclusion options of the command-line front end, through the real binary.

#include "TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct CliRun
{
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

CliRun RunCli(const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")); // one collation for the word order
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLON_CLI_PATH), arguments);
    if (!process.waitForStarted())
        qFatal("quillon-cli did not start");
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        qFatal("quillon-cli did not finish");
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList Split(const char* spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class TestCliExclude : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_scanned;

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write fixture");
        file.write(bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_scanned = Write(QStringLiteral("scanned.log"),
                          "1.2.3.4 10.0.0.1 192.168.1.10\r\n8.8.8.8 1.2.3.45 11.2.3.4 172.20.1.1\r\n");
    }

    void wordsFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        const auto all = Split("1.2.3.4 10.0.0.1 192.168.1.10 8.8.8.8 1.2.3.45 11.2.3.4 172.20.1.1");
        QTest::newRow("without words nothing is excluded") << QStringList{} << all;
        QTest::newRow("mask and regular expression")
            << QStringList{QStringLiteral("--exclude"), QStringLiteral("10.*")}
            << Split("1.2.3.4 8.8.8.8 1.2.3.45 11.2.3.4 172.20.1.1");
        QTest::newRow("repeated")
            << QStringList{QStringLiteral("--exclude"), QStringLiteral("*.4"), QStringLiteral("--exclude"),
                           QStringLiteral("^172\\.(1[6-9]|2[0-9]|3[01])\\.")}
            << Split("10.0.0.1 192.168.1.10 8.8.8.8 1.2.3.45");
        QTest::newRow("word that matches nothing")
            << QStringList{QStringLiteral("--exclude"), QStringLiteral("(")} << all;
    }
    void wordsFromTheCommandLine()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        const CliRun run = RunCli(QStringList{QStringLiteral("file"), m_scanned} + options);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, expected);
    }

    void wordFileIsReadLikeTheProgramsOwn()
    {
        // UTF-16 with its mark, a blank line, words given twice.
        QByteArray bytes("\xFF\xFE", 2);
        for (QChar c : QStringLiteral("*.4\r\n\r\n^192\\.168\\.\r\n*.4\r\n^192\\.168\\.\r\n")) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        const QString words = Write(QStringLiteral("words.db"), bytes);
        const CliRun run = RunCli({QStringLiteral("file"), m_scanned, QStringLiteral("--exclude-file"), words,
                                   QStringLiteral("--exclude"), QStringLiteral("^8\\."), QStringLiteral("--summary")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, Split("10.0.0.1 1.2.3.45 172.20.1.1"));
        QVERIFY(run.errors.contains(QStringLiteral("Scan finished. 3 IP(s) were found.")));
    }

    void invalidMaskEndsTheRunAsInTheWindow()
    {
        // "1.1.1.1" comes before "9[": the first address is excluded, the next
        // one reaches the invalid mask and the run ends there.
        const CliRun run = RunCli({QStringLiteral("text"), QStringLiteral("--exclude"), QStringLiteral("9["),
                                   QStringLiteral("--exclude"), QStringLiteral("1.1.1.1"), QStringLiteral("--summary")},
                                  "1.1.1.1 1.1.1.1 2.2.2.2 3.3.3.3");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, QStringList());
        QVERIFY(run.errors.contains(QStringLiteral("'9[' is not a valid wildcard mask")));
        QVERIFY(run.errors.contains(QStringLiteral("Scan finished. 0 IP(s) were found.")));
    }

    void unreadableWordFileIsRefused()
    {
        const CliRun run = RunCli({QStringLiteral("file"), m_scanned, QStringLiteral("--exclude-file"),
                                   m_dir.filePath(QStringLiteral("missing.db"))});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.lines, QStringList());
        QVERIFY(run.errors.contains(QStringLiteral("missing.db")));
    }

    void optionWithoutItsValueIsAUsageError()
    {
        const CliRun run = RunCli({QStringLiteral("file"), m_scanned, QStringLiteral("--exclude")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.errors.contains(QStringLiteral("--exclude needs a WORD")));
    }
};

QTEST_GUILESS_MAIN(TestCliExclude)
#include "tst_CliExclude.moc"
