// The list of exclusion words: its order, its duplicate rule, its look-up and
// its rebuild from a text.

#include "AppError.h"
#include "ExcludeList.h"

#include <QLocale>
#include <QTest>

class TestExcludeList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void sortsIgnoringCaseAndKeepsTheFirstOfEqualWords()
    {
        ExcludeList list;
        for (const char* word : {"b", "a", "B", "A", "c", "b"})
            list.Add(QString::fromLatin1(word));
        QCOMPARE(list.Words(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QVERIFY(!list.Add(QStringLiteral("C")));
        QVERIFY(list.Add(QStringLiteral("d")));
    }

    void sortsByTheLocaleNotByCodes()
    {
        ExcludeList list;
        for (const char* word : {"f", "\xC3\xA9", "e", "E\xCC\x81x"})
            list.Add(QString::fromUtf8(word));
        // In code order the accented letter would come after "f".
        QCOMPARE(list.Words().first(), QStringLiteral("e"));
        QCOMPARE(list.Words().last(), QStringLiteral("f"));
    }

    void emptyWordSortsFirst()
    {
        ExcludeList list;
        list.Add(QStringLiteral("1.2.3.4"));
        list.Add(QStringLiteral("*"));
        list.Add(QString());
        QCOMPARE(list.Words().first(), QString());
        QCOMPARE(list.IndexOf(QString()), 0);
    }

    void indexOfFindsEveryWordIgnoringCase()
    {
        ExcludeList list;
        QStringList words;
        for (int i = 0; i < 200; ++i)
            words.append(QStringLiteral("Word%1").arg(i * 7 % 200, 3, 10, QLatin1Char('0')));
        list.AddLines(words);
        const QStringList sorted = list.Words();
        QCOMPARE(sorted.size(), 200);
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            QCOMPARE(list.IndexOf(sorted[i]), i);
            QCOMPARE(list.IndexOf(sorted[i].toUpper()), i);
        }
        QCOMPARE(list.IndexOf(QStringLiteral("word")), -1);
        QCOMPARE(list.IndexOf(QStringLiteral("Word200")), -1);
        QCOMPARE(list.IndexOf(QString()), -1);
    }

    void addingLinesEqualsAddingOneByOne()
    {
        const QStringList lines{QStringLiteral("x"), QStringLiteral("Y"), QStringLiteral("y"), QStringLiteral("X"),
                                QString(), QStringLiteral("a b"), QStringLiteral("A B"), QStringLiteral("  x")};
        ExcludeList together;
        together.Add(QStringLiteral("y"));
        together.AddLines(lines);
        ExcludeList oneByOne;
        oneByOne.Add(QStringLiteral("y"));
        for (const QString& line : lines)
            oneByOne.Add(line);
        QCOMPARE(together.Words(), oneByOne.Words());
    }

    void setTextCutsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        const auto row = [](const char* name, const char* text, QStringList words) {
            QTest::newRow(name) << QString::fromLatin1(text) << words;
        };
        row("line feeds", "b\na", {QStringLiteral("a"), QStringLiteral("b")});
        row("carriage returns", "b\ra", {QStringLiteral("a"), QStringLiteral("b")});
        row("CR LF is one break", "b\r\na", {QStringLiteral("a"), QStringLiteral("b")});
        row("LF CR is two breaks", "b\n\ra", {QString(), QStringLiteral("a"), QStringLiteral("b")});
        row("final break adds no word", "a\r\n", {QStringLiteral("a")});
        row("blank line is the empty word", "x\r\n\r\ny", {QString(), QStringLiteral("x"), QStringLiteral("y")});
        row("blanks around a word stay", " x \r\ny", {QStringLiteral(" x "), QStringLiteral("y")});
        row("empty text", "", {});
    }
    void setTextCutsLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        ExcludeList list;
        list.Add(QStringLiteral("old"));
        list.SetText(text);
        QCOMPARE(list.Words(), words);
    }

    void nulEndsTheText()
    {
        ExcludeList list;
        list.SetText(QString(QStringLiteral("b\r\na") + QChar(0) + QStringLiteral("\r\nc")));
        QCOMPARE(list.Words(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void everyChangeMovesTheGeneration()
    {
        ExcludeList list;
        uint64_t last = list.Generation();
        const auto moved = [&] {
            const uint64_t now = list.Generation();
            const bool changed = now != last;
            last = now;
            return changed;
        };
        list.Add(QStringLiteral("a"));
        QVERIFY(moved());
        list.SetText(QStringLiteral("a"));
        QVERIFY(moved());
        list.Clear();
        QVERIFY(moved());
        QCOMPARE(list.CurrentState().generation, list.Generation());
        QCOMPARE(list.CurrentState().count, 0);
    }

    void readingPastTheEndIsAnError()
    {
        ExcludeList list;
        list.SetText(QStringLiteral("a\nb"));
        QCOMPARE(list.WordAt(1)->Text(), QStringLiteral("b"));
        QVERIFY_THROWS_EXCEPTION(AppError, list.WordAt(2));
        QVERIFY_THROWS_EXCEPTION(AppError, list.WordAt(-1));
    }
};

QTEST_GUILESS_MAIN(TestExcludeList)
#include "tst_ExcludeList.moc"
