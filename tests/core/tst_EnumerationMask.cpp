// The folder mask: the listing's wildcard matching, on names as the file
// system stores them.

#include "core/walk/EnumerationMask.h"

#include <QTest>

// Runs a table of mask and name pairs through EnumerationMask::matches, then one separate case for
// a cut-off UTF-8 sequence. Names are held as bytes, not text, so that a row can carry bytes that
// are not valid UTF-8. Qt Test pairs matchesNames with matchesNames_data by name and calls it once
// per row. A row whose name survives decoding is matched a second time as text and must give the
// same answer.
class TestEnumerationMask : public QObject
{
    Q_OBJECT

private slots:
    void matchesNames_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("matches");
        const auto row = [](const char* what, const char* mask, const QByteArray& name, bool matches) {
            QTest::newRow(what) << QString::fromUtf8(mask) << name << matches;
        };
        row("*.* takes a plain name", "*.*", "a.txt", true);
        row("*.* takes a name without a dot", "*.*", "README", true);
        row("*.* takes a name with many dots", "*.*", "a.b.c", true);
        row("* takes a name without a dot", "*", "Makefile", true);
        row("extension", "*.txt", "notes.txt", true);
        row("extension ignores case", "*.txt", "NOTES.TXT", true);
        row("mask case ignored", "*.TXT", "notes.txt", true);
        row("extension must end the name", "*.txt", "notes.txt.bak", false);
        row("star may stand for nothing", "*.txt", ".txt", true);
        row("dot is no wildcard", "*.txt", "notestxt", false);
        row("question mark is one character", "?.txt", "a.txt", true);
        row("question mark is not two", "?.txt", "ab.txt", false);
        // The question mark would have to take the dot, and then no dot is left for the one in the
        // mask.
        row("question mark is not none", "?.txt", ".txt", false);
        // The letter is one character in two bytes, so a matcher counting bytes would fail here.
        row("question mark takes a multi-byte character", "?.txt", "\xC3\xA9.txt", true);
        // 0xFF never occurs in UTF-8 and still counts as one character. Decoding replaces it, so
        // this row is matched as bytes only.
        row("question mark takes an invalid byte", "?.txt", "\xFF.txt", true);
        row("two question marks", "??", "ab", true);
        row("two question marks, three characters", "??", "abc", false);
        row("semicolon is an ordinary character", "a;b", "a;b", true);
        row("semicolon separates nothing (first)", "a;b", "a", false);
        row("semicolon separates nothing (second)", "*.txt;*.log", "x.log", false);
        // The stars can take "x", "x" and "xbx": the "c" does not follow the first "b" directly,
        // so the last star has to grow.
        row("several stars need backing up", "*a*b*c", "xaxbxbxc", true);
        row("several stars, wrong order", "*a*b*c", "xcxbxa", false);
        row("prefix", "data*", "Data-2024.log", true);
        // Both letters differ in case outside ASCII, so folding A to Z alone would not match.
        row("non-ASCII letters ignore case", "\xC3\x89T\xC3\x89*", "\xC3\xA9t\xC3\xA9.doc", true);
        row("blank before the mask is kept", " *.*", "a.txt", false);
        row("blank before the mask matches a blank", " *.*", " a.txt", true);
        row("empty mask matches nothing", "", "a.txt", false);
        row("exact name", "report.csv", "REPORT.csv", true);
        row("exact name, other name", "report.csv", "report.csv2", false);
    }
    void matchesNames()
    {
        QFETCH(QString, mask);
        QFETCH(QByteArray, name);
        QFETCH(bool, matches);
        const EnumerationMask matcher(mask);
        QCOMPARE(matcher.matches(std::string_view(name.constData(), std::size_t(name.size()))), matches);
        // A valid name gives the same answer as text.
        if (QString::fromUtf8(name).toUtf8() == name)
            QCOMPARE(matcher.matches(QStringView(QString::fromUtf8(name))), matches);
    }

    void invalidBytesDoNotSwallowTheirNeighbours()
    {
        // A cut-off sequence is one character per byte; the ASCII after it stays itself.
        const EnumerationMask mask(QStringLiteral("??x"));
        QVERIFY(mask.matches(std::string_view("\xE2\x82x")));
        // The complete three-byte sequence is one character, so the name has two characters where
        // the mask needs three.
        QVERIFY(!mask.matches(std::string_view("\xE2\x82\xACx")));
    }
};

// The class is declared in a source file, so its moc output is included below it.
QTEST_GUILESS_MAIN(TestEnumerationMask)
#include "tst_EnumerationMask.moc"
