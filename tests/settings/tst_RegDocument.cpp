// The registry export document: after a change it must answer exactly as the
// same bytes read afresh would, since the store keeps a changed document for
// its next call instead of reading back what it wrote. Each case is changed
// step by step and compared with a fresh read of its bytes after every step.

#include "settings/RegDocument.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Checks that a RegDocument changed in memory and one parsed from its bytes stay interchangeable.
// A data row or the random generator supplies raw bytes, changeAndCompare applies the steps one
// after another to a single document, and compareWithFreshRead parses the result anew and compares
// lookups and further output. The changes pile up without a reread, so a wrong position kept in
// memory can show at a later step. A failed check inside a helper leaves just that helper, which
// is why callers ask currentTestFailed before going on.
const QString kKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon");
const QStringList kNames{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("New"),
                         QString()};

// Encodes text as UTF-16 behind a byte order mark. It walks code units, so the letter A, 0x0041,
// becomes 41 00 in little-endian order and 00 41 in big-endian order.
QByteArray toUtf16(const QByteArray& utf8, bool littleEndian)
{
    QByteArray bytes(littleEndian ? "\xFF\xFE" : "\xFE\xFF");
    for (QChar c : QString::fromUtf8(utf8)) {
        const char lo = char(c.unicode() & 0xFF);
        const char hi = char(c.unicode() >> 8);
        bytes.append(littleEndian ? lo : hi);
        bytes.append(littleEndian ? hi : lo);
    }
    return bytes;
}

// Flattens a lookup result to text, so that absence, name spelling, type and data are compared in
// one step and a mismatch prints readably. The name token keeps its quotes, and dword data comes
// low byte first: 1 gives 01000000.
QByteArray describe(const std::optional<RegValueLine>& value)
{
    if (!value)
        return "absent";
    return value->nameToken.toUtf8() + " type " + QByteArray::number(value->type) + " data " + value->data.toHex();
}

// Compares every answer of the changed document with a fresh read of its bytes.
void compareWithFreshRead(const RegDocument& changed, const QByteArray& context)
{
    const RegDocument fresh = RegDocument::fromBytes(changed.toBytes());
    QVERIFY2(changed.hasKey(kKey) == fresh.hasKey(kKey), context.constData());
    for (const QString& name : kNames) {
        QCOMPARE(describe(changed.find(kKey, name)), describe(fresh.find(kKey, name)));
    }
    // And a further change gives the same bytes from both.
    RegDocument a = changed;
    RegDocument b = fresh;
    // Asking one copy is enough: hasKey was found equal for both documents above, so the key is
    // missing from both or from neither.
    if (!a.hasKey(kKey)) {
        a.addKey(kKey);
        b.addKey(kKey);
    }
    a.setValue(kKey, QStringLiteral("C"), QStringLiteral("dword:0000000c"));
    b.setValue(kKey, QStringLiteral("C"), QStringLiteral("dword:0000000c"));
    // Printed as hex because the context begins with raw file bytes, and a NUL among them, as in
    // UTF-16 text, would end a C string early.
    QVERIFY2(a.toBytes() == b.toBytes(), context.toHex().constData());
}

// Sets the values step by step, comparing after each step.
void changeAndCompare(RegDocument doc, const QList<QPair<QString, QString>>& steps)
{
    // The document carries its changes from step to step and is not replaced by the fresh read, so
    // errors in its kept state can build up and be seen.
    for (const auto& [name, data] : steps) {
        const QByteArray before = doc.toBytes();
        if (!doc.hasKey(kKey))
            doc.addKey(kKey);
        doc.setValue(kKey, name, data);
        compareWithFreshRead(doc, before + " / " + name.toUtf8() + "=" + data.toUtf8());
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace

class TestRegDocument : public QObject
{
    Q_OBJECT

private slots:
    void changesMatchAFreshRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray head = "Windows Registry Editor Version 5.00\r\n\r\n[" + kKey.toUtf8() + "]\r\n";
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("comments around the values")
            << head + "; one\r\n\"A\"=dword:1\r\n; two\r\n\r\n\"b\"=dword:2\r\n; three\r\n";
        QTest::newRow("no final line break") << head + "\"A\"=dword:00000001";
        QTest::newRow("comment without a final line break") << head + "\"A\"=dword:1\r\n; end";
        QTest::newRow("value continued to the end of the file") << head + "\"b\"=hex:01,\\";
        // The comment-like line ends in a backslash too, so the joining goes on: the A line also
        // belongs to b, and C is the first line to stand on its own.
        QTest::newRow("continued value swallows the next lines")
            << head + "\"b\"=hex:01,\\\r\n; 02,\\\r\n\"A\"=dword:5\r\n\"C\"=dword:6\r\n";
        // The one key header of this row is the continuation of b, so the changed document and the
        // fresh read must agree on whether the key exists.
        QTest::newRow("key header inside a continued value")
            << "\"b\"=hex:01,\\\r\n[" + kKey.toUtf8() + "]\r\n\"A\"=dword:5\r\n";
        QTest::newRow("other key after ours")
            << head + "\"A\"=dword:1\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n\"A\"=dword:2\r\n";
        // The version line has 36 characters and two CR LF pairs follow, so mid(40) starts at the
        // bracket and repeats just the key header.
        QTest::newRow("key twice") << head + "\"A\"=dword:1\r\n" + head.mid(40) + "\"b\"=dword:2\r\n";
        QTest::newRow("blank lines of other white space")
            << head + "\xC2\xA0\r\n\xC2\xA0; comment after a no-break space\r\n\v\"A\"=dword:1\r\n\"C\"=-\r\n";
        QTest::newRow("LF breaks") << QByteArray(head).replace("\r\n", "\n") + "\"A\"=dword:1\n";
        QTest::newRow("UTF-16 LE") << toUtf16(head + "; c\r\n\"A\"=dword:1\r\n", true);
        QTest::newRow("UTF-16 BE, no final break") << toUtf16(head + "\"A\"=dword:1", false);
        // UTF-16 takes two bytes per unit, so the added B leaves one byte that forms no character.
        QTest::newRow("UTF-16 with an odd last byte") << toUtf16(head + "\"A\"=dword:1", true) + "B";
        QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF" + head + "\"A\"=dword:1\r\n";
    }

    void changesMatchAFreshRead()
    {
        QFETCH(QByteArray, bytes);
        // The order matters: b is given data that ends in a backslash, so the step that sets C
        // next must not let C be read as the continuation of b. The last step turns b back into a
        // single line.
        changeAndCompare(RegDocument::fromBytes(bytes), {{QStringLiteral("A"), QStringLiteral("dword:00000007")},
                                                         {QStringLiteral("New"), QStringLiteral("dword:00000001")},
                                                         {QStringLiteral("b"), QStringLiteral("hex:01,\\")},
                                                         {QStringLiteral("C"), QStringLiteral("dword:00000003")},
                                                         {QStringLiteral("b"), QStringLiteral("dword:00000002")}});
    }

    // A hand-edited or damaged file may end in a value that asks for one more
    // line. A value set next must not become that line: it was lost once.
    void valueSetAfterAnUnfinishedContinuationIsKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray head = "Windows Registry Editor Version 5.00\r\n\r\n[" + kKey.toUtf8() + "]\r\n";
        QTest::newRow("no final line break") << head + "\"X\"=hex:01,\\";
        QTest::newRow("final CR LF") << head + "\"X\"=hex:01,\\\r\n";
        QTest::newRow("final LF, blanks after the backslash") << head + "\"X\"=hex:01,\\  \n";
        QTest::newRow("UTF-16 LE") << toUtf16(head + "\"X\"=hex:01,\\", true);
        QTest::newRow("UTF-16 BE, odd last byte") << toUtf16(head + "\"X\"=hex:01,\\", false) + "B";
    }
    void valueSetAfterAnUnfinishedContinuationIsKept()
    {
        QFETCH(QByteArray, bytes);
        RegDocument doc = RegDocument::fromBytes(bytes);
        const QString other = QStringLiteral("HKEY_CURRENT_USER\\Other");
        doc.setValue(kKey, QStringLiteral("New"), QStringLiteral("dword:00000001"));
        // No row holds this second key and nothing adds it first, so setValue has to make the key
        // as well as the value.
        doc.setValue(other, QStringLiteral("A"), QStringLiteral("dword:00000002"));
        const RegDocument fresh = RegDocument::fromBytes(doc.toBytes());
        // Both documents are held to fixed answers here, since two equal but wrong answers would
        // pass a mere comparison.
        for (const RegDocument* d : std::initializer_list<const RegDocument*>{&doc, &fresh}) {
            QCOMPARE(describe(d->find(kKey, QStringLiteral("New"))), QByteArray("\"New\" type 4 data 01000000"));
            QCOMPARE(describe(d->find(other, QStringLiteral("A"))), QByteArray("\"A\" type 4 data 02000000"));
        }
        // The unfinished line itself is left as it was.
        QVERIFY(doc.toBytes().startsWith(bytes.endsWith('B') ? bytes.chopped(1) : bytes));
        // Whatever X was read as before the change, it must be read as the same afterwards.
        QCOMPARE(describe(doc.find(kKey, QStringLiteral("X"))),
                 describe(RegDocument::fromBytes(bytes).find(kKey, QStringLiteral("X"))));
    }

    // Random files made of the pieces the format has, changed at random.
    void randomChangesMatchAFreshRead()
    {
        // Names and key headers in two letter cases make near-duplicates likely within one file.
        // The NUL piece is built by size, since a literal holding it would count as empty.
        const QList<QByteArray> pieces{"Windows Registry Editor Version 5.00",
                                       "",
                                       "   ",
                                       "; comment",
                                       "[" + kKey.toUtf8() + "]",
                                       "[" + kKey.toLower().toUtf8() + "\\]",
                                       "[HKEY_CURRENT_USER\\Other]",
                                       "\"A\"=dword:00000001",
                                       "\"a\"=dword:2",
                                       "\"b\"=hex:01,\\",
                                       "  02,03",
                                       "\"A\"=-",
                                       "\"A\"=dword:zz",
                                       "garbage",
                                       "\xC2\xA0; x",
                                       "\t\"b\" = dword:00000009  ",
                                       "@=\"x\"",
                                       "\"C\"=\"text\"",
                                       "\\",
                                       QByteArray(1, '\0')};
        // The fixed seed gives the same files and steps in each run, so a failure can be repeated.
        QRandomGenerator random(20240611);
        for (int round = 0; round < 2000; ++round) {
            QByteArray text;
            const int lines = random.bounded(12);
            for (int i = 0; i < lines; ++i) {
                text += pieces[random.bounded(pieces.size())];
                // Lines before the last get a break, about a third of them a bare LF; the last one
                // gets a break about half the time.
                if (i + 1 < lines || random.bounded(2))
                    text += random.bounded(3) == 0 ? "\n" : "\r\n";
            }
            // 0 is UTF-16 little-endian, 1 is big-endian, and 2 or 3 leave the bytes as they are.
            const int encoding = random.bounded(4);
            QByteArray bytes = encoding < 2 ? toUtf16(text, encoding == 0) : text;
            if (encoding < 2 && random.bounded(4) == 0)
                bytes += 'B';
            QList<QPair<QString, QString>> steps;
            for (int i = 0; i < 4; ++i) {
                const QString name = kNames[random.bounded(kNames.size())];
                // About one step in four leaves an open continuation for the next step to deal
                // with. The others store the step number, so i = 2 gives dword:00000002.
                const QString data = random.bounded(4) == 0
                                         ? QStringLiteral("hex:01,\\")
                                         : QStringLiteral("dword:%1").arg(i, 8, 16, QLatin1Char('0'));
                steps.append({name, data});
            }
            changeAndCompare(RegDocument::fromBytes(bytes), steps);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_GUILESS_MAIN(TestRegDocument)
#include "tst_RegDocument.moc"
