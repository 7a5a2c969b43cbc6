// Paths in the file system's bytes carried as text: any name, UTF-8 or not,
// comes back as the same bytes, and names the same file.

#include "core/input/PathTests.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/TreeFixture.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <unistd.h>

class TestPathTests : public QObject
{
    Q_OBJECT

private slots:
    void bytesComeBackAsTheyWere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("/tmp/a b.txt") << QStringLiteral("/tmp/a b.txt");
        QTest::newRow("UTF-8") << QByteArray("r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80")
                               << QStringLiteral("r\u00e9sum\u00e9 \U0001F600");
        QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9") << QStringLiteral("caf") + QChar(0xDCE9);
        QTest::newRow("lead byte before ASCII") << QByteArray("\xC3"
                                                              "a")
                                                << QChar(0xDCC3) + QStringLiteral("a");
        QTest::newRow("cut-off character at the end")
            << QByteArray("a\xE2\x82") << QStringLiteral("a") + QChar(0xDCE2) + QChar(0xDC82);
        // A surrogate spelled in UTF-8 is no UTF-8: its bytes stay bytes.
        QTest::newRow("surrogate in UTF-8")
            << QByteArray("\xED\xB3\xA9") << QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCA9);
        QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QString(QChar(0xDCC0)) + QChar(0xDCAF);
        // U+FEFF is a character of the name, not a byte-order mark to drop.
        QTest::newRow("zero-width no-break space")
            << QByteArray("\xEF\xBB\xBF"
                          "a\xEF\xBB\xBF")
            << QChar(0xFEFF) + QStringLiteral("a") + QChar(0xFEFF);
    }
    void bytesComeBackAsTheyWere()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(pathFromNative(bytes), text);
        QCOMPARE(nativePath(text), bytes);
    }

    void randomBytesComeBackAsTheyWere()
    {
        QRandomGenerator rng(611);
        for (int i = 0; i < 20000; ++i) {
            QByteArray bytes(int(rng.bounded(1, 12)), Qt::Uninitialized);
            for (char& c : bytes)
                c = char(rng.bounded(1, 256));
            if (nativePath(pathFromNative(bytes)) != bytes)
                QFAIL(qPrintable(QString::fromLatin1(bytes.toHex(' '))));
        }
    }

    void textWithoutEscapesIsEncodedAsBefore()
    {
        // A lone surrogate outside the escapes, or a pair, is left to the usual encoding.
        const QStringList texts{QStringLiteral("plain"), QString(QChar(0xD83D)) + QChar(0xDE00), QString(QChar(0xDC10)),
                                QString(QChar(0xD800)) + QChar(0xDC80)};
        for (const QString& text : texts)
            QCOMPARE(nativePath(text), QFile::encodeName(text));
    }

    void nameThatIsNoUtf8NamesItsFile()
    {
        FixtureFolder dir;
        const TreeFixture tree(QFile::encodeName(dir.path()));
        tree.file("caf\xE9.txt", "x");
        const auto cleanUp = qScopeGuard([&] { ::unlink(tree.path("caf\xE9.txt").constData()); });
        QVERIFY(isExistingFile(pathFromNative(tree.path("caf\xE9.txt"))));
        QVERIFY(!isExistingFile(QString::fromLocal8Bit(tree.path("caf\xE9.txt"))));
        QVERIFY(isExistingDirectory(pathFromNative(tree.root())));
    }
};

QTEST_GUILESS_MAIN(TestPathTests)
#include "tst_PathTests.moc"
