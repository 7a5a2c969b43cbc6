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

} // namespace

// Most cases scan one file written at the start and compare the printed list, order included. The
// others bring their own text, on standard input or in a file of their own.
class TestCliExclude : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;
    // Path of the shared input, set in initTestCase and only read afterwards.
    QString m_scanned;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_scanned = m_dir.write(QStringLiteral("scanned.log"),
                                "1.2.3.4 10.0.0.1 192.168.1.10\r\n8.8.8.8 1.2.3.45 11.2.3.4 172.20.1.1\r\n");
    }

    void wordsFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        const auto all = splitWords("1.2.3.4 10.0.0.1 192.168.1.10 8.8.8.8 1.2.3.45 11.2.3.4 172.20.1.1");
        QTest::newRow("without words nothing is excluded") << QStringList{} << all;
        QTest::newRow("mask and regular expression") << QStringList{QStringLiteral("--exclude"), QStringLiteral("10.*")}
                                                     << splitWords("1.2.3.4 8.8.8.8 1.2.3.45 11.2.3.4 172.20.1.1");
        QTest::newRow("repeated") << QStringList{QStringLiteral("--exclude"), QStringLiteral("*.4"),
                                                 QStringLiteral("--exclude"),
                                                 QStringLiteral("^172\\.(1[6-9]|2[0-9]|3[01])\\.")}
                                  << splitWords("10.0.0.1 192.168.1.10 8.8.8.8 1.2.3.45");
        // An unclosed parenthesis is no valid expression, and as a mask it is just a character
        // that no address holds. The run must still succeed with the full list.
        QTest::newRow("word that matches nothing")
            << QStringList{QStringLiteral("--exclude"), QStringLiteral("(")} << all;
    }
    void wordsFromTheCommandLine()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        const CliResult run = runCli(QStringList{QStringLiteral("file"), m_scanned} + options);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines(), expected);
    }

    void wordFileIsReadLikeTheProgramsOwn()
    {
        // UTF-16 with its mark, a blank line, words given twice.
        QByteArray bytes("\xFF\xFE", 2);
        // Low byte first, to agree with the FF FE mark in front.
        for (QChar c : QStringLiteral("*.4\r\n\r\n^192\\.168\\.\r\n*.4\r\n^192\\.168\\.\r\n")) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        const QString words = m_dir.write(QStringLiteral("words.db"), bytes);
        const CliResult run =
            runCli({QStringLiteral("file"), m_scanned, QStringLiteral("--exclude-file"), words,
                    QStringLiteral("--exclude"), QStringLiteral("^8\\."), QStringLiteral("--summary")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines(), splitWords("10.0.0.1 1.2.3.45 172.20.1.1"));
        QVERIFY(run.errors().contains(QStringLiteral("Scan finished. 3 IP(s) were found.")));
    }

    // A word file's words are trimmed as a whole, as at start-up: blanks
    // around the first and the last word go, and blank words at the ends.
    void wordFileEndsAreTrimmed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("expected");
        // With its blanks kept, the word could match no address, neither as a mask nor as an
        // expression.
        const QByteArray oneWord = " 10.* \r\n";
        // A tab left before "^" would keep the expression from matching at all. The empty first
        // line and the blank last one must not act as words either.
        const QByteArray blankWords = "\r\n\t^8\\.\r\n \r\n";
        // The two rows for each content are complements: between them they print each of the seven
        // addresses once.
        QTest::newRow("blanks around the only word, --exclude-file")
            << oneWord << "--exclude-file" << splitWords("1.2.3.4 8.8.8.8 1.2.3.45 11.2.3.4 172.20.1.1");
        QTest::newRow("blanks around the only word, --only-file") << oneWord << "--only-file"
                                                                  << splitWords("10.0.0.1 192.168.1.10");
        QTest::newRow("blank words at the ends, --exclude-file")
            << blankWords << "--exclude-file" << splitWords("1.2.3.4 10.0.0.1 192.168.1.10 1.2.3.45 11.2.3.4 172.20.1.1");
        QTest::newRow("blank words at the ends, --only-file") << blankWords << "--only-file" << splitWords("8.8.8.8");
    }
    void wordFileEndsAreTrimmed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, option);
        QFETCH(QStringList, expected);
        const QString words = m_dir.write(QStringLiteral("trimmed.db"), content);
        const CliResult run = runCli({QStringLiteral("file"), m_scanned, option, words});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines(), expected);
    }

    void invalidMaskEndsTheRunAsInTheWindow()
    {
        // "1.1.1.1" comes before "9[": the first address is excluded, the next
        // one reaches the invalid mask and the run ends there.
        const CliResult run =
            runCli({QStringLiteral("text"), QStringLiteral("--exclude"), QStringLiteral("9["),
                    QStringLiteral("--exclude"), QStringLiteral("1.1.1.1"), QStringLiteral("--summary")},
                   "1.1.1.1 1.1.1.1 2.2.2.2 3.3.3.3");
        // Status 2 marks the early end; a run that merely finds nothing gives 1, as
        // onlyKeepsWhatAWordMatches checks.
        QCOMPARE(run.status, 2);
        QCOMPARE(run.lines(), QStringList());
        QVERIFY(run.errors().contains(QStringLiteral("'9[' is not a valid wildcard mask")));
        QVERIFY(run.errors().contains(QStringLiteral("quillon-cli: scan ended early: '9[' is an invalid mask")));
        // The summary is still written after an early end.
        QVERIFY(run.errors().contains(QStringLiteral("Scan finished. 0 IP(s) were found.")));
    }

    void unreadableWordFileIsRefused()
    {
        // No test writes missing.db. The run must stop without printing any address, rather than
        // scan as if no words had been given.
        const CliResult run = runCli({QStringLiteral("file"), m_scanned, QStringLiteral("--exclude-file"),
                                      m_dir.filePath(QStringLiteral("missing.db"))});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.lines(), QStringList());
        QVERIFY(run.errors().contains(QStringLiteral("missing.db")));
    }

    void sparseWordFileIsReadToItsText_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("no mark") << QByteArray();
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF");
    }
    void sparseWordFileIsReadToItsText()
    {
        // The constant serves as both condition and skip message: where it is set, the memory
        // limit this case depends on is not available.
        if (kNoAddressSpaceLimit)
            QSKIP(kNoAddressSpaceLimit);
        // Two words, then 64 GB that the file system does not store: the
        // words are read, in far less memory than the file's size.
        QFETCH(QByteArray, mark);
        const TreeFixture tree(QFile::encodeName(m_dir.path()));
        // The shift is done in 64 bits because 64 << 30 does not fit in an int.
        tree.sparseFile("sparse.db", mark + "1.2.3.4*\r\n^10\\.\r\n", qint64(64) << 30);
        // The last argument limits the process to 192 MiB of address space, so reading or mapping
        // the whole file would fail. The empty braces stand in the place of standard input.
        const CliResult run = runCli({QStringLiteral("file"), m_scanned, QStringLiteral("--exclude-file"),
                                      m_dir.filePath(QStringLiteral("sparse.db"))},
                                     {}, rlim_t(192) << 20);
        QCOMPARE(run.errors(), QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines(), splitWords("192.168.1.10 8.8.8.8 172.20.1.1"));
    }

    // --only keeps what one of its words matches, after the exclusion words;
    // repeats of an address (remembered verdicts) and leading zeros (never
    // remembered) get the same answer as its first find.
    void onlyKeepsWhatAWordMatches_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        const QString only = QStringLiteral("--only");
        QTest::newRow("block") << QStringList{only, QStringLiteral("10.0.0.0/8")}
                               << splitWords("10.0.0.1 010.000.000.002 10.255.255.255");
        QTest::newRow("/32") << QStringList{only, QStringLiteral("10.0.0.1/32")} << splitWords("10.0.0.1");
        QTest::newRow("/0") << QStringList{only, QStringLiteral("0.0.0.0/0")}
                            << splitWords("10.0.0.1 010.000.000.002 11.0.0.1 10.255.255.255 172.16.5.45 8.8.8.8");
        QTest::newRow("mask, expression and block")
            << QStringList{only, QStringLiteral("*.45"), only, QStringLiteral("^8\\."), only,
                           QStringLiteral("11.0.0.0/8")}
            << splitWords("11.0.0.1 172.16.5.45 8.8.8.8");
        // As a mask the bracket is never closed. As an expression it means "!" or a leading 8.
        // Unlike with --exclude, the invalid mask does not end the run.
        QTest::newRow("invalid mask counts as an expression")
            << QStringList{only, QStringLiteral("[!]|^8")} << splitWords("8.8.8.8");
        QTest::newRow("after the exclusion words")
            << QStringList{QStringLiteral("--exclude"), QStringLiteral("10.0.0.1"), only, QStringLiteral("10.0.0.0/8")}
            << splitWords("010.000.000.002 10.255.255.255");
        // A prefix length ends at 32, so this is no block, and as plain text it matches no
        // address.
        QTest::newRow("look-alike is an ordinary word") << QStringList{only, QStringLiteral("10.0.0.0/33")}
                                                        << QStringList();
    }
    void onlyKeepsWhatAWordMatches()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        const QByteArray text = "10.0.0.1 010.000.000.002 11.0.0.1 10.0.0.1 10.255.255.255 172.16.5.45 "
                                "010.000.000.002 8.8.8.8 11.0.0.1 8.8.8.8\n";
        const CliResult run = runCli(QStringList{QStringLiteral("text")} + options, text);
        // Nothing found is status 1, distinct from the 2 used for errors.
        QCOMPARE(run.status, expected.isEmpty() ? 1 : 0);
        QCOMPARE(run.lines(), expected);
    }

    // Thousands of block words from a file, among masks, with the same
    // words as --only and as --exclude: each keeps what the other leaves out.
    void manyBlockWordsFromAFile()
    {
        QByteArray words = "*.7\r\n";
        QByteArray text;
        QStringList inside;
        QStringList outside;
        for (int i = 0; i < 3000; ++i) {
            // The first two numbers together identify i, so all 3000 addresses differ and no
            // repeat is dropped from the output.
            const QByteArray address = QByteArray::number(20 + i % 200) + '.' + QByteArray::number(i / 200) + ".1."
                                       + QByteArray::number(i % 250 + 1);
            text += address + ' ';
            // A listed address with even i ends in an odd number, so its /31 also covers the
            // number below: .1 brings in .0. That neighbour is not in the text, so each block
            // still accounts for one address.
            const bool listed = i % 3 == 0;
            if (listed)
                words += address + (i % 2 ? "/32\r\n" : "/31\r\n");
            (listed || address.endsWith(".7") ? inside : outside).append(QString::fromLatin1(address));
        }
        const QString file = m_dir.write(QStringLiteral("blocks.db"), words);
        const QString input = m_dir.write(QStringLiteral("blocks.log"), text);
        const CliResult only = runCli({QStringLiteral("file"), input, QStringLiteral("--only-file"), file});
        QCOMPARE(only.status, 0);
        // Both lists were filled in text order, so this checks the order as well as the choice.
        QCOMPARE(only.lines(), inside);
        const CliResult excluded = runCli({QStringLiteral("file"), input, QStringLiteral("--exclude-file"), file});
        QCOMPARE(excluded.status, 0);
        QCOMPARE(excluded.lines(), outside);
    }

    void optionWithoutItsValueIsAUsageError()
    {
        // The option comes last, so there is no following argument to take as its word.
        const CliResult run = runCli({QStringLiteral("file"), m_scanned, QStringLiteral("--exclude")});
        QCOMPARE(run.status, 2);
        QVERIFY(run.errors().contains(QStringLiteral("--exclude needs a WORD")));
    }
};

// The guiless form creates no GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestCliExclude)
#include "tst_CliExclude.moc"
