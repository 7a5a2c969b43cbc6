// The page text taken from a response body: 4096-byte pieces, each up to its
// first zero byte, and the cap on the bytes received.

#include "net/ResponseBody.h"

#include <QTest>

namespace {

QByteArray fill(char c, qsizetype n)
{
    return QByteArray(n, c);
}

// The same body fed in the given delivery sizes.
QByteArray feed(const QByteArray& body, qsizetype delivery, qint64 cap = qint64(1) << 30)
{
    ResponseBody collector(cap);
    for (qsizetype at = 0; at < body.size(); at += delivery)
        collector.append(body.constData() + at, qMin(delivery, body.size() - at));
    return collector.takeText();
}

} // namespace

class TestResponseBody : public QObject
{
    Q_OBJECT

private slots:
    void piecesEndAtTheirFirstZero_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("text");
        const QByteArray zero(1, '\0');
        QTest::newRow("no zero, several pieces") << fill('a', 10000) << fill('a', 10000);
        QTest::newRow("zero drops the rest of its piece")
            << fill('a', 100) + zero + fill('b', 4096 - 101) + fill('c', 50) << fill('a', 100) + fill('c', 50);
        QTest::newRow("zero first in a piece") << zero + fill('b', 4095) + fill('c', 10) << fill('c', 10);
        QTest::newRow("zero last in a piece")
            << fill('a', 4095) + zero + fill('c', 10) << fill('a', 4095) + fill('c', 10);
        QTest::newRow("two zeros in one piece")
            << fill('a', 10) + zero + fill('b', 10) + zero + fill('b', 10) << fill('a', 10);
        QTest::newRow("zero in the second piece only")
            << fill('a', 4096) + fill('b', 5) + zero + fill('x', 4090) + fill('c', 3)
            << fill('a', 4096) + fill('b', 5) + fill('c', 3);
        QTest::newRow("zero in the short last piece")
            << fill('a', 4096) + fill('b', 2) + zero + fill('x', 2) << fill('a', 4096) + fill('b', 2);
        QTest::newRow("only zeros") << QByteArray(9000, '\0') << QByteArray();
    }

    void piecesEndAtTheirFirstZero()
    {
        QFETCH(QByteArray, body);
        // However the bytes arrive, the pieces are those of the body.
        for (qsizetype delivery :
             {qsizetype(1), qsizetype(7), qsizetype(1000), qsizetype(4096), qsizetype(5000), body.size()})
            QTEST(feed(body, delivery), "text");
    }

    void capKeepsWhatCame()
    {
        ResponseBody collector(10000);
        const QByteArray block = fill('a', 3000);
        QVERIFY(collector.append(block.constData(), block.size()));
        QVERIFY(collector.append(block.constData(), block.size()));
        QVERIFY(collector.append(block.constData(), block.size()));
        QVERIFY(!collector.append(block.constData(), block.size()));
        QCOMPARE(collector.received(), 10000);
        QCOMPARE(collector.text().size(), 10000);
        QVERIFY(!collector.append("x", 1));
        QCOMPARE(collector.takeText(), fill('a', 10000));
    }

    void bodyExactlyAtTheCapIsWhole()
    {
        ResponseBody collector(8192);
        const QByteArray body = fill('a', 8192);
        QVERIFY(collector.append(body.constData(), body.size()));
        QCOMPARE(collector.takeText(), body);
    }

    void restartBeginsANewBody()
    {
        ResponseBody collector(1 << 20);
        const QByteArray first = fill('a', 100) + QByteArray(1, '\0') + fill('b', 100);
        collector.append(first.constData(), first.size());
        collector.restart();
        // The new body's pieces start at its own first byte.
        const QByteArray second = fill('c', 4096) + fill('d', 4);
        collector.append(second.constData(), second.size());
        QCOMPARE(collector.takeText(), second);
    }

    void onlyAStatusLineOpensANewResponse_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("status line") << QByteArray("HTTP/1.1 301 Moved Permanently\r\n") << true;
        QTest::newRow("HTTP/2 status line") << QByteArray("HTTP/2 200\r\n") << true;
        QTest::newRow("other header") << QByteArray("Location: http://h/\r\n") << false;
        QTest::newRow("blank line ending the headers") << QByteArray("\r\n") << false;
        QTest::newRow("too short") << QByteArray("HTTP") << false;
        QTest::newRow("lower case") << QByteArray("http/1.1 200 OK\r\n") << false;
    }
    void onlyAStatusLineOpensANewResponse()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, restarts);
        ResponseBody collector(1 << 20);
        collector.append("before", 6);
        collector.header(line.constData(), line.size());
        QCOMPARE(collector.text(), restarts ? QByteArray() : QByteArray("before"));
        QCOMPARE(collector.received(), restarts ? 0 : 6);
    }
};

QTEST_GUILESS_MAIN(TestResponseBody)
#include "tst_ResponseBody.moc"
