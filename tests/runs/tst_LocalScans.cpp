// The Scan File and Scan Text runs, driven through a substitute window.

#include "tests/support/FixtureFolder.h"
#include "runs/LocalScans.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/ResultListHelpers.h"
#include "core/RunFlags.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
std::function<void()> g_pumpAction;
void TestPump()
{
    if (g_pumpAction)
        g_pumpAction();
}

const Control kFileButtons[] = {Control::Button11, Control::Button7, Control::Button9, Control::Button10};
const Control kTextButtons[] = {Control::Button19, Control::Button16, Control::Button17, Control::Button18};
} // namespace

class TestLocalScans : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;


    static void VerifyIdle(const FakeWindow& w, Control scan, Control stop, Control bar)
    {
        QVERIFY(w.IsEnabled(scan));
        QVERIFY(!w.IsEnabled(stop));
        QVERIFY(!w.IsMoving(bar));
    }

private slots:
    void init()
    {
        StopScan = false;
        AppClosing = false;
        g_pumpAction = nullptr;
        SetMessagePump(TestPump);
    }
    void cleanup() { SetMessagePump(nullptr); }

    void scanFileListsAndReports()
    {
        FakeWindow w;
        const QString path = m_dir.Write(QStringLiteral("a.txt"), "1.2.3.4 x 5.6.7.8\n1.2.3.4");
        w.SetText(Control::Edit1, QStringLiteral("  ") + path + QStringLiteral(" \t"));
        StopScan = true; // a stop left from an earlier run does not carry over
        RunScanFile(w);
        QCOMPARE(LinesOf(w.Box(Control::Memo1)), Addresses("1.2.3.4 5.6.7.8"));
        QCOMPARE(w.Infos(), QStringList{QStringLiteral("Scan finished. 2 IP(s) were found.")});
        QVERIFY(w.Warnings().isEmpty());
        for (Control b : kFileButtons)
            QVERIFY(w.IsEnabled(b));
        VerifyIdle(w, Control::Button2, Control::Button26, Control::ProgressBar3);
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
        FakeWindow w;
        w.Box(Control::Memo1).Add("9.9.9.9");
        w.SetText(Control::Edit1, edit);
        RunScanFile(w);
        QCOMPARE(w.Warnings(), QStringList{QStringLiteral("File does not exist!")});
        QVERIFY(w.Infos().isEmpty());
        QCOMPARE(LinesOf(w.Box(Control::Memo1)), Addresses("9.9.9.9"));
        QVERIFY(w.IsEnabled(Control::Button2));
        QVERIFY(!w.AnyBarSwitched());
    }

    void fileWithoutAddressesDisablesButtonsAndCountsZero()
    {
        FakeWindow w;
        for (Control b : kFileButtons)
            w.SetEnabled(b, true);
        w.Box(Control::Memo1).Add("9.9.9.9"); // an earlier run's results go
        w.SetText(Control::Edit1, m_dir.Write(QStringLiteral("none.txt"), "no addresses here 1.2.3"));
        RunScanFile(w);
        QCOMPARE(w.Box(Control::Memo1).Count(), 0);
        for (Control b : kFileButtons)
            QVERIFY(!w.IsEnabled(b));
        QCOMPARE(w.Infos(), QStringList{QStringLiteral("Scan finished. 0 IP(s) were found.")});
    }

    void repeatedAddressIsListedOnce()
    {
        QByteArray bytes;
        for (int i = 0; i < 1000; ++i)
            bytes += "seen 10.20.30.40 again\r\n";
        FakeWindow w;
        w.SetText(Control::Edit1, m_dir.Write(QStringLiteral("repeat.txt"), bytes));
        RunScanFile(w);
        QCOMPARE(LinesOf(w.Box(Control::Memo1)), Addresses("10.20.30.40"));
        QCOMPARE(w.Infos(), QStringList{QStringLiteral("Scan finished. 1 IP(s) were found.")});
    }

    void busyStateWhileRunning()
    {
        FakeWindow w;
        w.SetText(Control::Edit1, m_dir.Write(QStringLiteral("b.txt"), "1.1.1.1"));
        bool seen = false;
        g_pumpAction = [&] {
            seen = true;
            QVERIFY(!w.IsEnabled(Control::Button2));
            QVERIFY(w.IsEnabled(Control::Button26));
            QVERIFY(w.IsMoving(Control::ProgressBar3));
        };
        RunScanFile(w);
        QVERIFY(seen);
    }

    void stopKeepsWhatWasFoundAndCountsIt()
    {
        QByteArray bytes;
        for (int i = 0; i < 200; ++i)
            bytes += "10.0.0." + QByteArray::number(i) + " ";
        FakeWindow w;
        w.SetText(Control::Edit1, m_dir.Write(QStringLiteral("long.txt"), bytes));
        g_pumpAction = [&] {
            if (w.Box(Control::Memo1).Count() == 3)
                RequestStop();
        };
        RunScanFile(w);
        QCOMPARE(LinesOf(w.Box(Control::Memo1)), Addresses("10.0.0.0 10.0.0.1 10.0.0.2"));
        QCOMPARE(w.Infos(), QStringList{QStringLiteral("Scan finished. 3 IP(s) were found.")});
        VerifyIdle(w, Control::Button2, Control::Button26, Control::ProgressBar3);
    }

    void noFinishMessageWithCheckBox5Off()
    {
        FakeWindow w;
        w.SetChecked(Control::CheckBox5, false);
        w.SetText(Control::Edit1, m_dir.Write(QStringLiteral("c.txt"), "1.1.1.1"));
        RunScanFile(w);
        w.SetText(Control::Memo4, QStringLiteral("2.2.2.2"));
        RunScanText(w);
        QVERIFY(w.Infos().isEmpty());
        QVERIFY(w.IsEnabled(Control::Button11));
        QVERIFY(w.IsEnabled(Control::Button19));
    }

    void scanTextUsesTheWholeText()
    {
        FakeWindow w;
        w.SetText(Control::Memo4, QStringLiteral("\r\n  1.2.3.4\r\n5.6.7.8  \r\n"));
        RunScanText(w);
        QCOMPARE(LinesOf(w.Box(Control::Memo3)), Addresses("1.2.3.4 5.6.7.8"));
        QCOMPARE(w.Infos(), QStringList{QStringLiteral("Scan finished. 2 IP(s) were found.")});
        for (Control b : kTextButtons)
            QVERIFY(w.IsEnabled(b));
        VerifyIdle(w, Control::Button6, Control::Button27, Control::ProgressBar4);

        // A second run starts from an empty box.
        w.SetText(Control::Memo4, QStringLiteral("9.9.9.9"));
        RunScanText(w);
        QCOMPARE(LinesOf(w.Box(Control::Memo3)), Addresses("9.9.9.9"));
    }

    void blankTextDoesNothingAtAll()
    {
        FakeWindow w;
        w.Box(Control::Memo3).Add("9.9.9.9");
        w.SetText(Control::Memo4, QStringLiteral(" \r\n\t \n "));
        StopScan = true;
        RunScanText(w);
        QVERIFY(!StopScan); // cleared even though nothing else happens
        QCOMPARE(LinesOf(w.Box(Control::Memo3)), Addresses("9.9.9.9"));
        QVERIFY(w.Messages().isEmpty());
        QVERIFY(!w.AnyBarSwitched());
        QVERIFY(w.IsEnabled(Control::Button6));
    }

    void nestedRunFromAnotherTab()
    {
        // A Scan Text click handled inside a Scan File run finishes first;
        // then the file run resumes with its own results.
        FakeWindow w;
        w.SetText(Control::Edit1, m_dir.Write(QStringLiteral("n.txt"), "1.1.1.1 2.2.2.2"));
        w.SetText(Control::Memo4, QStringLiteral("7.7.7.7"));
        bool nested = false;
        g_pumpAction = [&] {
            if (!nested) {
                nested = true;
                RunScanText(w);
            }
        };
        RunScanFile(w);
        QCOMPARE(LinesOf(w.Box(Control::Memo3)), Addresses("7.7.7.7"));
        QCOMPARE(LinesOf(w.Box(Control::Memo1)), Addresses("1.1.1.1 2.2.2.2"));
        QCOMPARE(w.Infos(),
                 (QStringList{QStringLiteral("Scan finished. 1 IP(s) were found."),
                              QStringLiteral("Scan finished. 2 IP(s) were found.")}));
    }
};

QTEST_GUILESS_MAIN(TestLocalScans)
#include "tst_LocalScans.moc"
