// The rules of the update check without a server: counting dots, which
// version documents are valid, and how a version text compares with our own.

#include "net/UpdateCheck.h"

#include <QTest>

// Checks the two plain functions behind the update check with tables and no network.
// countOccurrences() counts hits that do not overlap, and evaluateVersionDocument() turns a body
// and the own version into an outcome and a version text. The second table shows its steps: trim
// the body, require exactly three dots, then compare the text with the trimmed own version. The
// version text is filled only for NewVersion.
Q_DECLARE_METATYPE(UpdateCheckOutcome)

using Outcome = UpdateCheckOutcome;

class TestUpdateRules : public QObject
{
    Q_OBJECT

private slots:
    void countOccurrences_data()
    {
        QTest::addColumn<QString>("substring");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");

        QTest::newRow("four-part version") << "."
                                           << "1.0.0.0" << 3;
        QTest::newRow("none") << "."
                              << "1000" << 0;
        QTest::newRow("empty text") << "."
                                    << "" << 0;
        // An empty substring gives 0 by rule, although it could be said to match at each position.
        QTest::newRow("empty substring") << ""
                                         << "1.0.0.0" << 0;
        QTest::newRow("adjacent hits") << "."
                                       << "..." << 3;
        // The search goes on behind a hit: "aa" is found at 0 and at 2, which makes 2 and not 3.
        // In the next row one letter is left after the first hit, so the count is 1.
        QTest::newRow("hits do not overlap, even") << "aa"
                                                   << "aaaa" << 2;
        QTest::newRow("hits do not overlap, odd") << "aa"
                                                  << "aaa" << 1;
        // Hits at 1 and 4; the second one ends exactly with the text and must still count.
        QTest::newRow("longer substring at the end") << ".."
                                                     << "1..2.." << 2;
        QTest::newRow("substring longer than text") << "abcd"
                                                    << "abc" << 0;
        QTest::newRow("case matters") << "A"
                                      << "aAa" << 1;
    }

    void countOccurrences()
    {
        QFETCH(QString, substring);
        QFETCH(QString, text);
        QFETCH(int, expected);
        // The leading :: names the free function. Without it the name would mean this test slot,
        // which takes no arguments.
        QCOMPARE(::countOccurrences(substring, text), expected);
    }

    void versionDocument_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("ownVersion");
        QTest::addColumn<UpdateCheckOutcome>("outcome");
        QTest::addColumn<QString>("versionText");

        const QString own = QStringLiteral("1.0.0.0");
        // Validity: exactly three dots in the whole trimmed body, nothing else.
        QTest::newRow("own version") << QByteArray("1.0.0.0") << own << Outcome::UpToDate << QString();
        QTest::newRow("own version, surrounding blanks and CR LF")
            << QByteArray("  1.0.0.0 \r\n") << own << Outcome::UpToDate << QString();
        QTest::newRow("own version, tabs and control characters")
            << QByteArray("\t\v1.0.0.0\f\n\n") << own << Outcome::UpToDate << QString();
        QTest::newRow("two dots") << QByteArray("1.0.0") << own << Outcome::Failed << QString();
        QTest::newRow("four dots") << QByteArray("1.0.0.0.0") << own << Outcome::Failed << QString();
        // White space inside the body is kept and the text is not cut at the first line, so the
        // dot after the line feed is the fourth.
        QTest::newRow("four dots, the last one after white space")
            << QByteArray("1.0.0.0\n.") << own << Outcome::Failed << QString();
        QTest::newRow("empty body") << QByteArray() << own << Outcome::Failed << QString();
        QTest::newRow("white space only") << QByteArray(" \r\n\t ") << own << Outcome::Failed << QString();
        // The parts between the dots are not examined, so neither digits nor any text at all is
        // required there.
        QTest::newRow("three dots without digits") << QByteArray("...") << own << Outcome::NewVersion << "...";
        QTest::newRow("letters between the dots") << QByteArray("a.b.c.d") << own << Outcome::NewVersion << "a.b.c.d";
        QTest::newRow("several lines, three dots in all")
            << QByteArray("1.0\r\n0.0.7\r\n") << own << Outcome::NewVersion << "1.0\r\n0.0.7";
        QTest::newRow("own version followed by a second line")
            << QByteArray("1.0.0.0\r\nstable") << own << Outcome::NewVersion << "1.0.0.0\r\nstable";
        // Comparison: exact text, so any difference offers the version.
        QTest::newRow("higher build") << QByteArray("1.0.0.1") << own << Outcome::NewVersion << "1.0.0.1";
        QTest::newRow("higher major") << QByteArray("2.0.0.0\n") << own << Outcome::NewVersion << "2.0.0.0";
        QTest::newRow("lower") << QByteArray("0.9.9.9") << own << Outcome::NewVersion << "0.9.9.9";
        QTest::newRow("same numbers, leading zeros")
            << QByteArray("01.0.0.0") << own << Outcome::NewVersion << "01.0.0.0";
        QTest::newRow("same numbers, zero-padded parts")
            << QByteArray("1.00.000.0") << own << Outcome::NewVersion << "1.00.000.0";
        QTest::newRow("case matters") << QByteArray("1.0.0.A") << QStringLiteral("1.0.0.a") << Outcome::NewVersion
                                      << "1.0.0.A";
        // Both sides are trimmed before they are compared, so white space around the own version
        // does not make an equal document look new.
        QTest::newRow("own version trimmed too")
            << QByteArray("1.0.0.0") << QStringLiteral(" 1.0.0.0\r\n") << Outcome::UpToDate << QString();
        // An empty own version equals no text with three dots.
        QTest::newRow("no own version: every valid document is new")
            << QByteArray("1.0.0.0") << QString() << Outcome::NewVersion << "1.0.0.0";
        // The two bytes c3 a9 are one character in UTF-8, U+00E9, and must not come out as two.
        QTest::newRow("UTF-8 text kept as such")
            << QByteArray("1.0.0.0-\xc3\xa9") << own << Outcome::NewVersion << QStringLiteral("1.0.0.0-\u00e9");
    }

    void versionDocument()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, ownVersion);
        QFETCH(UpdateCheckOutcome, outcome);
        QFETCH(QString, versionText);
        const UpdateCheckResult result = evaluateVersionDocument(body, ownVersion);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.versionText, versionText);
    }
};

// The rules need neither windows nor a server, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestUpdateRules)
#include "tst_UpdateRules.moc"
