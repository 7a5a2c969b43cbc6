// The two tests of an exclusion word: the wildcard mask language with its
// rules of validity, and the regular-expression test.

#include "core/words/InvalidMaskError.h"
#include "core/words/MaskMatches.h"
#include "core/words/RegExMatches.h"

#include <pcre2.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Checks the mask matcher and the regular-expression test against tables of expected answers and
// against slower, independent ways to the same answer. tryMask folds both text widths and the
// InvalidMaskError exception into one Mask value, which the mask tests compare with a table or
// with ReferenceMask. The expression tests compare regExMatches and the RegExWord forms with a
// table or with engineMatches, which calls PCRE2 directly. The random tests use fixed seeds, so a
// failing round comes back on the next run.
enum class Mask { NoMatch, Match, Invalid };

// The text must stay within Latin-1, because toLatin1 cannot carry other characters and the two
// matchers would then see different texts.
Mask tryMask(const QString& word, const QString& text)
{
    try {
        const bool narrow = maskMatches(text.toLatin1().toStdString(), word);
        const bool wide = maskMatches(QStringView(text), word);
        // A disagreement ends the whole program, since this helper has no Mask value that could
        // report it to the calling test.
        if (narrow != wide)
            qFatal("the Latin-1 and the UTF-16 matcher disagree");
        return narrow ? Mask::Match : Mask::NoMatch;
    } catch (const InvalidMaskError&) {
        // An invalid mask already throws from the narrow call, so the wide matcher is not reached
        // for it.
        return Mask::Invalid;
    }
}

// The mask language read straight from its description, by recursion over
// the mask text: slow, but a different road from the compiled matcher.
class ReferenceMask
{
public:
    // Walks the mask once to check its sets and count its star places. A place is a run of stars,
    // with the question marks ignored among them, and is counted at the next character or set that
    // ends the run. For "*?*1*" the first run counts at the 1 and the last star after the loop,
    // which makes 2.
    explicit ReferenceMask(const QString& mask)
        : m_mask(mask)
    {
        // Validity first, over the whole mask.
        int places = 0;
        bool star = false;
        // The header has no increment because a set advances by its whole length. A broken set
        // answers the mask's end, which also ends the loop.
        for (int i = 0; i < m_mask.size();) {
            const QChar c = m_mask[i];
            if (c == u'*') {
                star = true;
                ++i;
                continue;
            }
            if (c == u'?' && star) {
                ++i;
                continue;
            }
            if (c == u'[')
                i = setEnd(i); // throws when invalid
            else
                ++i;
            places += star ? 1 : 0;
            star = false;
        }
        // A star at the end has nothing after it to close its place, so it is counted here.
        places += star ? 1 : 0;
        // Keeps the false that setEnd may have stored, so a broken set stays invalid however few
        // stars there are.
        m_valid = m_valid && places <= 30;
    }
    bool valid() const { return m_valid; }
    // Meant for a valid mask only; the random test asks valid() first.
    bool matches(const QString& text) const { return match(0, text, 0, false); }

private:
    // Folds only a to z, by the ASCII distance of 32, so "ä" and "Ä" stay different.
    static char16_t up(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

    // The index after the set that starts at open; marks the mask invalid
    // (and answers the mask's end) when the set breaks a rule.
    int setEnd(int open, char16_t test = 0, bool* member = nullptr) const
    {
        // Serves two callers: the constructor passes no member and only wants validity and the
        // end, while match also wants to know whether test belongs to the set.
        int i = open + 1;
        bool negate = false;
        // Only a bang right after the bracket negates. In "[!!]" the second one is a member, and
        // in "[a!]" the bang is a member as well.
        if (i < m_mask.size() && m_mask[i] == u'!') {
            negate = true;
            ++i;
        }
        int members = 0;
        bool in = false;
        // An int, so that -1 can mean "no member yet" without clashing with any character.
        int last = -1;
        while (i < m_mask.size() && m_mask[i] != u']') {
            if (m_mask[i] == u'-') {
                // A dash needs a member before it and a character after it, so "[-0]" and "[0-"
                // are both invalid.
                if (last < 0 || i + 1 >= m_mask.size()) {
                    m_valid = false;
                    return int(m_mask.size());
                }
                // The upper bound is taken whatever it is, even a closing bracket. In "[0-]]" the
                // range runs from 0 to the first bracket and the second one closes the set.
                const char16_t high = up(m_mask[i + 1].unicode());
                in = in || (up(test) >= char16_t(last) && up(test) <= high);
                // last is left alone, so a second dash starts from the same member: "[a-c-e]"
                // holds A to C and also A to E.
                i += 2;
            } else {
                // The start of a range is a member in its own right, so the reversed range "[5-1]"
                // still holds 5.
                last = up(m_mask[i].unicode());
                in = in || up(test) == char16_t(last);
                ++members;
                ++i;
            }
        }
        // Reached without a closing bracket, as in "[0-]" where the range used it up, or with an
        // empty set such as "[]" or "[!]".
        if (i >= m_mask.size() || members == 0) {
            m_valid = false;
            return int(m_mask.size());
        }
        // Negation flips the result: a listed character fails a negated set and an unlisted one
        // passes it.
        if (member)
            *member = in != negate;
        return i + 1;
    }

    // Answers whether the mask from m on matches the text from t on, to the end of both. afterStar
    // tells that only ignored question marks stand between m and the last star.
    bool match(int m, const QString& text, int t, bool afterStar) const
    {
        if (m == m_mask.size())
            return t == text.size();
        const QChar c = m_mask[m];
        if (c == u'*') {
            // Tries each length for the star, from nothing up to the whole rest. k may equal the
            // text's size, so "*" also matches the empty text.
            for (int k = t; k <= text.size(); ++k)
                if (match(m + 1, text, k, true))
                    return true;
            return false;
        }
        if (c == u'?' && afterStar)
            return match(m + 1, text, t, true);
        // Must come after the star and the ignored question mark, which need no character, and
        // before the lines below that read text[t]. It also makes a negated set fail at the end of
        // the text.
        if (t >= text.size())
            return false;
        if (c == u'?')
            return match(m + 1, text, t + 1, false);
        if (c == u'[') {
            bool member = false;
            const int end = setEnd(m, text[t].unicode(), &member);
            return member && match(end, text, t + 1, false);
        }
        return up(c.unicode()) == up(text[t].unicode()) && match(m + 1, text, t + 1, false);
    }

    // Kept as written; letters are folded at each comparison instead.
    QString m_mask;
    // Mutable because setEnd is const, so that the const match can call it too, yet has to record
    // a broken set.
    mutable bool m_valid = true;
};

// The regular-expression test with PCRE2 called directly, with the options
// the test is defined by and none of its shortcuts.
bool engineMatches(const QString& word, const QByteArray& subject)
{
    // An empty word matches nothing by definition here, although PCRE2 would compile it.
    if (word.isEmpty())
        return false;
    const QByteArray pattern = word.toUtf8();
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    // With any newline accepted, "$" also matches before a final carriage return or U+0085, not
    // just before a line feed.
    pcre2_set_newline(context, PCRE2_NEWLINE_ANY);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF, &error, &offset, context);
    pcre2_compile_context_free(context);
    // A word that does not compile is an ordinary "no", not an error.
    if (!code)
        return false;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.constData()), PCRE2_SIZE(subject.size()), 0,
                               PCRE2_NOTEMPTY, data, nullptr);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    // No match, invalid UTF-8 and an exceeded engine limit are all negative codes, so each of them
    // answers false.
    return rc >= 0;
}

} // namespace

// Lets Mask travel through the test data columns. The macro has to stand outside any namespace,
// hence after the closing brace above.
Q_DECLARE_METATYPE(Mask)

class TestMaskMatches : public QObject
{
    Q_OBJECT

private slots:
    void maskLanguage_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Mask>("expected");
        // Decodes UTF-8, so the two bytes C3 A4 in the rows below become the single character
        // U+00E4.
        const auto row = [](const char* name, const char* word, const char* text, Mask expected) {
            QTest::newRow(name) << QString::fromUtf8(word) << QString::fromUtf8(text) << expected;
        };
        const Mask yes = Mask::Match;
        const Mask no = Mask::NoMatch;

        row("star matches any address", "*", "1.2.3.4", yes);
        row("star matches the empty text", "*", "", yes);
        row("stars in a row act as one", "1***4", "1.2.3.4", yes);
        row("empty mask only matches empty text", "", "", yes);
        row("empty mask matches no address", "", "1.2.3.4", no);
        row("literal must match the whole text", "10", "10.0.0.1", no);
        row("literal equal to the whole text", "10", "10", yes);
        row("trailing star", "10.*", "10.0.0.1", yes);
        row("trailing star needs the head", "10.*", "192.168.1.10", no);
        row("question mark is one character", "?", "1", yes);
        row("question mark is not none", "?", "", no);
        row("question mark excludes no address", "?", "1.2.3.4", no);
        row("question then star", "?*", "1.2.3.4", yes);
        row("question then star needs one character", "?*", "", no);
        row("question after star is ignored", "*?1.2.3.4", "1.2.3.4", yes);
        row("question after star, longer text", "*?1.2.3.4", "11.2.3.4", yes);
        row("star question matches nothing at all", "*?", "", yes);
        row("several questions after star are ignored", "*???", "1", yes);
        // The first question mark takes the 1, the star takes nothing and the last question mark
        // is ignored.
        row("question after ignored question after star", "?*?", "1", yes);
        row("question not after star still counts", "*1?", "1", no);
        row("leading star, suffix", "*.4", "1.2.3.4", yes);
        row("leading star, other head", "*.4", "11.2.3.4", yes);
        row("leading star, longer tail", "*.4", "1.2.3.45", no);
        // The earliest ".1.1" leaves a further ".1" over, so the star has to give up that try and
        // take "1.1" instead.
        row("star backtracks over repeats", "*.1.1", "1.1.1.1", yes);
        row("star backtracks, no match", "*1.2*3", "1.2.4", no);
        row("set with range", "1.2.3.[0-4]", "1.2.3.4", yes);
        row("set with range, outside", "1.2.3.[0-4]", "1.2.3.5", no);
        row("set takes one character", "1.2.3.[0-4]", "1.2.3.45", no);
        row("range after star, low end", "*.1[0-4]", "1.2.3.10", yes);
        row("range after star, high end", "*.1[0-4]", "1.2.3.14", yes);
        row("range after star, above", "*.1[0-4]", "1.2.3.15", no);
        row("range after star, longer", "*.1[0-4]", "1.2.3.140", no);
        row("negated set", "*.[!0-4]", "1.2.3.5", yes);
        row("negated set, member", "*.[!0-4]", "1.2.3.4", no);
        row("negated set takes one character", "*.[!0-4]", "1.2.3.59", no);
        row("negated set never matches the end", "1.2.3.4[!0]", "1.2.3.4", no);
        row("negated set at end of empty text", "[!0]", "", no);
        row("bang only negates after the bracket", "[a!]", "!", yes);
        row("bang member of negated set", "[!!]", "!", no);
        row("bang member of negated set, other", "[!!]", "x", yes);
        row("bang outside a set is itself", "a!b", "A!B", yes);
        row("range end can be a bracket", "[0-]]", "]", yes);
        // q is compared as Q (0x51), which lies between 0 (0x30) and the closing bracket (0x5D).
        row("range to bracket includes upper letters", "[0-]]", "q", yes);
        row("range end before start adds nothing", "[5-1]", "3", no);
        row("reversed range keeps its member", "[5-1]", "5", yes);
        row("second range starts at the last member", "[a-c-e]", "D", yes);
        row("open bracket inside a set", "[[]", "[", yes);
        row("close bracket outside a set", "]", "]", yes);
        row("ascii letters ignore case", "AbC", "aBc", yes);
        row("ascii letters ignore case in sets", "[a-c]", "B", yes);
        row("ascii letters ignore case in upper sets", "[A-C]", "b", yes);
        row("range bounds are upper-cased", "[z-a]", "m", no);
        // The two letters also lie 32 apart, so this row would fail if folding reached beyond
        // ASCII.
        row("non-ascii letters compare exactly", "\xC3\xA4", "\xC3\x84", no);
        row("non-ascii letters equal", "\xC3\xA4", "\xC3\xA4", yes);
        row("parenthesis is a plain character", "(", "(", yes);
        row("parenthesis matches no address", "(", "1.2.3.4", no);
    }
    void maskLanguage()
    {
        QFETCH(QString, word);
        QFETCH(QString, text);
        QFETCH(Mask, expected);
        QCOMPARE(tryMask(word, text), expected);
    }

    void invalidMasksFailWhateverTheText_data()
    {
        QTest::addColumn<QString>("word");
        const auto row = [](const char* name, const QString& word) { QTest::newRow(name) << word; };
        row("unclosed set", QStringLiteral("[abc"));
        row("lone bracket", QStringLiteral("["));
        row("unclosed set after text", QStringLiteral("1.2.3.["));
        row("empty set", QStringLiteral("[]"));
        row("empty negated set", QStringLiteral("[!]"));
        // The first closing bracket ends the set while it has no members; the second does not
        // rescue it.
        row("empty set then bracket", QStringLiteral("[]]"));
        row("leading dash", QStringLiteral("[-0]"));
        row("leading dash after bang", QStringLiteral("[!-0]"));
        row("range eats the closing bracket", QStringLiteral("[0-]"));
        row("range eats the closing bracket, letters", QStringLiteral("[a-]"));
        row("range at end of mask", QStringLiteral("[0-"));
        row("unclosed set after a valid one", QStringLiteral("[0-9][1"));
        row("31 star places", QStringLiteral("*1").repeated(31));
        // The trailing star is a place of its own, so 30 + 1 = 31 is one too many.
        row("30 star places and a trailing star", QStringLiteral("*1").repeated(30) + QLatin1Char('*'));
    }
    void invalidMasksFailWhateverTheText()
    {
        QFETCH(QString, word);
        // Validity is a matter of the mask alone: "1.2.3.[" must be reported even for the empty
        // text, where matching would fail at the first character.
        for (const char* text : {"1.2.3.4", "", "[abc", "11111111111111111111111111111111"})
            QCOMPARE(tryMask(word, QString::fromLatin1(text)), Mask::Invalid);
    }

    void starPlacesUpToThirty_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Mask>("expected");
        // Forty ones leave ten spare for a mask with 30 literal ones, which the stars have to take
        // up.
        const QString ones = QStringLiteral("1").repeated(40);
        QTest::newRow("30 places before literals") << QStringLiteral("*1").repeated(30) << ones << Mask::Match;
        QTest::newRow("29 places and a trailing star")
            << QString(QStringLiteral("*1").repeated(29) + QLatin1Char('*')) << ones << Mask::Match;
        // Thirty literals cannot fit into 29 characters. The answer must be NoMatch, since 30
        // places are still allowed.
        QTest::newRow("30 places, too few ones")
            << QStringLiteral("*1").repeated(30) << QStringLiteral("1").repeated(29) << Mask::NoMatch;
        // "*?*?" is one place before the first 1, and the 29 stars that follow make 30 in all.
        QTest::newRow("stars and ignored questions are one place")
            << QString(QStringLiteral("*?*?") + QStringLiteral("1*").repeated(29) + QLatin1Char('1')) << ones
            << Mask::Match;
        // The first question mark takes a character; all after it follow a star, so the 40 stars
        // melt into a single place.
        QTest::newRow("ignored questions merge the stars around them")
            << QString(QStringLiteral("?*").repeated(40) + QLatin1Char('1')) << ones << Mask::Match;
        QTest::newRow("30 places counting sets") << QStringLiteral("*[1]").repeated(30) << ones << Mask::Match;
        QTest::newRow("31 places counting sets") << QStringLiteral("*[1]").repeated(31) << ones << Mask::Invalid;
    }
    void starPlacesUpToThirty()
    {
        QFETCH(QString, word);
        QFETCH(QString, text);
        QFETCH(Mask, expected);
        QCOMPARE(tryMask(word, text), expected);
    }

    void agreesWithTheLanguageReadDirectly()
    {
        QRandomGenerator random(77);
        // The star stands twice to make it come up in 2 of 12 draws on average.
        const QString maskAlphabet = QStringLiteral("**?[]!-12.aA");
        const QString textAlphabet = QStringLiteral("12.aA!-]");
        int valid = 0;
        for (int round = 0; round < 20000; ++round) {
            // The length is drawn once, 0 to 8, so empty masks are among the tests.
            QString mask;
            for (int i = int(random.bounded(9)); i > 0; --i)
                mask += maskAlphabet[random.bounded(int(maskAlphabet.size()))];
            QString text;
            for (int i = int(random.bounded(7)); i > 0; --i)
                text += textAlphabet[random.bounded(int(textAlphabet.size()))];
            const ReferenceMask reference(mask);
            // Validity is asked first because an invalid mask has no meaningful match result.
            const Mask expected = !reference.valid()        ? Mask::Invalid
                                  : reference.matches(text) ? Mask::Match
                                                            : Mask::NoMatch;
            if (tryMask(mask, text) != expected)
                QFAIL(qPrintable(QStringLiteral("mask '%1', text '%2'").arg(mask, text)));
            valid += expected != Mask::Invalid;
        }
        QVERIFY(valid > 5000); // enough valid masks among the random ones
    }

    // Many random words do not compile. They count as well, since each form must then answer false
    // just as engineMatches does.
    void regularExpressionAgreesWithTheEngine()
    {
        // Random words whose shortcuts (shortest match, first byte, anchoring)
        // must never rule out a subject that PCRE2 itself would match.
        static const char* const pieces[] = {"^",    "$",     ".",      "\\.",  "1",
                                             "2",    "0",     "5",      "a",    "A",
                                             "(?i)", "(",     ")",      "|",    "*",
                                             "+",    "?",     "[0-4]",  "[^1]", "\\d",
                                             "{2}",  "(?=1)", "(?<=2)", "\\K",  "(*NO_START_OPT)",
                                             "\\b",  "\\A",   "\\z",    "\\r",  "\\n"};
        // Pure ASCII, which matchesAscii is called on below, with both line-end characters so that
        // "$" and "\z" meet trailing newlines.
        static const char subjectAlphabet[] = "1205.aA\r\n";
        QRandomGenerator random(4242);
        int matched = 0;
        for (int round = 0; round < 20000; ++round) {
            QString word;
            for (int i = int(random.bounded(6)); i > 0; --i)
                word += QString::fromLatin1(pieces[random.bounded(int(std::size(pieces)))]);
            QByteArray subject;
            // Leaves out the terminating zero of the array.
            for (int i = int(random.bounded(9)); i > 0; --i)
                subject += subjectAlphabet[random.bounded(int(sizeof subjectAlphabet - 1))];
            const bool expected = engineMatches(word, subject);
            const std::string_view view(subject.constData(), std::size_t(subject.size()));
            const RegExWord once(word);
            const RegExWord jit(word, RegExWord::Jit::Now);
            // Four roads to one answer: the free function, a word in the default mode, and the
            // machine code form through both of its entry points.
            if (regExMatches(view, word) != expected || once.matches(view) != expected || jit.matches(view) != expected
                || jit.matchesAscii(view) != expected)
                QFAIL(qPrintable(QStringLiteral("word '%1', subject '%2'").arg(word, QString::fromLatin1(subject))));
            matched += expected;
        }
        QVERIFY(matched > 1000); // enough matches among the random words
    }

    void regularExpression_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QByteArray>("subject");
        QTest::addColumn<bool>("expected");
        const auto row = [](const char* name, const char* word, const QByteArray& subject, bool expected) {
            QTest::newRow(name) << QString::fromUtf8(word) << subject << expected;
        };
        row("any character", ".", "1.2.3.4", true);
        row("found anywhere", "10", "110.0.0.1", true);
        row("found at the end", "10", "192.168.1.10", true);
        row("not found", "10", "1.2.3.4", false);
        row("anchored at the start", "^10\\.", "10.0.0.1", true);
        row("anchored, not at the start", "^10\\.", "110.0.0.1", false);
        row("pattern inside the address", "1.2.3.[0-4]", "11.2.3.4", true);
        row("empty word", "", "1.2.3.4", false);
        // As a mask this word is valid, but as an expression its star has nothing to repeat.
        row("leading star does not compile", "*.4", "1.2.3.4", false);
        row("leading question does not compile", "?", "1.2.3.4", false);
        row("open parenthesis does not compile", "(", "(", false);
        row("unclosed class does not compile", "[abc", "a", false);
        row("only an empty match", "x*", "1.2.3.4", false);
        row("end anchor alone matches empty", "$", "1.2.3.4", false);
        row("case-sensitive", "a", "A", false);
        row("inline caseless allowed", "(?i)a", "A", true);
        // Without the multi-line option "^" holds only at the start of the subject, not after the
        // line feed.
        row("not multi-line", "^2", "1\n2", false);
        row("a carriage return is a newline", "1$", "1\r", true);
        row("a next-line character is a newline", "1$", "1\xC2\x85", true);
        // Two bytes but one code point, so the dot takes both.
        row("one character is one code point", "^.$", "\xC3\xA9", true);
        // The byte FF never occurs in UTF-8, so the subject is refused before any matching.
        row("invalid UTF-8 subject answers false", ".", "\xFF", false);
        // D9 A3 is U+0663, a digit in Unicode but not in ASCII.
        row("digits class is ASCII only", "^\\d$", "\xD9\xA3", false);
        // The b makes a match impossible, but the nested repeats can split the 30 letters in a
        // huge number of ways before that is known. Giving up must read as false.
        row("backtracking limit is no failure", "^(a+)+$", QByteArray(30, 'a') + 'b', false);
    }
    void regularExpression()
    {
        QFETCH(QString, word);
        QFETCH(QByteArray, subject);
        QFETCH(bool, expected);
        const std::string_view view(subject.constData(), std::size_t(subject.size()));
        QCOMPARE(regExMatches(view, word), expected);
        // The compiled form kept for many tests answers the same.
        const RegExWord jit(word, RegExWord::Jit::Now);
        QCOMPARE(jit.matches(view), expected);
    }

    // A word that needs more steps of the engine than the search limit
    // allows does not match, even where the engine left to itself (or its
    // machine code form, which counts its steps differently) finds a match.
    void searchLimitMeansNoMatch_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QByteArray>("subject");
        QTest::addColumn<bool>("engine");   // the engine without the limit
        QTest::addColumn<bool>("expected"); // the word's test
        const auto row = [](const char* name, const char* word, const char* subject, bool engine, bool expected) {
            QTest::newRow(name) << QString::fromLatin1(word) << QByteArray(subject) << engine << expected;
        };
        // At the first position the left branch tries about 75,000 ways
        // before it fails (the machine code counts about 41,000).
        row("beyond the limit", "(.*){6}x|4$", "255.255.255.254", true, false);
        // Six groups can share out up to 7 characters in 1,716 ways, against 54,264 for the 15
        // characters above, so the right branch gets its turn and finds the final 4.
        row("the same word within the limit", "(.*){6}x|4$", "1.2.3.4", true, true);
        // The subject has no x, y or z, so stopping early and searching to the end give the same
        // answer.
        row("beyond the limit, no match anyway", "(.*){20}[x-z]", "255.255.255.255", false, false);
    }
    void searchLimitMeansNoMatch()
    {
        QFETCH(QString, word);
        QFETCH(QByteArray, subject);
        QFETCH(bool, engine);
        QFETCH(bool, expected);
        const std::string_view view(subject.constData(), std::size_t(subject.size()));
        // Confirms the row's premise first: the engine alone gives the answer the limit is
        // compared with.
        QCOMPARE(engineMatches(word, subject), engine);
        QCOMPARE(regExMatches(view, word), expected);
        const RegExWord interpreted(word);
        const RegExWord machine(word, RegExWord::Jit::Now);
        // Without this check, the two machine comparisons below could pass without any machine
        // code being run.
        QVERIFY(machine.hasMachineCode());
        QCOMPARE(interpreted.matches(view), expected);
        QCOMPARE(machine.matches(view), expected);
        QCOMPARE(machine.matchesAscii(view), expected);
    }

    // A word searched often gets its machine code form after a number of
    // searches; its answers stay what they were.
    void machineCodeLaterAnswersTheSame()
    {
        // The first subject with the first word below goes beyond the search limit, so both forms
        // must also agree on giving up.
        const QByteArray subjects[] = {"255.255.255.254", "1.2.3.4", "10.0.0.1", "192.168.1.14"};
        for (const char* word : {"(.*){6}x|4$", "^1[09]", "\\.1?4$", "(2|5)+\\.(2|5)+\\."}) {
            const RegExWord plain(QString::fromLatin1(word));
            const RegExWord hot(QString::fromLatin1(word), RegExWord::Jit::WhenHot);
            QVERIFY(!hot.hasMachineCode());
            // Four subjects a round make four times kJitAfterSearches calls, which leaves room for
            // the switch to happen inside the loop while the answers are being compared.
            for (unsigned round = 0; round < RegExWord::kJitAfterSearches; ++round) {
                for (const QByteArray& subject : subjects) {
                    const std::string_view view(subject.constData(), std::size_t(subject.size()));
                    QCOMPARE(hot.matchesAscii(view), plain.matches(view));
                }
            }
            // Passes the word as the message, because the loop would otherwise not tell which one
            // stayed without machine code.
            QVERIFY2(hot.hasMachineCode(), word);
        }
    }
};

// Starts the tests without a GUI application. The moc output is included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestMaskMatches)
#include "tst_MaskMatches.moc"
