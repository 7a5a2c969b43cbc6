// The Scan File and Scan Text tabs through their buttons: input warnings, the
// busy and idle states, the results, the finish message, Stop during a long
// run, a run started from another tab inside a run, closing during a run, the
// keyboard (Enter on a focused button, the focus after a run), and
// the file chooser.

#include "app/widgets/ResultBox.h"
#include "core/input/ExtractIPsFromFile.h"
#include "tests/support/ResultListHelpers.h"
#include "core/results/MemoryResultList.h"
#include "tests/support/QueuedInput.h"
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace {

// After a Stop the window still lists what the run had handed over to it and
// it had not listed yet: at most two batches of a quarter megabyte, each
// address taking its length (at least 7) and 4 bytes.
constexpr qsizetype kHandedOverAtMost = 2 * (qsizetype(256) << 10) / (7 + 4);

struct PanelState
{
    bool scan;
    bool stop;
    bool moving;
    QList<bool> results; // Select All, Export, Clipboard, Clear

    bool operator==(const PanelState&) const = default;
};

char* toString(const PanelState& s)
{
    return qstrdup(QStringLiteral("scan %1 stop %2 moving %3 results %4%5%6%7")
                       .arg(s.scan)
                       .arg(s.stop)
                       .arg(s.moving)
                       .arg(s.results.value(0))
                       .arg(s.results.value(1))
                       .arg(s.results.value(2))
                       .arg(s.results.value(3))
                       .toLatin1()
                       .constData());
}

// The busy state and the result buttons of a scan tab.
PanelState StateOf(const QWidget& window, const char* tab)
{
    const auto enabled = [&](const char* role) { return FindControl<QPushButton>(window, tab, role)->isEnabled(); };
    return {enabled("scanButton"),
            enabled("stopButton"),
            IsMoving(FindControl<QProgressBar>(window, tab, "activityBar")),
            {enabled("selectAllButton"), enabled("exportButton"), enabled("clipboardButton"), enabled("clearButton")}};
}

PanelState FileTab(const QWidget& window)
{
    return StateOf(window, "scanFileTab");
}

PanelState TextTab(const QWidget& window)
{
    return StateOf(window, "scanTextTab");
}

const PanelState kIdleEmpty{true, false, false, {false, false, false, false}};
const PanelState kIdleFilled{true, false, false, {true, true, true, true}};

// count distinct addresses, one a line with some words around them.
QByteArray ManyAddresses(int count)
{
    QByteArray text;
    text.reserve(count * 32);
    for (int i = 0; i < count; ++i)
        text += "host " + QByteArray::number(10 + i / 65536) + '.' + QByteArray::number(i / 256 % 256) + '.'
                + QByteArray::number(i % 256) + ".1 seen\r\n";
    return text;
}

} // namespace

class TestScanTabs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_ui;

    // The controls the tests use, by tab and role.
    QPushButton* FileBrowseButton() const { return m_ui->Find<QPushButton>("scanFileTab", "browseButton"); }
    QLineEdit* FilePathEdit() const { return m_ui->Find<QLineEdit>("scanFileTab", "pathEdit"); }
    ResultBox* FileResultBox() const { return m_ui->Find<ResultBox>("scanFileTab", "resultBox"); }
    QPlainTextEdit* TextBox() const { return m_ui->Find<QPlainTextEdit>("scanTextTab", "textBox"); }
    ResultBox* TextResultBox() const { return m_ui->Find<ResultBox>("scanTextTab", "resultBox"); }
    QPushButton* TextScanButton() const { return m_ui->Find<QPushButton>("scanTextTab", "scanButton"); }
    QPushButton* TextStopButton() const { return m_ui->Find<QPushButton>("scanTextTab", "stopButton"); }

    QString File(const QString& name, const QByteArray& content)
    {
        m_ui->Folder().WriteFile(name, content);
        return m_ui->Folder().Path(name);
    }

    void ScanFile(const QString& path)
    {
        FilePathEdit()->setText(path);
        QTest::mouseClick(m_ui->Find<QPushButton>("scanFileTab", "scanButton"), Qt::LeftButton);
        QVERIFY(m_ui->WaitForRunEnd("scanFileTab"));
    }

    void ScanText(const QString& text)
    {
        TextBox()->setPlainText(text);
        QTest::mouseClick(TextScanButton(), Qt::LeftButton);
        QVERIFY(m_ui->WaitForRunEnd("scanTextTab"));
    }

private slots:
    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        QVERIFY(m_ui->Show());
    }

    void cleanup() { m_ui.reset(); }

    void scanFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("around"); // blanks put around the path
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("addresses in first-found order")
            << QByteArray("a 10.0.0.2 b 10.0.0.1\r\nc 10.0.0.2 192.168.001.1\n") << QString()
            << QStringList{QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.1"), QStringLiteral("192.168.001.1")};
        QTest::newRow("blanks and a tab around the path")
            << QByteArray("x 8.8.8.8 y") << QStringLiteral(" \t ") << QStringList{QStringLiteral("8.8.8.8")};
        QTest::newRow("no address") << QByteArray("nothing here 1.2.3 or 4.5") << QString() << QStringList{};
        QTest::newRow("one address 1000 times")
            << QByteArray("1.2.3.4 ").repeated(1000) << QString() << QStringList{QStringLiteral("1.2.3.4")};
        QTest::newRow("empty file") << QByteArray() << QString() << QStringList{};
    }

    void scanFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, around);
        QFETCH(QStringList, lines);
        const QString path = File(QStringLiteral("input.txt"), content);
        PanelState during{};
        QTimer::singleShot(0, &m_ui->Window(), [&]() { during = FileTab(m_ui->Window()); });
        ScanFile(around + path + around);

        QCOMPARE(LinesOf(FileResultBox()), lines);
        QCOMPARE(FileResultBox()->text(),
                 lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(lines.size())});
        QCOMPARE(m_ui->Messages().Messages().first().icon, MessageIcon::Information);
        QCOMPARE(FileTab(m_ui->Window()), lines.isEmpty() ? kIdleEmpty : kIdleFilled);
        if (content.size() > 0 && !lines.isEmpty()) {
            // Seen while the run is under way (the timer fires as the window waits for it).
            QCOMPARE(during, (PanelState{false, true, true, {false, false, false, false}}));
        }
    }

    void scanFileMatchesTheExtractionCore()
    {
        QByteArray content = ManyAddresses(3000);
        content += "\x01\x02 300.1.1.1 1.1.1.1.1 01.02.03.04 ";
        const QString path = File(QStringLiteral("mixed.txt"), content);
        MemoryResultList reference;
        ExtractIPsFromFile(path, reference, PlainRun());
        ScanFile(path);
        QCOMPARE(FileResultBox()->Count(), reference.Count());
        QCOMPARE(FileResultBox()->text().toStdString(), reference.Text());
    }

    void unusableFileKeepsThePreviousResults_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << QStringLiteral("@/missing.txt");
        QTest::newRow("folder") << QStringLiteral("@");
        QTest::newRow("blank") << QStringLiteral("   ");
        QTest::newRow("empty") << QString();
    }

    void unusableFileKeepsThePreviousResults()
    {
        QFETCH(QString, path);
        ScanFile(File(QStringLiteral("first.txt"), "10.1.1.1 10.1.1.2"));
        m_ui->Messages().Clear();
        m_ui->Window().stopToken().requestStop();
        ScanFile(path.replace(QLatin1Char('@'), m_ui->Folder().Folder()));
        QCOMPARE(m_ui->Messages().Texts(), QStringList{QStringLiteral("File does not exist!")});
        QCOMPARE(m_ui->Messages().Messages().first().icon, MessageIcon::Warning);
        QCOMPARE(LinesOf(FileResultBox()), (QStringList{QStringLiteral("10.1.1.1"), QStringLiteral("10.1.1.2")}));
        QCOMPARE(FileTab(m_ui->Window()), kIdleFilled);
        QVERIFY(!m_ui->Window().stopToken().stopRequested()); // cleared even when the run stops at the warning
    }

    void secondRunReplacesTheFirstRunsResults()
    {
        ScanFile(File(QStringLiteral("a.txt"), "1.1.1.1 2.2.2.2"));
        ScanFile(File(QStringLiteral("b.txt"), "3.3.3.3 1.1.1.1"));
        QCOMPARE(LinesOf(FileResultBox()), (QStringList{QStringLiteral("3.3.3.3"), QStringLiteral("1.1.1.1")}));
    }

    void noFinishMessageWithTheFinishOptionOff()
    {
        m_ui->Find<QCheckBox>("settingsTab", "finishMessageCheckBox")->setChecked(false);
        ScanFile(File(QStringLiteral("a.txt"), "1.1.1.1"));
        ScanText(QStringLiteral("2.2.2.2"));
        QVERIFY(m_ui->Messages().Messages().isEmpty());
        QCOMPARE(FileTab(m_ui->Window()), kIdleFilled);
        QCOMPARE(TextTab(m_ui->Window()), kIdleFilled);
    }

    void scanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("addresses") << QStringLiteral("  first 10.0.0.1, then 10.0.0.3\nand 10.0.0.1 again  ")
                                   << QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.3")};
        QTest::newRow("text without an address") << QStringLiteral("no address") << QStringList{};
        QTest::newRow("address touching the ends")
            << QStringLiteral("1.2.3.4") << QStringList{QStringLiteral("1.2.3.4")};
    }

    void scanText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        PanelState during{};
        QTimer::singleShot(0, &m_ui->Window(), [&]() { during = TextTab(m_ui->Window()); });
        ScanText(text);
        QCOMPARE(LinesOf(TextResultBox()), lines);
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(lines.size())});
        QCOMPARE(TextTab(m_ui->Window()), lines.isEmpty() ? kIdleEmpty : kIdleFilled);
        if (!lines.isEmpty())
            QCOMPARE(during, (PanelState{false, true, true, {false, false, false, false}}));
    }

    void blankTextDoesNothingAtAll()
    {
        ScanText(QStringLiteral("5.5.5.5"));
        m_ui->Messages().Clear();
        ScanText(QStringLiteral(" \r\n\t \n"));
        QVERIFY(m_ui->Messages().Messages().isEmpty());
        QCOMPARE(LinesOf(TextResultBox()), QStringList{QStringLiteral("5.5.5.5")});
        QCOMPARE(TextTab(m_ui->Window()), kIdleFilled);
    }

    // Characters above code 32 are no blanks, also when the box's own
    // plain-text reading would make blanks or line breaks of them.
    void textIsReadAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted"); // else typed key by key
        QTest::addColumn<QStringList>("lines");
        const QString nbsp(QChar(0x00A0));
        const QString lineSeparator(QChar(QChar::LineSeparator));
        QTest::newRow("only no-break spaces, typed") << nbsp.repeated(3) << false << QStringList{};
        QTest::newRow("only no-break spaces, pasted") << nbsp.repeated(3) << true << QStringList{};
        QTest::newRow("only a line separator, pasted") << lineSeparator << true << QStringList{};
        QTest::newRow("addresses between no-break spaces, typed")
            << nbsp + QStringLiteral("1.2.3.4") + nbsp + QStringLiteral("5.6.7.8") + nbsp << false
            << QStringList{QStringLiteral("1.2.3.4"), QStringLiteral("5.6.7.8")};
    }

    void textIsReadAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QFETCH(QStringList, lines);
        m_ui->ShowTab("scanTextTab");
        TextBox()->setFocus();
        if (pasted) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(TextBox(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(TextBox(), text);
        }
        QCOMPARE(typedText(TextBox()), text);
        QTest::mouseClick(TextScanButton(), Qt::LeftButton);
        QVERIFY(m_ui->WaitForRunEnd("scanTextTab"));
        // The run took place: its finish message came.
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(lines.size())});
        QCOMPARE(LinesOf(TextResultBox()), lines);
    }

    void stopDuringALongRun_data()
    {
        QTest::addColumn<bool>("file");
        QTest::newRow("Scan File") << true;
        QTest::newRow("Scan Text") << false;
    }

    void stopDuringALongRun()
    {
        QFETCH(bool, file);
        const int total = 200000;
        const QByteArray content = ManyAddresses(total);
        qsizetype atStop = -1;
        QTimer::singleShot(0, &m_ui->Window(), [&]() {
            atStop = (file ? FileResultBox() : TextResultBox())->Count();
            QTest::mouseClick(file ? m_ui->Find<QPushButton>("scanFileTab", "stopButton") : TextStopButton(),
                              Qt::LeftButton);
        });
        if (file)
            ScanFile(File(QStringLiteral("long.txt"), content));
        else
            ScanText(QString::fromLatin1(content));
        ResultBox* box = file ? FileResultBox() : TextResultBox();
        // The click takes effect at the run's next match; what it had handed
        // over to the window is still listed.
        QVERIFY(atStop >= 0);
        QVERIFY2(box->Count() <= atStop + kHandedOverAtMost && box->Count() < total,
                 qPrintable(QString::number(box->Count())));
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(box->Count())});
        QCOMPARE(file ? FileTab(m_ui->Window()) : TextTab(m_ui->Window()), box->Count() ? kIdleFilled : kIdleEmpty);
        QVERIFY(m_ui->Window().stopToken().stopRequested()); // stays set until the next run clears it
    }

    // Keys reach the window as the window system hands them over: to the control with the focus.
    void PressKey(Qt::Key key) { QTest::keyClick(m_ui->Window().windowHandle(), key); }

    // Gives widget the focus in the active window.
    [[nodiscard]] bool Focus(QWidget* widget)
    {
        if (!QTest::qWaitForWindowActive(&m_ui->Window()))
            return false;
        widget->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([widget] { return widget->hasFocus(); });
    }

    void keyOnTheFocusedScanRunsItAndTheFocusComesBack_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("file");
        QTest::newRow("Enter, Scan File") << Qt::Key_Return << true;
        QTest::newRow("keypad Enter, Scan File") << Qt::Key_Enter << true;
        QTest::newRow("Space, Scan File") << Qt::Key_Space << true;
        QTest::newRow("Enter, Scan Text") << Qt::Key_Return << false;
    }

    void keyOnTheFocusedScanRunsItAndTheFocusComesBack()
    {
        QFETCH(Qt::Key, key);
        QFETCH(bool, file);
        const QStringList lines{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")};
        QPushButton* scan = m_ui->Find<QPushButton>(file ? "scanFileTab" : "scanTextTab", "scanButton");
        if (file) {
            FilePathEdit()->setText(File(QStringLiteral("input.txt"), "10.0.0.1 10.0.0.2"));
        } else {
            m_ui->ShowTab("scanTextTab");
            TextBox()->setPlainText(QStringLiteral("10.0.0.1 10.0.0.2"));
        }
        QVERIFY(Focus(scan));
        // Seen while the run is under way.
        QWidget* focusDuringRun = nullptr;
        QPushButton* stop = m_ui->Find<QPushButton>(file ? "scanFileTab" : "scanTextTab", "stopButton");
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&]() {
            if (stop->isEnabled() && !focusDuringRun)
                focusDuringRun = QApplication::focusWidget();
        });
        watch.start(0);
        PressKey(key);
        if (stop->isEnabled() && !focusDuringRun)
            focusDuringRun = QApplication::focusWidget();
        QVERIFY(m_ui->WaitForRunEnd(file ? "scanFileTab" : "scanTextTab"));
        watch.stop();
        QCOMPARE(LinesOf(file ? FileResultBox() : TextResultBox()), lines);
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(2)});
        // Scan gave the focus away while it was disabled, and has it back.
        QVERIFY(focusDuringRun && focusDuringRun != scan);
        QCOMPARE(QApplication::focusWidget(), scan);
    }

    void enterOnTheFocusedStopStopsTheRunAndScanTakesTheFocus()
    {
        const int total = 200000;
        QPushButton* stop = m_ui->Find<QPushButton>("scanFileTab", "stopButton");
        QPushButton* scan = m_ui->Find<QPushButton>("scanFileTab", "scanButton");
        FilePathEdit()->setText(File(QStringLiteral("long.txt"), ManyAddresses(total)));
        QVERIFY(Focus(scan));
        bool stopFocused = false;
        QTimer::singleShot(0, &m_ui->Window(), [&]() {
            stop->setFocus(Qt::TabFocusReason);
            stopFocused = stop->hasFocus();
            PressKey(Qt::Key_Return);
        });
        PressKey(Qt::Key_Return);
        QVERIFY(m_ui->WaitForRunEnd("scanFileTab"));
        QVERIFY(stopFocused);
        QVERIFY(FileResultBox()->Count() < total);
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(FileResultBox()->Count())});
        QCOMPARE(QApplication::focusWidget(), scan);
    }

    void enterOnAFocusedResultButton()
    {
        ScanFile(File(QStringLiteral("input.txt"), "10.0.0.1"));
        QCOMPARE(FileResultBox()->Count(), 1);
        QVERIFY(Focus(m_ui->Find<QPushButton>("scanFileTab", "clearButton")));
        PressKey(Qt::Key_Return);
        QCOMPARE(FileResultBox()->Count(), 0);
    }

    void enterInATextBoxKeepsItsMeaning()
    {
        // In the path box it starts nothing.
        const QString path = File(QStringLiteral("input.txt"), "10.0.0.1");
        FilePathEdit()->setText(path);
        QVERIFY(Focus(FilePathEdit()));
        PressKey(Qt::Key_Return);
        QCOMPARE(FilePathEdit()->text(), path);
        QCOMPARE(FileResultBox()->Count(), 0);
        // In the text box it starts a new line.
        m_ui->ShowTab("scanTextTab");
        TextBox()->clear();
        QVERIFY(Focus(TextBox()));
        const auto type = [this](const char* text) {
            for (const char* c = text; *c; ++c)
                QTest::keyClick(m_ui->Window().windowHandle(), *c);
        };
        type("1.2.3.4");
        PressKey(Qt::Key_Return);
        type("5.6.7.8");
        QCOMPARE(typedText(TextBox()), QStringLiteral("1.2.3.4\n5.6.7.8"));
        QCOMPARE(TextResultBox()->Count(), 0);
        QVERIFY(m_ui->Messages().Texts().isEmpty());
    }

    // A long Scan File run with a Stop click queued at a random moment (after
    // a random number of finds), as a person's click waits in the event
    // queue while the run holds the window: pressStop gives the click to the
    // queue, releaseStop (after the run) whatever of it is left. The click
    // must end the run at the next match after the window takes its press,
    // with no more listed than the run had handed over to the window.
    void RunWithQueuedStop(const std::function<QueuedInput::Postings(QueuedInput&, QPushButton*)>& pressStop,
                           const std::function<QueuedInput::Postings(QueuedInput&, QPushButton*)>& releaseStop)
    {
        const int total = 1000000;
        const QString path = File(QStringLiteral("long.txt"), ManyAddresses(total));
        QPushButton* stop = m_ui->Find<QPushButton>("scanFileTab", "stopButton");
        // What the run had listed at the window's last pass, for the posting thread.
        std::atomic<qsizetype> listed{0};
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&]() { listed = FileResultBox()->Count(); });
        watch.start(0);
        qsizetype atPress = -1;
        connect(stop, &QPushButton::pressed, this, [&]() { atPress = FileResultBox()->Count(); });
        QRandomGenerator random(20261218);
        for (int run = 0; run < 12; ++run) {
            const qsizetype after = 1 + random.bounded(total * 4 / 5);
            atPress = -1;
            listed = 0;
            m_ui->Messages().Clear();
            QueuedInput input;
            input.PostWhen([&listed, after] { return listed.load() >= after; }, pressStop(input, stop));
            ScanFile(path);
            input.Join();
            const QString where = QStringLiteral("run %1, Stop queued after %2 finds, pressed at %3, %4 listed")
                                      .arg(run)
                                      .arg(after)
                                      .arg(atPress)
                                      .arg(FileResultBox()->Count());
            QVERIFY2(input.Posted(), qPrintable(where));
            QVERIFY2(atPress >= after, qPrintable(where));
            QVERIFY2(FileResultBox()->Count() <= atPress + kHandedOverAtMost, qPrintable(where));
            QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(FileResultBox()->Count())});
            const QueuedInput::Postings rest = releaseStop(input, stop);
            if (!rest.empty()) {
                input.PostWhen([] { return true; }, rest);
                QTRY_VERIFY(input.Posted());
                QTest::qWait(0); // the release is delivered before the next run
            }
        }
    }

    void queuedStopClickEndsTheRunAtAnyMoment()
    {
        RunWithQueuedStop([](QueuedInput& input, QPushButton* stop) { return input.ClickOn(stop); },
                          [](QueuedInput&, QPushButton*) { return QueuedInput::Postings{}; });
    }

    // A person's click takes a tenth of a second or so: the run may end
    // between its press and its release. The press is what counts.
    void stopPressedDuringTheRunCountsThoughReleasedAfterIt()
    {
        RunWithQueuedStop(
            [](QueuedInput& input, QPushButton* stop) { return QueuedInput::Postings{input.ClickOn(stop).front()}; },
            [](QueuedInput& input, QPushButton* stop) { return QueuedInput::Postings{input.ClickOn(stop).back()}; });
    }

    void shortRunStartedFromAnotherTabFinishesFirst()
    {
        const int total = 50000;
        bool innerRan = false;
        QTimer::singleShot(0, &m_ui->Window(), [&]() {
            m_ui->ShowTab("scanTextTab");
            ScanText(QStringLiteral("7.7.7.7 8.8.8.8"));
            innerRan = true;
        });
        ScanFile(File(QStringLiteral("long.txt"), ManyAddresses(total)));
        QVERIFY(innerRan);
        QCOMPARE(LinesOf(TextResultBox()), (QStringList{QStringLiteral("7.7.7.7"), QStringLiteral("8.8.8.8")}));
        QCOMPARE(FileResultBox()->Count(), total);
        QCOMPARE(m_ui->Messages().Texts(), (QStringList{FinishedText(2), FinishedText(total)}));
        QCOMPARE(FileTab(m_ui->Window()), kIdleFilled);
        QCOMPARE(TextTab(m_ui->Window()), kIdleFilled);
    }

    void stopOnOneTabEndsBothRuns()
    {
        const int total = 100000;
        QTimer::singleShot(0, &m_ui->Window(), [&]() {
            QTimer::singleShot(0, &m_ui->Window(), [&]() { QTest::mouseClick(TextStopButton(), Qt::LeftButton); });
            ScanText(QString::fromLatin1(ManyAddresses(total)));
        });
        ScanFile(File(QStringLiteral("long.txt"), ManyAddresses(total)));
        QVERIFY(TextResultBox()->Count() < total);
        QVERIFY(FileResultBox()->Count() < total);
        // The two runs go side by side: each ends with its own message, in
        // the order they end.
        QStringList messages = m_ui->Messages().Texts();
        QStringList expected{FinishedText(TextResultBox()->Count()), FinishedText(FileResultBox()->Count())};
        messages.sort();
        expected.sort();
        QCOMPARE(messages, expected);
    }

    void closingDuringARunStopsItAndSavesTheSize()
    {
        const int total = 200000;
        QTimer::singleShot(0, &m_ui->Window(), [&]() { m_ui->Window().close(); });
        ScanFile(File(QStringLiteral("long.txt"), ManyAddresses(total)));
        QVERIFY(m_ui->Window().stopToken().closing());
        QVERIFY(!m_ui->Window().isVisible());
        QVERIFY(FileResultBox()->Count() < total);
        QVERIFY(m_ui->Folder().Settings().contains("\"Form1_X\"=dword:"));
        // The run still ends with its closing steps, the finish message included.
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(FileResultBox()->Count())});
        QCOMPARE(FileTab(m_ui->Window()).scan, true);
    }

    void closingDuringARunEndsTheMessageLoop()
    {
        const QString path = File(QStringLiteral("long.txt"), ManyAddresses(200000));
        bool scanReturned = false;
        QTimer::singleShot(0, &m_ui->Window(), [&]() {
            QTimer::singleShot(0, &m_ui->Window(), [&]() { m_ui->Window().close(); });
            ScanFile(path);
            scanReturned = true;
        });
        // A watchdog turns a hang into a failure.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, []() { QCoreApplication::exit(1); });
        watchdog.start(10000);
        const int status = QCoreApplication::exec();
        QCOMPARE(status, 0);
        QVERIFY(scanReturned);
        QVERIFY(m_ui->Window().stopToken().closing());
        QCOMPARE(m_ui->Messages().Texts(), QStringList{FinishedText(FileResultBox()->Count())});
    }

    // The close reaches the busy run as a real event (the window's close box,
    // or Esc typed into the window); the real finish box appears with the
    // window already closed, is answered, and only then the program ends.
    void closingDuringARunShowsTheFinishBoxThenEnds_data()
    {
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("Scan File, close box") << true << false;
        QTest::newRow("Scan File, Esc") << true << true;
        QTest::newRow("Scan Text, close box") << false << false;
        QTest::newRow("Scan Text, Esc") << false << true;
    }

    void closingDuringARunShowsTheFinishBoxThenEnds()
    {
        QFETCH(bool, file);
        QFETCH(bool, byEsc);
        m_ui->UseRealMessageBoxes();
        const int total = 200000;
        const QByteArray content = ManyAddresses(total);
        const QString path = File(QStringLiteral("long.txt"), content);
        ResultBox* box = file ? FileResultBox() : TextResultBox();

        struct Seen
        {
            QString text;
            QString caption;
            bool windowVisible = true;
            bool closing = false;
            qsizetype lines = -1;
        };
        std::optional<Seen> seen;
        // Answers the finish box once it has been on screen for two polls.
        QPointer<QMessageBox> candidate;
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, this, [&]() {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown || !shown->isVisible() || shown != candidate) {
                candidate = shown;
                return;
            }
            answer.stop();
            seen = Seen{shown->text(), shown->windowTitle(), m_ui->Window().isVisible(), m_ui->Window().stopToken().closing(), box->Count()};
            QTest::mouseClick(shown->button(QMessageBox::Ok), Qt::LeftButton);
        });
        answer.start();

        bool scanReturned = false;
        QTimer::singleShot(0, &m_ui->Window(), [&]() {
            // Fires while the run is busy, as the window waits for it.
            QTimer::singleShot(0, &m_ui->Window(), [&]() {
                if (byEsc) {
                    QTest::keyClick(m_ui->Window().windowHandle(), Qt::Key_Escape);
                } else {
                    QCloseEvent close;
                    QCoreApplication::sendEvent(m_ui->Window().windowHandle(), &close);
                }
            });
            if (file)
                ScanFile(path);
            else
                ScanText(QString::fromLatin1(content));
            scanReturned = true;
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, []() { QCoreApplication::exit(1); });
        watchdog.start(20000);
        const int status = QCoreApplication::exec();
        answer.stop();

        QCOMPARE(status, 0);
        QVERIFY(scanReturned);
        QVERIFY2(seen.has_value(), "no finish message appeared");
        QCOMPARE(seen->text, FinishedText(box->Count()));
        QCOMPARE(seen->caption, QStringLiteral("Quillon"));
        QVERIFY(!seen->windowVisible);
        QVERIFY(seen->closing);
        QCOMPARE(seen->lines, box->Count());
        QVERIFY(box->Count() < total);
        QVERIFY(!m_ui->Window().isVisible());
    }

    void chooserPutsThePathIntoThePathBox()
    {
        const QString existing = File(QStringLiteral("chosen.txt"), "x");
        const QString unborn = m_ui->Folder().Path(QStringLiteral("not yet.txt"));
        QCOMPARE(AnswerFileDialog(FileBrowseButton(), unborn, DialogAnswer::Accept),
                 QStringLiteral("Select File to Scan"));
        // The file need not exist; no run starts.
        QCOMPARE(FilePathEdit()->text(), unborn);
        QVERIFY(FileResultBox()->text().isEmpty());
        QVERIFY(m_ui->Messages().Messages().isEmpty());

        AnswerFileDialog(FileBrowseButton(), existing, DialogAnswer::Cancel);
        QCOMPARE(FilePathEdit()->text(), unborn);
    }

    void chooserRefusesAMissingFolder()
    {
        FilePathEdit()->setText(QStringLiteral("before"));
        bool warned = false;
        WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
            WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
                warned = true;
                box->accept();
            });
            TypeFileName(dialog, m_ui->Folder().Path(QStringLiteral("no such folder/file.txt")));
            static_cast<QDialog*>(dialog)->accept();
            QVERIFY(dialog->isVisible());
            dialog->reject();
        });
        QTest::mouseClick(FileBrowseButton(), Qt::LeftButton);
        QVERIFY(warned);
        QCOMPARE(FilePathEdit()->text(), QStringLiteral("before"));
    }
};

QUILLON_GUI_TEST_MAIN(TestScanTabs)
#include "tst_ScanTabs.moc"
