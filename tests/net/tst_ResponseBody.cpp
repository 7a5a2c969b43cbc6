// The page text taken from a response body: 4096-byte pieces, each up to its
// first zero byte, and the cap on the bytes received.

#include "net/ResponseBody.h"

#include <QTest>

namespace {

QByteArray Fill(char c, qsizetype n)
{
    return QByteArray(n, c);
}

// The same body fed in the given delivery sizes.
QByteArray Feed(const QByteArray& body, qsizetype delivery, qint64 cap = qint64(1) << 30)
{
    ResponseBody collector(cap);
    for (qsizetype at = 0; at < body.size(); at += delivery)
        collector.Append(body.constData() + at, qMin(delivery, body.size() - at));
    return collector.TakeText();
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
        QTest::newRow("no zero, several pieces") << Fill('a', 10000) << Fill('a', 10000);
        QTest::newRow("zero drops the rest of its piece")
            << Fill('a', 100) + zero + Fill('b', 4096 - 101) + Fill('c', 50) << Fill('a', 100) + Fill('c', 50);
        QTest::newRow("zero first in a piece") << zero + Fill('b', 4095) + Fill('c', 10) << Fill('c', 10);
        QTest::newRow("zero last in a piece")
            << Fill('a', 4095) + zero + Fill('c', 10) << Fill('a', 4095) + Fill('c', 10);
        QTest::newRow("two zeros in one piece")
            << Fill('a', 10) + zero + Fill('b', 10) + zero + Fill('b', 10) << Fill('a', 10);
        QTest::newRow("zero in the second piece only")
            << Fill('a', 4096) + Fill('b', 5) + zero + Fill('x', 4090) + Fill('c', 3)
            << Fill('a', 4096) + Fill('b', 5) + Fill('c', 3);
        QTest::newRow("zero in the short last piece")
            << Fill('a', 4096) + Fill('b', 2) + zero + Fill('x', 2) << Fill('a', 4096) + Fill('b', 2);
        QTest::newRow("only zeros") << QByteArray(9000, '\0') << QByteArray();
    }

    void piecesEndAtTheirFirstZero()
    {
        QFETCH(QByteArray, body);
        // However the bytes arrive, the pieces are those of the body.
        for (qsizetype delivery :
             {qsizetype(1), qsizetype(7), qsizetype(1000), qsizetype(4096), qsizetype(5000), body.size()})
            QTEST(Feed(body, delivery), "text");
    }

    void capKeepsWhatCame()
    {
        ResponseBody collector(10000);
        const QByteArray block = Fill('a', 3000);
        QVERIFY(collector.Append(block.constData(), block.size()));
        QVERIFY(collector.Append(block.constData(), block.size()));
        QVERIFY(collector.Append(block.constData(), block.size()));
        QVERIFY(!collector.Append(block.constData(), block.size()));
        QCOMPARE(collector.Received(), 10000);
        QCOMPARE(collector.Text().size(), 10000);
        QVERIFY(!collector.Append("x", 1));
        QCOMPARE(collector.TakeText(), Fill('a', 10000));
    }

    void bodyExactlyAtTheCapIsWhole()
    {
        ResponseBody collector(8192);
        const QByteArray body = Fill('a', 8192);
        QVERIFY(collector.Append(body.constData(), body.size()));
        QCOMPARE(collector.TakeText(), body);
    }

    void restartBeginsANewBody()
    {
        ResponseBody collector(1 << 20);
        const QByteArray first = Fill('a', 100) + QByteArray(1, '\0') + Fill('b', 100);
        collector.Append(first.constData(), first.size());
        collector.Restart();
        // The new body's pieces start at its own first byte.
        const QByteArray second = Fill('c', 4096) + Fill('d', 4);
        collector.Append(second.constData(), second.size());
        QCOMPARE(collector.TakeText(), second);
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
        collector.Append("before", 6);
        collector.Header(line.constData(), line.size());
        QCOMPARE(collector.Text(), restarts ? QByteArray() : QByteArray("before"));
        QCOMPARE(collector.Received(), restarts ? 0 : 6);
    }
};

QTEST_GUILESS_MAIN(TestResponseBody)
#include "tst_ResponseBody.moc"
