// The list of exclusion words: its order, its duplicate rule, its look-up and
// its rebuild from a text.

#include "core/util/AppError.h"
#include "core/words/ExcludeList.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

// Checks ExcludeList, a word list kept sorted and free of words that differ only in case. Most
// cases fill one list word by word with add and require addLines or setText to give the same words
// from the same lines. The order depends on the default locale, which is set before the first
// test; the two random tests switch it for each row and set it back after their last step. The
// random lines come from fixed seeds, so a failure repeats. The rest covers look-up, the
// generation counter and words that outlive their list.
class TestExcludeList : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other tests, so the expected orders do not hang on the
    // machine's own locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void sortsIgnoringCaseAndKeepsTheFirstOfEqualWords()
    {
        ExcludeList list;
        for (const char* word : {"b", "a", "B", "A", "c", "b"})
            list.add(QString::fromLatin1(word));
        // "B", "A" and the second "b" arrive after an equal word and are dropped, so the
        // lower-case spellings stay.
        QCOMPARE(list.words(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // add returns false for a word the list already has in another case, and true for one it
        // takes in.
        QVERIFY(!list.add(QStringLiteral("C")));
        QVERIFY(list.add(QStringLiteral("d")));
    }

    void sortsByTheLocaleNotByCodes()
    {
        ExcludeList list;
        // The last word is "E" with a combining accent, then "x". By bare code values it would
        // come first (0x45) and the single accented letter last (0xE9), so both checks below would
        // fail.
        for (const char* word : {"f", "\xC3\xA9", "e", "E\xCC\x81x"})
            list.add(QString::fromUtf8(word));
        // In code order the accented letter would come after "f".
        QCOMPARE(list.words().first(), QStringLiteral("e"));
        QCOMPARE(list.words().last(), QStringLiteral("f"));
    }

    void emptyWordSortsFirst()
    {
        ExcludeList list;
        list.add(QStringLiteral("1.2.3.4"));
        list.add(QStringLiteral("*"));
        list.add(QString());
        QCOMPARE(list.words().first(), QString());
        // The empty word is a real entry with a position, not a sign for "not found".
        QCOMPARE(list.indexOf(QString()), 0);
    }

    void indexOfFindsEveryWordIgnoringCase()
    {
        ExcludeList list;
        QStringList words;
        // 7 and 200 share no factor, so i * 7 % 200 gives each number from 0 to 199 once, out of
        // order: 0, 7, 14, and at i = 29 it wraps to 3.
        for (int i = 0; i < 200; ++i)
            words.append(QStringLiteral("Word%1").arg(i * 7 % 200, 3, 10, QLatin1Char('0')));
        list.addLines(words);
        const QStringList sorted = list.words();
        QCOMPARE(sorted.size(), 200);
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            QCOMPARE(list.indexOf(sorted[i]), i);
            QCOMPARE(list.indexOf(sorted[i].toUpper()), i);
        }
        // These three belong before the first word or after the last one. A search that returned
        // the place for insertion instead of -1 would show up here.
        QCOMPARE(list.indexOf(QStringLiteral("word")), -1);
        QCOMPARE(list.indexOf(QStringLiteral("Word200")), -1);
        QCOMPARE(list.indexOf(QString()), -1);
    }

    void addingLinesEqualsAddingOneByOne()
    {
        // "Y" and "y" repeat a word already in the list, "X" repeats one from the same batch, and
        // "  x" is a word of its own because leading blanks count.
        const QStringList lines{
            QStringLiteral("x"), QStringLiteral("Y"),   QStringLiteral("y"),   QStringLiteral("X"),
            QString(),           QStringLiteral("a b"), QStringLiteral("A B"), QStringLiteral("  x")};
        ExcludeList together;
        together.add(QStringLiteral("y"));
        together.addLines(lines);
        ExcludeList oneByOne;
        oneByOne.add(QStringLiteral("y"));
        for (const QString& line : lines)
            oneByOne.add(line);
        QCOMPARE(together.words(), oneByOne.words());
    }

    void setTextCutsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        // The expected words are given in list order, not in the order of the text.
        const auto row = [](const char* name, const char* text, QStringList words) {
            QTest::newRow(name) << QString::fromLatin1(text) << words;
        };
        row("line feeds", "b\na", {QStringLiteral("a"), QStringLiteral("b")});
        row("carriage returns", "b\ra", {QStringLiteral("a"), QStringLiteral("b")});
        row("CR LF is one break", "b\r\na", {QStringLiteral("a"), QStringLiteral("b")});
        // Only CR followed by LF is a pair. Here the text falls into "b", an empty line and "a",
        // and the empty word sorts first.
        row("LF CR is two breaks", "b\n\ra", {QString(), QStringLiteral("a"), QStringLiteral("b")});
        row("final break adds no word", "a\r\n", {QStringLiteral("a")});
        row("blank line is the empty word", "x\r\n\r\ny", {QString(), QStringLiteral("x"), QStringLiteral("y")});
        row("blanks around a word stay", " x \r\ny", {QStringLiteral(" x "), QStringLiteral("y")});
        // No text means no words, not one empty word.
        row("empty text", "", {});
    }
    void setTextCutsLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        ExcludeList list;
        // This word must be gone afterwards: setText replaces the contents, while addLines adds to
        // them.
        list.add(QStringLiteral("old"));
        list.setText(text);
        QCOMPARE(list.words(), words);
    }

    void nulEndsTheText()
    {
        ExcludeList list;
        // The NUL stands right after "a". It must not become part of that word, and "c" behind it
        // must not appear.
        list.setText(QString(QStringLiteral("b\r\na") + QChar(0) + QStringLiteral("\r\nc")));
        QCOMPARE(list.words(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void everyChangeMovesTheGeneration()
    {
        ExcludeList list;
        uint64_t last = list.generation();
        // Remembers the generation it has just seen, so each check covers only the change made
        // since the check before.
        const auto moved = [&] {
            const uint64_t now = list.generation();
            const bool changed = now != last;
            last = now;
            return changed;
        };
        list.add(QStringLiteral("a"));
        QVERIFY(moved());
        // The words are the same as before, yet the generation must still move.
        list.setText(QStringLiteral("a"));
        QVERIFY(moved());
        list.clear();
        QVERIFY(moved());
        QCOMPARE(list.currentState().generation, list.generation());
        QCOMPARE(list.currentState().count, 0);
    }

    // A rebuild takes shortcuts: lines mostly in order are put in place
    // without a full sort, lines in no order are sorted by the collator's
    // sort keys first (the C locale's keys keep letter case, so the
    // comparison has the last word). The list is the one that adding the
    // lines one by one gives, whatever their order.
    void rebuildAgreesWithAddingOneByOne_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en_US") << QStringLiteral("en_US");
        QTest::newRow("C") << QStringLiteral("C");
    }
    void rebuildAgreesWithAddingOneByOne()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        QRandomGenerator random(99);
        // With so few pieces, many words repeat or differ only in case, which is where the order
        // of arrival decides the spelling kept.
        static const char* const pieces[] = {"a", "B", "b",   "A",     ".", "1",        "10",
                                             "*", "?", "\\.", "[0-4]", " ", "\xC3\xA9", "E"};
        for (int round = 0; round < 15; ++round) {
            QStringList lines;
            const int count = 200 + int(random.bounded(3000));
            for (int i = 0; i < count; ++i) {
                QString word;
                // Takes 0 to 5 pieces, so empty words occur as well.
                for (int k = int(random.bounded(6)); k > 0; --k)
                    word += QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
                lines.append(word);
            }
            ExcludeList sorted;
            sorted.addLines(lines);
            // Fifteen rounds bring each of the five line orders up three times.
            switch (round % 5) {
            case 0: // the box shows the sorted list, with its case duplicates
                lines = sorted.words() + lines.mid(0, 50);
                break;
            case 1: // a few lines moved
                lines = sorted.words();
                for (int k = 0; k < 5; ++k)
                    lines.move(qsizetype(random.bounded(int(lines.size()))),
                               qsizetype(random.bounded(int(lines.size()))));
                break;
            case 2: // a block typed or pasted at the start
                lines = lines.mid(0, 12) + sorted.words();
                break;
            case 3: // the wrong way round
                lines = sorted.words();
                std::reverse(lines.begin(), lines.end());
                break;
            default: // in no order at all
                break;
            }
            // For example, "a" and an empty line join to "a\n", which setText reads as one word,
            // while adding them one by one gives two. The reversed list runs into this whenever it
            // holds the empty word, since that sorts first.
            if (lines.last().isEmpty())
                lines.append(QStringLiteral("x")); // a final line break adds no word
            ExcludeList oneByOne;
            for (const QString& line : lines)
                oneByOne.add(line);
            ExcludeList rebuilt;
            rebuilt.setText(lines.join(QLatin1Char('\n')));
            QCOMPARE(rebuilt.words(), oneByOne.words());
            ExcludeList added;
            // This makes addLines merge into a list that already holds one of the lines, not fill
            // an empty one.
            added.add(lines.value(7));
            added.addLines(lines);
            QCOMPARE(added.words(), oneByOne.words());
            const QStringList words = rebuilt.words();
            // Equal words alone do not prove the look-up, so each position is also searched for in
            // upper case.
            for (qsizetype i = 0; i < words.size(); ++i)
                QCOMPARE(rebuilt.indexOf(words[i].toUpper()), i);
        }
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Rebuild after rebuild, as the word box changes under the user's hands
    // (lines typed, deleted, moved, changed, pasted, in another letter case):
    // the words kept from the list before are trusted to be in order, so the
    // list must still be the one a fresh list makes of the same text.
    void successiveRebuildsAgreeWithAFreshList_data() { rebuildAgreesWithAddingOneByOne_data(); }
    void successiveRebuildsAgreeWithAFreshList()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        QRandomGenerator random(2024);
        // Gives 1 to 4 pieces, never an empty word. No step below creates an empty line either, so
        // the joined text cannot end in a line break that would lose a word.
        const auto word = [&] {
            static const char* const pieces[] = {"a", "B", "b", "1", "10", ".", "*", "\\.", "[0-4]", "E", "\xC3\xA9"};
            QString text;
            for (int k = 1 + int(random.bounded(4)); k > 0; --k)
                text += QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
            return text;
        };
        // This one list lives through all the steps, so each setText starts from what the step
        // before left behind.
        ExcludeList list;
        QStringList box;
        for (int i = 0; i < 400; ++i)
            box.append(word());
        list.setText(box.join(QLatin1Char('\n')));
        box = list.words(); // as start-up shows it
        for (int step = 0; step < 300; ++step) {
            // Insertion may also go behind the last line, so the range includes box.size(); the
            // other steps pick an existing line.
            const auto at = [&] { return qsizetype(random.bounded(int(box.size()) + 1)); };
            switch (random.bounded(6)) {
            case 0:
                box.insert(at(), word());
                break;
            case 1:
                if (!box.isEmpty())
                    box.removeAt(qsizetype(random.bounded(int(box.size()))));
                break;
            case 2:
                if (box.size() > 1)
                    box.move(qsizetype(random.bounded(int(box.size()))), qsizetype(random.bounded(int(box.size()))));
                break;
            case 3:
                if (!box.isEmpty())
                    box[qsizetype(random.bounded(int(box.size())))] += word();
                break;
            case 4: { // a block pasted
                const qsizetype where = at();
                // Every word goes in at the same index and pushes the earlier ones down, so
                // "where" stays valid throughout.
                for (int k = 0; k < 20; ++k)
                    box.insert(where, word());
                break;
            }
            default:
                if (!box.isEmpty()) {
                    QString& line = box[qsizetype(random.bounded(int(box.size())))];
                    // The changed line still equals the old word under the list's rule, but its
                    // text differs. If "b" becomes "B" with no equal line above it, the list must
                    // show "B" and not keep the old word.
                    line = random.bounded(2) ? line.toUpper() : line.toLower();
                }
            }
            list.setText(box.join(QLatin1Char('\n')));
            ExcludeList oneByOne;
            for (const QString& line : box)
                oneByOne.add(line);
            QCOMPARE(list.words(), oneByOne.words());
        }
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // A rebuild keeps the object of every word whose text is unchanged, and
    // with it the word's compiled forms.
    void unchangedWordsKeepTheirObject()
    {
        ExcludeList list;
        list.setText(QStringLiteral("a\nb\nc\nd\ne"));
        // Holding the old words keeps them alive, so a new word cannot land at a freed address and
        // pass for the same object.
        std::vector<std::shared_ptr<const ExcludeWord>> before;
        for (qsizetype i = 0; i < list.count(); ++i)
            before.push_back(list.wordAt(i));
        // The answer does not matter. The call is there to get "c" compiled, which the last check
        // looks for after two rebuilds.
        before[2]->maskMatches("1.2.3.4");
        list.setText(QStringLiteral("e\nB\nc\nx\nd\nb\na"));
        QCOMPARE(list.words(), (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c"),
                                            QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("x")}));
        QCOMPARE(list.wordAt(0), before[0]);
        // The later "b" is dropped as a duplicate, and the old object cannot serve for "B" because
        // its text is different.
        QVERIFY(list.wordAt(1) != before[1]); // "B" came first
        QCOMPARE(list.wordAt(2), before[2]);
        QCOMPARE(list.wordAt(3), before[3]);
        QCOMPARE(list.wordAt(4), before[4]);
        list.setText(QStringLiteral("c\nb"));
        // The sorted list is now "b", "c", so "c" has moved from index 2 to 1 and is still the
        // first object.
        QCOMPARE(list.wordAt(1), before[2]);
        QVERIFY(list.wordAt(1)->isCompiled());
    }

    // Words loaded together share their memory: a word kept after the list has
    // let go of the others keeps its text, whatever its length, and compiles.
    void wordKeptAfterTheListStaysWhole()
    {
        const QString longWord = QString(40000, u'x') + QStringLiteral("/1.2.3.4/");
        QStringList lines;
        for (int i = 0; i < 5000; ++i)
            lines.append(QStringLiteral("10.%1.%2.0/24").arg(i / 256).arg(i % 256));
        lines.append(QString());
        lines.append(longWord);
        lines.append(QStringLiteral("1.2.3.*"));
        std::shared_ptr<const ExcludeWord> block;
        std::shared_ptr<const ExcludeWord> mask;
        std::shared_ptr<const ExcludeWord> empty;
        std::shared_ptr<const ExcludeWord> longOne;
        {
            ExcludeList list;
            list.addLines(std::move(lines));
            // 5000 blocks, the empty word, the long word and the mask, with no duplicates among
            // them.
            QCOMPARE(list.count(), 5003);
            empty = list.wordAt(0);
            mask = list.wordAt(list.indexOf(QStringLiteral("1.2.3.*")));
            block = list.wordAt(list.indexOf(QStringLiteral("10.19.135.0/24")));
            longOne = list.wordAt(list.indexOf(longWord));
            // Drops every word but the mask, which must stay the same object; the others now live
            // on only through the pointers held outside this scope.
            list.setText(QStringLiteral("1.2.3.*\nz"));
            QCOMPARE(list.wordAt(0), mask);
        }
        QCOMPARE(empty->text().toString(), QString());
        QCOMPARE(mask->text().toString(), QStringLiteral("1.2.3.*"));
        QCOMPARE(block->text().toString(), QStringLiteral("10.19.135.0/24"));
        QCOMPARE(longOne->text().toString(), longWord);
        // The list is destroyed by now, so matching has to work from what the word itself keeps
        // alive.
        QVERIFY(mask->maskMatches("1.2.3.4"));
        QVERIFY(block->maskMatches("10.19.135.77"));
        QVERIFY(!block->maskMatches("10.19.136.77"));
    }

    void readingPastTheEndIsAnError()
    {
        ExcludeList list;
        list.setText(QStringLiteral("a\nb"));
        QCOMPARE(list.wordAt(1)->text().toString(), QStringLiteral("b"));
        // With two words, 2 is the first index past the end. It and a negative index must throw,
        // not return an empty pointer.
        QVERIFY_THROWS_EXCEPTION(AppError, list.wordAt(2));
        QVERIFY_THROWS_EXCEPTION(AppError, list.wordAt(-1));
    }
};

QTEST_GUILESS_MAIN(TestExcludeList)
#include "tst_ExcludeList.moc"
