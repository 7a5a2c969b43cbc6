// Trimming: every leading and trailing character whose code is 32 or less
// goes, whether the text is copied or trimmed in place.

#include "core/util/Trim.h"

#include <QTest>

class TestTrim : public QObject
{
    Q_OBJECT

private slots:
    void trims_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("null") << QString() << QString();
        QTest::newRow("empty") << QStringLiteral("") << QString();
        QTest::newRow("blanks only") << QStringLiteral(" \t\r\n\x01 ") << QString();
        QTest::newRow("nothing to trim") << QStringLiteral("1.2.3.4") << QStringLiteral("1.2.3.4");
        QTest::newRow("both ends") << QStringLiteral("\r\n 1.2.3.4 x\t\x1f") << QStringLiteral("1.2.3.4 x");
        QTest::newRow("front only") << QStringLiteral("  a b") << QStringLiteral("a b");
        QTest::newRow("back only") << QStringLiteral("a b \n") << QStringLiteral("a b");
        QTest::newRow("no-break space stays") << QStringLiteral("\u00a0a\u00a0 ") << QStringLiteral("\u00a0a\u00a0");
    }

    void trims()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(trimmedView(text).toString(), trimmed);
        QCOMPARE(trimControl(text), trimmed);
        QString owned = text;
        owned.detach();
        QCOMPARE(trimControl(std::move(owned)), trimmed);
        // A shared text trimmed in place leaves the other owner as it was.
        QString shared = text;
        const QString other = shared;
        QCOMPARE(trimControl(std::move(shared)), trimmed);
        QCOMPARE(other, text);
    }
};

QTEST_GUILESS_MAIN(TestTrim)
#include "tst_Trim.moc"
