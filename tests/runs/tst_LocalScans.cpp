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

// Each test builds a FakeScanView, calls runScanFile or runScanText directly and reads the box,
// the messages and the states as soon as the call returns. No waiting is needed, because these
// runs are over by then. What happens in the middle of a run can be seen only from the onAdd hook.
class TestLocalScans : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests, so each one writes its own file name. The name missing.txt must stay
    // unwritten, or the "missing" row below would find a file.
    FixtureFolder m_dir;

private slots:
    // Qt Test calls this before each test function and also before each data row.
    void init() { kStop = StopToken(); }

    void scanFileListsAndReports()
    {
        FakeScanView v;
        // Three matches but two different addresses, hence the count of 2 in the message.
        const QString path = m_dir.write(QStringLiteral("a.txt"), "1.2.3.4 x 5.6.7.8\n1.2.3.4");
        kStop.requestStop(); // a stop left from an earlier run does not carry over
        // The padding must be trimmed off, since no file exists under the padded name.
        runScanFile(v, QStringLiteral("  ") + path + QStringLiteral(" \t"), plainRun(kStop));
        QCOMPARE(v.lines(), addresses("1.2.3.4 5.6.7.8"));
        QCOMPARE(v.infos(), QStringList{QStringLiteral("Scan finished. 2 IP(s) were found.")});
        QVERIFY(v.warnings().isEmpty());
        QVERIFY(v.resultButtonsEnabled());
        QVERIFY(!v.running());
    }

    // The "folder" row names something that does exist, so a plain existence test on the path
    // would not be enough to refuse it.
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
        // Planted so that the test can tell a refused run from one that cleared the box first.
        v.box().add("9.9.9.9");
        runScanFile(v, edit, plainRun(kStop));
        QCOMPARE(v.warnings(), QStringList{QStringLiteral("File does not exist!")});
        QVERIFY(v.infos().isEmpty());
        QCOMPARE(v.lines(), addresses("9.9.9.9"));
        QVERIFY(!v.running());
        // running() would also be false after a busy state that came and went; this shows that
        // none was entered.
        QVERIFY(!v.anyStateSwitched());
    }

    void fileWithoutAddressesDisablesButtonsAndCountsZero()
    {
        FakeScanView v;
        // Switched on first, so that finding them off afterwards is the run's doing.
        v.panel().setButtonsEnabled(true);
        v.box().add("9.9.9.9"); // an earlier run's results go
        // 1.2.3 has only three parts and must not count as an address.
        runScanFile(v, m_dir.write(QStringLiteral("none.txt"), "no addresses here 1.2.3"), plainRun(kStop));
        QCOMPARE(v.box().count(), 0);
        QVERIFY(!v.resultButtonsEnabled());
        QCOMPARE(v.infos(), QStringList{QStringLiteral("Scan finished. 0 IP(s) were found.")});
    }

    void repeatedAddressIsListedOnce()
    {
        QByteArray bytes;
        for (int i = 0; i < 1000; ++i)
            bytes += "seen 10.20.30.40 again\r\n";
        FakeScanView v;
        runScanFile(v, m_dir.write(QStringLiteral("repeat.txt"), bytes), plainRun(kStop));
        QCOMPARE(v.lines(), addresses("10.20.30.40"));
        QCOMPARE(v.infos(), QStringList{QStringLiteral("Scan finished. 1 IP(s) were found.")});
    }

    void busyStateWhileRunning()
    {
        FakeScanView v;
        bool seen = false;
        // The hook is called while the run is adding, the one moment this test can see the busy
        // state. A failing QVERIFY leaves only the lambda, so the run itself goes on.
        v.onAdd() = [&](std::string_view) {
            seen = true;
            QVERIFY(v.running());
        };
        runScanFile(v, m_dir.write(QStringLiteral("b.txt"), "1.1.1.1"), plainRun(kStop));
        // Without this the test would pass even if the hook had not been called.
        QVERIFY(seen);
        QVERIFY(!v.running());
    }

    void stopKeepsWhatWasFoundAndCountsIt()
    {
        QByteArray bytes;
        for (int i = 0; i < 200; ++i)
            bytes += "10.0.0." + QByteArray::number(i) + " ";
        FakeScanView v;
        v.onAdd() = [&](std::string_view) {
            if (v.box().count() == 3)
                requestStop(kStop);
        };
        runScanFile(v, m_dir.write(QStringLiteral("long.txt"), bytes), plainRun(kStop));
        QCOMPARE(v.lines(), addresses("10.0.0.0 10.0.0.1 10.0.0.2"));
        QCOMPARE(v.infos(), QStringList{QStringLiteral("Scan finished. 3 IP(s) were found.")});
        QVERIFY(!v.running());
    }

    void noFinishMessageWithTheOptionOff()
    {
        // The option silences the message only; the result buttons still come on in both runs.
        FakeScanView file;
        file.setFinishMessage(false);
        runScanFile(file, m_dir.write(QStringLiteral("c.txt"), "1.1.1.1"), plainRun(kStop));
        FakeScanView text;
        text.setFinishMessage(false);
        runScanText(text, QStringLiteral("2.2.2.2"), plainRun(kStop));
        QVERIFY(file.infos().isEmpty());
        QVERIFY(text.infos().isEmpty());
        QVERIFY(file.resultButtonsEnabled());
        QVERIFY(text.resultButtonsEnabled());
    }

    void scanTextUsesTheWholeText()
    {
        FakeScanView v;
        runScanText(v, QStringLiteral("\r\n  1.2.3.4\r\n5.6.7.8  \r\n"), plainRun(kStop));
        QCOMPARE(v.lines(), addresses("1.2.3.4 5.6.7.8"));
        QCOMPARE(v.infos(), QStringList{QStringLiteral("Scan finished. 2 IP(s) were found.")});
        QVERIFY(v.resultButtonsEnabled());
        QVERIFY(!v.running());

        // A second run starts from an empty box.
        runScanText(v, QStringLiteral("9.9.9.9"), plainRun(kStop));
        QCOMPARE(v.lines(), addresses("9.9.9.9"));
    }

    void blankTextDoesNothingAtAll()
    {
        FakeScanView v;
        v.box().add("9.9.9.9");
        kStop.requestStop();
        runScanText(v, QStringLiteral(" \r\n\t \n "), plainRun(kStop));
        QVERIFY(!kStop.stopRequested()); // cleared even though nothing else happens
        QCOMPARE(v.lines(), addresses("9.9.9.9"));
        QVERIFY(v.messages().isEmpty());
        // A blank file name brings a warning, but blank text brings no message of either kind.
        QVERIFY(!v.anyStateSwitched());
    }
};

// No GUI application is created, which is enough because the views are fakes.
QTEST_GUILESS_MAIN(TestLocalScans)
#include "tst_LocalScans.moc"
