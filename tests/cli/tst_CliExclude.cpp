// The exclusion options of the command-line front end, through the real binary.

#include "tests/TestPaths.h"
#include "tests/support/CliProcess.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/TreeFixture.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList Split(const char* spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class TestCliExclude : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;
    QString m_scanned;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_scanned = m_dir.Write(QStringLiteral("scanned.log"),
                                "1.2.3.4 10.0.0.1 192.168.1.10\r\n8.8.8.8 1.2.3.45 11.2.3.4 172.20.1.1\r\n");
    }

    void wordsFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        const auto all = Split("1.2.3.4 10.0.0.1 192.168.1.10 8.8.8.8 1.2.3.45 11.2.3.4 172.20.1.1");
        QTest::newRow("without words nothing is excluded") << QStringList{} << all;
        QTest::newRow("mask and regular expression") << QStringList{QStringLiteral("--exclude"), QStringLiteral("10.*")}
                                                     << Split("1.2.3.4 8.8.8.8 1.2.3.45 11.2.3.4 172.20.1.1");
        QTest::newRow("repeated") << QStringList{QStringLiteral("--exclude"), QStringLiteral("*.4"),
                                                 QStringLiteral("--exclude"),
                                                 QStringLiteral("^172\\.(1[6-9]|2[0-9]|3[01])\\.")}
                                  << Split("10.0.0.1 192.168.1.10 8.8.8.8 1.2.3.45");
        QTest::newRow("word that matches nothing")
            << QStringList{QStringLiteral("--exclude"), QStringLiteral("(")} << all;
    }
    void wordsFromTheCommandLine()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        const CliResult run = RunCli(QStringList{QStringLiteral("file"), m_scanned} + options);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.Lines(), expected);
    }

    void wordFileIsReadLikeTheProgramsOwn()
    {
        // UTF-16 with its mark, a blank line, words given twice.
        QByteArray bytes("\xFF\xFE", 2);
        for (QChar c : QStringLiteral("*.4\r\n\r\n^192\\.168\\.\r\n*.4\r\n^192\\.168\\.\r\n")) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        const QString words = m_dir.Write(QStringLiteral("words.db"), bytes);
        const CliResult run =
            RunCli({QStringLiteral("file"), m_scanned, QStringLiteral("--exclude-file"), words,
                    QStringLiteral("--exclude"), QStringLiteral("^8\\."), QStringLiteral("--summary")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.Lines(), Split("10.0.0.1 1.2.3.45 172.20.1.1"));
        QVERIFY(run.Errors().contains(QStringLiteral("Scan finished. 3 IP(s) were found.")));
    }

    void invalidMaskEndsTheRunAsInTheWindow()
    {
        // "1.1.1.1" comes before "9[": the first address is excluded, the next
        // one reaches the invalid mask and the run ends there.
        const CliResult run =
            RunCli({QStringLiteral("text"), QStringLiteral("--exclude"), QStringLiteral("9["),
                    QStringLiteral("--exclude"), QStringLiteral("1.1.1.1"), QStringLiteral("--summary")},
                   "1.1.1.1 1.1.1.1 2.2.2.2 3.3.3.3");
        QCOMPARE(run.status, 2);
        QCOMPARE(run.Lines(), QStringList());
        QVERIFY(run.Errors().contains(QStringLiteral("'9[' is not a valid wildcard mask")));
        QVERIFY(run.Errors().contains(QStringLiteral("quillon-cli: scan ended early: '9[' is an invalid mask")));
        QVERIFY(run.Errors().contains(QStringLiteral("Scan finished. 0 IP(s) were found.")));
    }

    void unreadableWordFileIsRefused()
    {
        const CliResult run = RunCli({QStringLiteral("file"), m_scanned, QStringLiteral("--exclude-file"),
                                      m_dir.filePath(QStringLiteral("missing.db"))});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.Lines(), QStringList());
        QVERIFY(run.Errors().contains(QStringLiteral("missing.db")));
    }

    void sparseWordFileIsReadToItsText_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("no mark") << QByteArray();
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF");
    }
    void sparseWordFileIsReadToItsText()
    {
        if (kNoAddressSpaceLimit)
            QSKIP(kNoAddressSpaceLimit);
        // Two words, then 64 GB that the file system does not store: the
        // words are read, in far less memory than the file's size.
        QFETCH(QByteArray, mark);
        const TreeFixture tree(QFile::encodeName(m_dir.path()));
        tree.SparseFile("sparse.db", mark + "1.2.3.4*\r\n^10\\.\r\n", qint64(64) << 30);
        const CliResult run = RunCli({QStringLiteral("file"), m_scanned, QStringLiteral("--exclude-file"),
                                      m_dir.filePath(QStringLiteral("sparse.db"))},
                                     {}, rlim_t(192) << 20);
        QCOMPARE(run.Errors(), QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.Lines(), Split("192.168.1.10 8.8.8.8 172.20.1.1"));
    }

    void optionWithoutItsValueIsAUsageError()
    {
        const CliResult run = RunCli({QStringLiteral("file"), m_scanned, QStringLiteral("--exclude")});
        QCOMPARE(run.status, 2);
        QVERIFY(run.Errors().contains(QStringLiteral("--exclude needs a WORD")));
    }
};

QTEST_GUILESS_MAIN(TestCliExclude)
#include "tst_CliExclude.moc"
