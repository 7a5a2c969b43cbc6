// A big file is scanned in parts on several threads; what is listed must be
// exactly what one stream through the whole text lists, wherever the parts'
// borders fall (inside an address, inside a long run of digits and dots, at
// a zero byte that ends the text) and when a stop comes in the middle.

#include "core/scan/ExtractIPs.h"
#include "core/input/ExtractIPsFromFile.h"
#include "tests/support/ResultListHelpers.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Every test starts with a fresh stop (init).
static StopToken kStop;

namespace {

// Bigger than the size from which a file is read in parts, which are 8 MiB long.
constexpr qsizetype kTextSize = qsizetype(40) << 20;
constexpr qsizetype kPart = qsizetype(8) << 20;

// Text of addresses, near-addresses, numbers with dots and words (a few MiB
// made at random, repeated), with a run of digits and dots across every part
// border (borders counted from textStart).
QByteArray mixedText(qsizetype textStart, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray block;
    const auto octet = [&]() { return QByteArray::number(random.bounded(300)); };
    while (block.size() < (qsizetype(3) << 20)) {
        switch (random.bounded(6)) {
        case 0:
            block += octet() + '.' + octet() + '.' + octet() + '.' + octet();
            break;
        case 1:
            block += '0' + octet() + ".0" + octet() + '.' + octet() + ".00" + octet(); // leading zeros
            break;
        case 2:
            block += octet() + '.' + octet() + '.' + octet() + '.' + octet() + '.' + octet() + '.' + octet();
            break;
        case 3:
            block += QByteArray::number(random.bounded(100000000));
            break;
        default:
            block += "word";
            break;
        }
        block += random.bounded(4) ? ' ' : '\n';
    }
    QByteArray text = block.repeated(kTextSize / block.size() + 1);
    text.resize(kTextSize);
    for (qsizetype border = textStart + kPart; border < text.size(); border += kPart) {
        const qsizetype from = border - random.bounded(1, 24);
        for (qsizetype i = from; i < border + 24 && i < text.size(); ++i)
            text[i] = random.bounded(3) ? char('0' + random.bounded(10)) : '.';
    }
    return text;
}

// What one stream through the text lists: the text ends at its first zero byte.
QStringList oneStream(const QByteArray& text)
{
    const qsizetype nul = text.indexOf('\0');
    MemoryResultList list;
    extractIPs(QString::fromLatin1(nul < 0 ? text : text.first(nul)), list, plainRun(kStop));
    return linesOf(list);
}

} // namespace


class TestFileInParts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("big.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return path;
    }

private slots:
    void init() { kStop = StopToken(); }

    void partsListWhatOneStreamLists_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("borders inside addresses and runs of digits") << 0;
        QTest::newRow("after a UTF-8 mark") << 1;
        QTest::newRow("a zero byte in the third part ends the text") << 2;
        QTest::newRow("digits and dots from the first part to the end") << 3;
        QTest::newRow("a border right after a blank") << 4;
    }

    void partsListWhatOneStreamLists()
    {
        QFETCH(int, kind);
        const QByteArray mark = kind == 1 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        QByteArray text = mixedText(mark.size(), quint32(kind + 1));
        switch (kind) {
        case 2:
            text[2 * kPart + 12345] = '\0';
            break;
        case 3:
            for (qsizetype i = kPart - 1000; i < text.size(); ++i)
                text[i] = (i % 4) ? char('0' + i % 10) : '.';
            break;
        case 4:
            for (qsizetype border = kPart; border < text.size(); border += kPart)
                text[border - 1] = ' ';
            break;
        }
        const QString path = write(mark + text);
        MemoryResultList list;
        extractIPsFromFile(path, list, plainRun(kStop));
        const QStringList expected = oneStream(text);
        QVERIFY(expected.size() > 1000);
        QCOMPARE(linesOf(list), expected);
    }

    // A stop in the middle: exactly the start of the full list.
    void stopListsAnExactStart()
    {
        const QByteArray text = mixedText(0, 6);
        const QString path = write(text);
        const QStringList all = oneStream(text);
        for (const qsizetype stopAt : {qsizetype(1), all.size() / 3, all.size() - 1}) {
            kStop.reset();
            HookedResultList list;
            stopAtAdd(list, stopAt, kStop);
            extractIPsFromFile(path, list, plainRun(kStop));
            QCOMPARE(linesOf(list), all.mid(0, stopAt));
        }
    }
};

QTEST_GUILESS_MAIN(TestFileInParts)
#include "tst_FileInParts.moc"


