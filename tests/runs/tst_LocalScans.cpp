// The Scan File and Scan Text runs, driven through plain views of their tabs.

#include "runs/LocalScans.h"
#include "tests/support/FakeScanView.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/ResultListHelpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>


namespace {
// Every test starts with a fresh stop (init).
StopToken kStop;
} // namespace

class TestLocalScans : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;

private slots:
    void init() { kStop = StopToken(); }

    void scanFileListsAndReports()
    {
        FakeScanView v;
        const QString path = m_dir.Write(QStringLiteral("a.txt"), "1.2.3.4 x 5.6.7.8\n1.2.3.4");
        kStop.requestStop(); // a stop left from an earlier run does not carry over
        runScanFile(v, QStringLiteral("  ") + path + QStringLiteral(" \t"), PlainRun(kStop));
        QCOMPARE(v.Lines(), Addresses("1.2.3.4 5.6.7.8"));
        QCOMPARE(v.Infos(), QStringList{QStringLiteral("Scan finished. 2 IP(s) were found.")});
        QVERIFY(v.Warnings().isEmpty());
        QVERIFY(v.ResultButtonsEnabled());
        QVERIFY(!v.Running());
    }

    void scanFileRefusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("blank") << QStringLiteral("   ");
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.txt"));
        QTest::newRow("folder") << m_dir.path();
    }
    void scanFileRefusesWhatIsNoFile()
    {
        QFETCH(QString, edit);
        FakeScanView v;
        v.Box().Add("9.9.9.9");
        runScanFile(v, edit, PlainRun(kStop));
        QCOMPARE(v.Warnings(), QStringList{QStringLiteral("File does not exist!")});
        QVERIFY(v.Infos().isEmpty());
        QCOMPARE(v.Lines(), Addresses("9.9.9.9"));
        QVERIFY(!v.Running());
        QVERIFY(!v.AnyStateSwitched());
    }

    void fileWithoutAddressesDisablesButtonsAndCountsZero()
    {
        FakeScanView v;
        v.Panel().setButtonsEnabled(true);
        v.Box().Add("9.9.9.9"); // an earlier run's results go
        runScanFile(v, m_dir.Write(QStringLiteral("none.txt"), "no addresses here 1.2.3"), PlainRun(kStop));
        QCOMPARE(v.Box().Count(), 0);
        QVERIFY(!v.ResultButtonsEnabled());
        QCOMPARE(v.Infos(), QStringList{QStringLiteral("Scan finished. 0 IP(s) were found.")});
    }

    void repeatedAddressIsListedOnce()
    {
        QByteArray bytes;
        for (int i = 0; i < 1000; ++i)
            bytes += "seen 10.20.30.40 again\r\n";
        FakeScanView v;
        runScanFile(v, m_dir.Write(QStringLiteral("repeat.txt"), bytes), PlainRun(kStop));
        QCOMPARE(v.Lines(), Addresses("10.20.30.40"));
        QCOMPARE(v.Infos(), QStringList{QStringLiteral("Scan finished. 1 IP(s) were found.")});
    }

    void busyStateWhileRunning()
    {
        FakeScanView v;
        bool seen = false;
        v.OnAdd() = [&](std::string_view) {
            seen = true;
            QVERIFY(v.Running());
        };
        runScanFile(v, m_dir.Write(QStringLiteral("b.txt"), "1.1.1.1"), PlainRun(kStop));
        QVERIFY(seen);
        QVERIFY(!v.Running());
    }

    void stopKeepsWhatWasFoundAndCountsIt()
    {
        QByteArray bytes;
        for (int i = 0; i < 200; ++i)
            bytes += "10.0.0." + QByteArray::number(i) + " ";
        FakeScanView v;
        v.OnAdd() = [&](std::string_view) {
            if (v.Box().Count() == 3)
                requestStop(kStop);
        };
        runScanFile(v, m_dir.Write(QStringLiteral("long.txt"), bytes), PlainRun(kStop));
        QCOMPARE(v.Lines(), Addresses("10.0.0.0 10.0.0.1 10.0.0.2"));
        QCOMPARE(v.Infos(), QStringList{QStringLiteral("Scan finished. 3 IP(s) were found.")});
        QVERIFY(!v.Running());
    }

    void noFinishMessageWithTheOptionOff()
    {
        FakeScanView file;
        file.SetFinishMessage(false);
        runScanFile(file, m_dir.Write(QStringLiteral("c.txt"), "1.1.1.1"), PlainRun(kStop));
        FakeScanView text;
        text.SetFinishMessage(false);
        runScanText(text, QStringLiteral("2.2.2.2"), PlainRun(kStop));
        QVERIFY(file.Infos().isEmpty());
        QVERIFY(text.Infos().isEmpty());
        QVERIFY(file.ResultButtonsEnabled());
        QVERIFY(text.ResultButtonsEnabled());
    }

    void scanTextUsesTheWholeText()
    {
        FakeScanView v;
        runScanText(v, QStringLiteral("\r\n  1.2.3.4\r\n5.6.7.8  \r\n"), PlainRun(kStop));
        QCOMPARE(v.Lines(), Addresses("1.2.3.4 5.6.7.8"));
        QCOMPARE(v.Infos(), QStringList{QStringLiteral("Scan finished. 2 IP(s) were found.")});
        QVERIFY(v.ResultButtonsEnabled());
        QVERIFY(!v.Running());

        // A second run starts from an empty box.
        runScanText(v, QStringLiteral("9.9.9.9"), PlainRun(kStop));
        QCOMPARE(v.Lines(), Addresses("9.9.9.9"));
    }

    void blankTextDoesNothingAtAll()
    {
        FakeScanView v;
        v.Box().Add("9.9.9.9");
        kStop.requestStop();
        runScanText(v, QStringLiteral(" \r\n\t \n "), PlainRun(kStop));
        QVERIFY(!kStop.stopRequested()); // cleared even though nothing else happens
        QCOMPARE(v.Lines(), Addresses("9.9.9.9"));
        QVERIFY(v.Messages().isEmpty());
        QVERIFY(!v.AnyStateSwitched());
    }
};

QTEST_GUILESS_MAIN(TestLocalScans)
#include "tst_LocalScans.moc"
