// The Filters tab through the window's operations: start-up, edits of the
// word box, the Add button, the switch, and words changed under a running scan.

#include "tests/support/FixtureFolder.h"
#include "core/AppDir.h"
#include "core/ExcludeList.h"
#include "core/Exclusion.h"
#include "core/ExclusionFilter.h"
#include "tests/support/FakeWindow.h"
#include "runs/FilterTab.h"
#include "runs/LocalScans.h"
#include "tests/support/ResultListHelpers.h"
#include "core/RunFlags.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// The stand-in window with Memo6's change notification: the change handler
// runs after every change of Memo6's text, as the window wires it.
class FilterWindow : public FakeWindow
{
public:
    int memo6Changes = 0;

    void SetText(Control control, const QString& text) override
    {
        const bool changed = Text(control) != text;
        FakeWindow::SetText(control, text);
        if (control == Control::Memo6 && changed)
            Memo6Changed();
    }
    void AppendLine(Control control, const QString& text) override
    {
        FakeWindow::AppendLine(control, text);
        if (control == Control::Memo6)
            Memo6Changed();
    }

private:
    void Memo6Changed()
    {
        ++memo6Changes;
        FilterWordsChanged(*this);
    }
};

std::function<void()> g_pumpAction;
void TestPump()
{
    if (g_pumpAction)
        g_pumpAction();
}

QByteArray Marked(const char* text)
{
    return QByteArray("\xEF\xBB\xBF") + text;
}

} // namespace

class TestFilterTab : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString WordFile() const { return m_dir->filePath(QStringLiteral("Exclude.db")); }
    QByteArray FileBytes() const
    {
        QFile file(WordFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void WriteFile(const QByteArray& bytes)
    {
        QFile file(WordFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write fixture");
        file.write(bytes);
    }
    // A fresh start of the program: an empty list, then the words loaded.
    void StartUp(FilterWindow& window)
    {
        StartFilterWords();
        LoadFilterWords(window);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        SetAppDirOverride(m_dir->path());
        SetExclusionEnabled(true);
        g_pumpAction = nullptr;
        SetMessagePump(TestPump);
    }
    void cleanup()
    {
        SetMessagePump(nullptr);
        SetExclusionTest(nullptr);
        SetAppDirOverride(QString());
        m_dir.reset();
    }

    void startUpNormalisesTheWordsAndTheFile()
    {
        WriteFile("delta\r\n  Bravo\n\nalpha\r\nALPHA\rcharlie  \r\n\r\n");
        FilterWindow window;
        StartUp(window);
        QCOMPARE(window.Text(Control::Memo6), QStringLiteral("Bravo\r\nalpha\r\ncharlie  \r\ndelta"));
        QCOMPARE(window.memo6Changes, 1);
        QCOMPARE(FileBytes(), Marked("Bravo\r\nalpha\r\ncharlie  \r\ndelta"));
        QCOMPARE(GlobalExcludeList().Words(), (QStringList{QStringLiteral("alpha"), QStringLiteral("Bravo"),
                                                           QStringLiteral("charlie  "), QStringLiteral("delta")}));
        // The next start shows the words in the list's order.
        FilterWindow again;
        StartUp(again);
        QCOMPARE(again.Text(Control::Memo6), QStringLiteral("alpha\r\nBravo\r\ncharlie  \r\ndelta"));
        QCOMPARE(FileBytes(), Marked("alpha\r\nBravo\r\ncharlie  \r\ndelta"));
    }

    void startUpWithoutWordsWritesNothing()
    {
        FilterWindow window;
        StartUp(window);
        QCOMPARE(window.memo6Changes, 0);
        QVERIFY(!QFile::exists(WordFile()));
        QCOMPARE(GlobalExcludeList().Count(), 0);

        WriteFile(" \r\n\t\r\n");
        FilterWindow blank;
        StartUp(blank);
        QCOMPARE(blank.memo6Changes, 0);
        QCOMPARE(blank.Text(Control::Memo6), QString());
        QCOMPARE(FileBytes(), QByteArray(" \r\n\t\r\n"));
    }

    void everyKeystrokeWritesTheFile()
    {
        FilterWindow window;
        StartUp(window);
        for (const char* typed : {"b", "b\r\n", "b\r\na"}) {
            window.SetText(Control::Memo6, QString::fromLatin1(typed));
            QCOMPARE(FileBytes(), Marked(typed));
        }
        QCOMPARE(GlobalExcludeList().Words(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        FilterWindow again;
        StartUp(again);
        QCOMPARE(again.Text(Control::Memo6), QStringLiteral("a\r\nb"));
        QCOMPARE(FileBytes(), Marked("a\r\nb"));
    }

    void blankLineIsTheEmptyWord()
    {
        FilterWindow window;
        StartUp(window);
        window.SetText(Control::Memo6, QStringLiteral("x\r\n\r\ny"));
        QCOMPARE(GlobalExcludeList().Words(), (QStringList{QString(), QStringLiteral("x"), QStringLiteral("y")}));
        QCOMPARE(IsExcluded("1.2.3.4"), false);
        FilterWindow again;
        StartUp(again);
        QCOMPARE(again.Text(Control::Memo6), QStringLiteral("x\r\ny"));
    }

    void addAppendsANewLastLineAndKeepsEdit5()
    {
        FilterWindow window;
        StartUp(window);
        window.SetText(Control::Edit5, QStringLiteral("10.*"));
        AddFilterWord(window);
        QCOMPARE(window.Text(Control::Memo6), QStringLiteral("10.*\r\n"));
        QCOMPARE(window.Text(Control::Edit5), QStringLiteral("10.*"));
        QCOMPARE(FileBytes(), Marked("10.*\r\n"));
        QCOMPARE(GlobalExcludeList().Words(), QStringList{QStringLiteral("10.*")});
        QCOMPARE(IsExcluded("10.1.1.1"), true);

        window.SetText(Control::Edit5, QStringLiteral(" x "));
        AddFilterWord(window);
        QCOMPARE(window.Text(Control::Memo6), QStringLiteral("10.*\r\n x \r\n"));
        QCOMPARE(GlobalExcludeList().Words(), (QStringList{QStringLiteral(" x"), QStringLiteral("10.*")}));
    }

    void addOfAWordDifferingOnlyInCaseDoesNothing()
    {
        FilterWindow window;
        StartUp(window);
        window.SetText(Control::Memo6, QStringLiteral("abc"));
        const int changes = window.memo6Changes;
        window.SetText(Control::Edit5, QStringLiteral("ABC"));
        AddFilterWord(window);
        QCOMPARE(window.Text(Control::Memo6), QStringLiteral("abc"));
        QCOMPARE(window.memo6Changes, changes);
        QCOMPARE(FileBytes(), Marked("abc"));
    }

    void addOfAnEmptyWord()
    {
        FilterWindow window;
        StartUp(window);
        window.SetText(Control::Memo6, QStringLiteral("x"));
        AddFilterWord(window); // Edit5 is empty
        QCOMPARE(window.Text(Control::Memo6), QStringLiteral("x\r\n"));
        QCOMPARE(FileBytes(), Marked("x\r\n"));
        QCOMPARE(GlobalExcludeList().Words(), QStringList{QStringLiteral("x")});
        // Once the list holds the empty word, an empty Add does nothing.
        window.SetText(Control::Memo6, QStringLiteral("x\r\n\r\ny"));
        AddFilterWord(window);
        QCOMPARE(window.Text(Control::Memo6), QStringLiteral("x\r\n\r\ny"));
    }

    void failedWriteKeepsTheOldFileAndTheNewWordsAct()
    {
        FilterWindow window;
        StartUp(window);
        window.SetText(Control::Memo6, QStringLiteral("old"));
        {
            // A full disk: no file may grow beyond a few bytes.
            rlimit old{};
            ::getrlimit(RLIMIT_FSIZE, &old);
            auto* handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            small.rlim_cur = 8;
            ::setrlimit(RLIMIT_FSIZE, &small);
            window.SetText(Control::Memo6, QStringLiteral("1.2.3.4\r\n5.6.7.8"));
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, handler);
        }
        QCOMPARE(FileBytes(), Marked("old"));
        QCOMPARE(GlobalExcludeList().Words(), (QStringList{QStringLiteral("1.2.3.4"), QStringLiteral("5.6.7.8")}));
        QCOMPARE(IsExcluded("5.6.7.8"), true);

        // A folder that cannot be written: below a regular file.
        const QString plain = m_dir->filePath(QStringLiteral("plain"));
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SetAppDirOverride(plain);
        window.SetText(Control::Memo6, QStringLiteral("9.*"));
        QCOMPARE(IsExcluded("9.9.9.9"), true);
        QCOMPARE(FileBytes(), Marked("old"));
    }

    void switchStoresItsStateAndActsAtTheNextTest()
    {
        FilterWindow window;
        StartUp(window);
        window.SetText(Control::Memo6, QStringLiteral("*"));
        QStringList stored;
        const auto store = [&](const QString& name, bool value) {
            stored.append(name + QLatin1Char('=') + (value ? QLatin1Char('1') : QLatin1Char('0')));
        };
        window.SetChecked(Control::CheckBox3, false);
        FilterSwitchChanged(window, store);
        QCOMPARE(IsExcluded("1.2.3.4"), false);
        window.SetChecked(Control::CheckBox3, true);
        FilterSwitchChanged(window, store);
        QCOMPARE(IsExcluded("1.2.3.4"), true);
        QCOMPARE(stored, (QStringList{QStringLiteral("ExcludeIPs=0"), QStringLiteral("ExcludeIPs=1")}));
        QCOMPARE(window.Text(Control::Memo6), QStringLiteral("*"));
        QCOMPARE(FileBytes(), Marked("*"));
    }

    void wordsEditedDuringAScanEndTheRunWhenTheListShrinks()
    {
        FilterWindow window;
        StartUp(window);
        window.SetText(Control::Memo6, QStringLiteral("a\r\nb\r\nc"));
        window.SetText(Control::Memo4, QStringLiteral("1.1.1.1 2.2.2.2 3.3.3.3 4.4.4.4"));
        int pumps = 0;
        // The user deletes two lines of Memo6 while the second address is tested.
        g_pumpAction = [&] {
            if (++pumps == 7)
                window.SetText(Control::Memo6, QStringLiteral("a"));
        };
        RunScanText(window);
        QCOMPARE(window.Lines(Control::Memo3), Addresses("1.1.1.1"));
        QVERIFY(window.IsEnabled(Control::Button6)); // the run finished its closing steps
        QCOMPARE(FileBytes(), Marked("a"));

        // The next run goes through with the shorter list.
        g_pumpAction = nullptr;
        RunScanText(window);
        QCOMPARE(window.Lines(Control::Memo3), Addresses("1.1.1.1 2.2.2.2 3.3.3.3 4.4.4.4"));
    }

    void invalidMaskTypedDuringAScanEndsIt()
    {
        FilterWindow window;
        StartUp(window);
        window.SetText(Control::Memo6, QStringLiteral("a"));
        window.SetText(Control::Memo4, QStringLiteral("1.1.1.1 2.2.2.2 3.3.3.3"));
        int pumps = 0;
        g_pumpAction = [&] {
            if (++pumps == 3) // after the first address was added
                window.SetText(Control::Memo6, QStringLiteral("a\r\n[b"));
        };
        RunScanText(window);
        QCOMPARE(window.Lines(Control::Memo3), Addresses("1.1.1.1"));
        // While the word stays, every run stops at its first address.
        g_pumpAction = nullptr;
        RunScanText(window);
        QCOMPARE(window.Lines(Control::Memo3), QStringList());
        // Turned off, the filter lets everything through.
        window.SetChecked(Control::CheckBox3, false);
        FilterSwitchChanged(window, nullptr);
        RunScanText(window);
        QCOMPARE(window.Lines(Control::Memo3), Addresses("1.1.1.1 2.2.2.2 3.3.3.3"));
    }
};

QTEST_GUILESS_MAIN(TestFilterTab)
#include "tst_FilterTab.moc"
