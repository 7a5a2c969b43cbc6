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

// A snapshot of one scan tab, taken as a value so that a state seen in the middle of a run can be
// kept and compared after it. As an aggregate it is filled by position: the first three members
// are all bool, so changing their order would swap meanings without a compile error.
struct PanelState
{
    bool scan;
    bool stop;
    bool moving;
    // Four entries when filled by stateOf, in the order toString prints them. A PanelState{} has
    // an empty list here and so equals neither an idle nor a busy state.
    QList<bool> results; // Select All, Export, Clipboard, Clear

    // QCOMPARE needs this operator. QList compares the length too, so a snapshot that was never
    // taken cannot pass for one with four disabled buttons.
    bool operator==(const PanelState&) const = default;
};

// Qt Test finds this overload through the argument's namespace and prints its text when a QCOMPARE
// fails. It frees the result with delete[], which is why the copy comes from qstrdup.
char* toString(const PanelState& s)
{
    // value(i) gives false for an index past the end, so a snapshot that was never filled can
    // still be printed.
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
PanelState stateOf(const QWidget& window, const char* tab)
{
    // isEnabled() does not depend on visibility, so a tab can be read while another one is in
    // front. It is also false when a parent widget is disabled.
    const auto enabled = [&](const char* role) { return findControl<QPushButton>(window, tab, role)->isEnabled(); };
    return {enabled("scanButton"),
            enabled("stopButton"),
            isMoving(findControl<QProgressBar>(window, tab, "activityBar")),
            {enabled("selectAllButton"), enabled("exportButton"), enabled("clipboardButton"), enabled("clearButton")}};
}

PanelState fileTab(const QWidget& window)
{
    return stateOf(window, "scanFileTab");
}

PanelState textTab(const QWidget& window)
{
    return stateOf(window, "scanTextTab");
}

// The two states between runs differ in the four result buttons alone: they are enabled together,
// when the list holds at least one address.
const PanelState kIdleEmpty{true, false, false, {false, false, false, false}};
const PanelState kIdleFilled{true, false, false, {true, true, true, true}};

// count distinct addresses, one a line with some words around them.
QByteArray manyAddresses(int count)
{
    QByteArray text;
    text.reserve(count * 32);
    for (int i = 0; i < count; ++i)
        text += "host " + QByteArray::number(10 + i / 65536) + '.' + QByteArray::number(i / 256 % 256) + '.'
                + QByteArray::number(i % 256) + ".1 seen\r\n";
    return text;
}

} // namespace

// Each test gets a fresh window. To act in the middle of a run, a test arms a zero timer before it
// starts the run: the timer cannot fire until events are processed, and that first happens while
// the window waits for the run. Such callbacks write to locals of the test by reference, so the
// test must not return before they have fired.
class TestScanTabs : public QObject
{
    Q_OBJECT

private:
    // Lives from init to cleanup only. Qt Test calls the _data functions outside that span, so
    // they must not touch it.
    std::unique_ptr<WindowFixture> m_ui;

    // The controls the tests use, by tab and role.
    QPushButton* fileBrowseButton() const { return m_ui->find<QPushButton>("scanFileTab", "browseButton"); }
    QLineEdit* filePathEdit() const { return m_ui->find<QLineEdit>("scanFileTab", "pathEdit"); }
    ResultBox* fileResultBox() const { return m_ui->find<ResultBox>("scanFileTab", "resultBox"); }
    QPlainTextEdit* textBox() const { return m_ui->find<QPlainTextEdit>("scanTextTab", "textBox"); }
    ResultBox* textResultBox() const { return m_ui->find<ResultBox>("scanTextTab", "resultBox"); }
    QPushButton* textScanButton() const { return m_ui->find<QPushButton>("scanTextTab", "scanButton"); }
    QPushButton* textStopButton() const { return m_ui->find<QPushButton>("scanTextTab", "stopButton"); }

    // Writes content into the fixture's folder and returns the path to type into the path box.
    QString inputFile(const QString& name, const QByteArray& content)
    {
        m_ui->folder().writeFile(name, content);
        return m_ui->folder().path(name);
    }

    // Shares its name with the test slot scanFile(), and the argument tells them apart. The
    // QVERIFY returns from this helper only, so a caller goes on after a failed wait and its own
    // checks still run.
    void scanFile(const QString& path)
    {
        filePathEdit()->setText(path);
        QTest::mouseClick(m_ui->find<QPushButton>("scanFileTab", "scanButton"), Qt::LeftButton);
        QVERIFY(m_ui->waitForRunEnd("scanFileTab"));
    }

    // Also used for text that starts no run, so the wait has to succeed when the tab is idle from
    // the start.
    void scanText(const QString& text)
    {
        textBox()->setPlainText(text);
        QTest::mouseClick(textScanButton(), Qt::LeftButton);
        QVERIFY(m_ui->waitForRunEnd("scanTextTab"));
    }

private slots:
    // Qt Test calls this before every test function and every data row, so no results, messages or
    // stop state pass from one row to the next.
    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        QVERIFY(m_ui->show());
    }

    // Runs after failed rows too, so a window left in an odd state goes away with its row.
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
        // Three parts or two do not make an address, so the run ends with an empty list and a
        // finish message for 0.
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
        const QString path = inputFile(QStringLiteral("input.txt"), content);
        // Empty until the timer fills it. If the timer never fired, the comparison with the busy
        // state below would fail.
        PanelState during{};
        // Armed before the run starts, because scanFile returns only when the run is over. With
        // the window as context the callback is dropped if the window goes first.
        QTimer::singleShot(0, &m_ui->window(), [&]() { during = fileTab(m_ui->window()); });
        scanFile(around + path + around);

        QCOMPARE(linesOf(fileResultBox()), lines);
        // Every line ends in a carriage return and line feed, the last one included, while an
        // empty list gives an empty text rather than a lone line end.
        QCOMPARE(fileResultBox()->text(),
                 lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines.size())});
        QCOMPARE(m_ui->messages().messages().first().icon, MessageIcon::Information);
        QCOMPARE(fileTab(m_ui->window()), lines.isEmpty() ? kIdleEmpty : kIdleFilled);
        // The busy state is checked only for rows that find something. The result buttons are
        // expected to be disabled during the run, even when addresses are already listed.
        if (content.size() > 0 && !lines.isEmpty()) {
            // Seen while the run is under way (the timer fires as the window waits for it).
            QCOMPARE(during, (PanelState{false, true, true, {false, false, false, false}}));
        }
    }

    // Runs the extraction directly on the same file, into a list in memory, and takes that as the
    // expected result. The window must add, drop and reorder nothing on the way to the box.
    void scanFileMatchesTheExtractionCore()
    {
        QByteArray content = manyAddresses(3000);
        // Doubtful input: control bytes, a part above 255, five parts in a row and leading zeros.
        // The test does not say which of these count as addresses, only that both ways agree. The
        // blank after \x02 also ends the hex escape, which would otherwise take in the digits of
        // 300.
        content += "\x01\x02 300.1.1.1 1.1.1.1.1 01.02.03.04 ";
        const QString path = inputFile(QStringLiteral("mixed.txt"), content);
        MemoryResultList reference;
        extractIPsFromFile(path, reference, plainRun());
        scanFile(path);
        QCOMPARE(fileResultBox()->count(), reference.count());
        QCOMPARE(fileResultBox()->text().toStdString(), reference.text());
    }

    void unusableFileKeepsThePreviousResults_data()
    {
        QTest::addColumn<QString>("path");
        // The @ stands for the fixture's folder, which does not exist yet while the rows are
        // built. The test puts the real path in.
        QTest::newRow("missing file") << QStringLiteral("@/missing.txt");
        QTest::newRow("folder") << QStringLiteral("@");
        QTest::newRow("blank") << QStringLiteral("   ");
        QTest::newRow("empty") << QString();
    }

    void unusableFileKeepsThePreviousResults()
    {
        QFETCH(QString, path);
        // Fills the list first, so that there is something the refused run could wrongly clear.
        scanFile(inputFile(QStringLiteral("first.txt"), "10.1.1.1 10.1.1.2"));
        m_ui->messages().clear();
        // Sets the stop flag by hand, so that the last check can tell whether the next click on
        // Scan clears it.
        m_ui->window().stopToken().requestStop();
        // "@/missing.txt" becomes a file name inside the folder and "@" the folder itself. The
        // blank and empty rows hold no @ and stay as they are.
        scanFile(path.replace(QLatin1Char('@'), m_ui->folder().folder()));
        QCOMPARE(m_ui->messages().texts(), QStringList{QStringLiteral("File does not exist!")});
        QCOMPARE(m_ui->messages().messages().first().icon, MessageIcon::Warning);
        QCOMPARE(linesOf(fileResultBox()), (QStringList{QStringLiteral("10.1.1.1"), QStringLiteral("10.1.1.2")}));
        QCOMPARE(fileTab(m_ui->window()), kIdleFilled);
        QVERIFY(!m_ui->window().stopToken().stopRequested()); // cleared even when the run stops at the warning
    }

    void secondRunReplacesTheFirstRunsResults()
    {
        scanFile(inputFile(QStringLiteral("a.txt"), "1.1.1.1 2.2.2.2"));
        scanFile(inputFile(QStringLiteral("b.txt"), "3.3.3.3 1.1.1.1"));
        QCOMPARE(linesOf(fileResultBox()), (QStringList{QStringLiteral("3.3.3.3"), QStringLiteral("1.1.1.1")}));
    }

    void noFinishMessageWithTheFinishOptionOff()
    {
        // The one check box governs both tabs, so a run on each of them must stay silent while the
        // results and buttons come out as usual.
        m_ui->find<QCheckBox>("settingsTab", "finishMessageCheckBox")->setChecked(false);
        scanFile(inputFile(QStringLiteral("a.txt"), "1.1.1.1"));
        scanText(QStringLiteral("2.2.2.2"));
        QVERIFY(m_ui->messages().messages().isEmpty());
        QCOMPARE(fileTab(m_ui->window()), kIdleFilled);
        QCOMPARE(textTab(m_ui->window()), kIdleFilled);
    }

    void scanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("addresses") << QStringLiteral("  first 10.0.0.1, then 10.0.0.3\nand 10.0.0.1 again  ")
                                   << QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.3")};
        QTest::newRow("text without an address") << QStringLiteral("no address") << QStringList{};
        // No character stands before or after the address, so the start and the end of the text
        // must count as borders.
        QTest::newRow("address touching the ends")
            << QStringLiteral("1.2.3.4") << QStringList{QStringLiteral("1.2.3.4")};
    }

    void scanText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        PanelState during{};
        // Armed before the run for the same reason as in scanFile().
        QTimer::singleShot(0, &m_ui->window(), [&]() { during = textTab(m_ui->window()); });
        scanText(text);
        QCOMPARE(linesOf(textResultBox()), lines);
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines.size())});
        QCOMPARE(textTab(m_ui->window()), lines.isEmpty() ? kIdleEmpty : kIdleFilled);
        if (!lines.isEmpty())
            QCOMPARE(during, (PanelState{false, true, true, {false, false, false, false}}));
    }

    void blankTextDoesNothingAtAll()
    {
        // The earlier result and the cleared messages make "nothing" visible: the list must stay
        // and no message may come. A blank path on the file tab behaves differently and brings a
        // warning.
        scanText(QStringLiteral("5.5.5.5"));
        m_ui->messages().clear();
        scanText(QStringLiteral(" \r\n\t \n"));
        QVERIFY(m_ui->messages().messages().isEmpty());
        QCOMPARE(linesOf(textResultBox()), QStringList{QStringLiteral("5.5.5.5")});
        QCOMPARE(textTab(m_ui->window()), kIdleFilled);
    }

    // Characters above code 32 are no blanks, also when the box's own
    // plain-text reading would make blanks or line breaks of them.
    void textIsReadAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted"); // else typed key by key
        QTest::addColumn<QStringList>("lines");
        // Code 160, above the limit of 32. QPlainTextEdit::toPlainText() returns it as an ordinary
        // space, and a line separator as a newline, so text read that way would look blank.
        const QString nbsp(QChar(0x00A0));
        const QString lineSeparator(QChar(QChar::LineSeparator));
        // No address is expected, yet the run must take place. The finish message for 0 finds is
        // what tells this apart from blank text, which brings no message.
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
        m_ui->showTab("scanTextTab");
        textBox()->setFocus();
        if (pasted) {
            // Ctrl+V takes the text through the box's own paste handling, which typing does not
            // touch.
            QApplication::clipboard()->setText(text);
            QTest::keyClick(textBox(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(textBox(), text);
        }
        // Makes sure the box really holds the special characters before the run. If they had been
        // changed on the way in, the rest would prove nothing.
        QCOMPARE(typedText(textBox()), text);
        QTest::mouseClick(textScanButton(), Qt::LeftButton);
        QVERIFY(m_ui->waitForRunEnd("scanTextTab"));
        // The run took place: its finish message came.
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines.size())});
        QCOMPARE(linesOf(textResultBox()), lines);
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
        const QByteArray content = manyAddresses(total);
        // Stays -1 if the timer never fires, which the first check after the run catches.
        qsizetype atStop = -1;
        QTimer::singleShot(0, &m_ui->window(), [&]() {
            // Counted just before the click, so the bound below is measured from the moment of the
            // Stop.
            atStop = (file ? fileResultBox() : textResultBox())->count();
            QTest::mouseClick(file ? m_ui->find<QPushButton>("scanFileTab", "stopButton") : textStopButton(),
                              Qt::LeftButton);
        });
        if (file)
            scanFile(inputFile(QStringLiteral("long.txt"), content));
        else
            scanText(QString::fromLatin1(content));
        ResultBox* box = file ? fileResultBox() : textResultBox();
        // The click takes effect at the run's next match; what it had handed
        // over to the window is still listed.
        QVERIFY(atStop >= 0);
        // The allowance is 2 * 262144 / 11, so 47662 addresses. It is the tighter of the two
        // limits while fewer than 152338 were listed at the click. After that, the comparison with
        // total still shows that the run ended early.
        QVERIFY2(box->count() <= atStop + kHandedOverAtMost && box->count() < total,
                 qPrintable(QString::number(box->count())));
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(box->count())});
        // The click may come before anything was listed, so an empty list is a valid outcome and
        // needs the other idle state.
        QCOMPARE(file ? fileTab(m_ui->window()) : textTab(m_ui->window()), box->count() ? kIdleFilled : kIdleEmpty);
        QVERIFY(m_ui->window().stopToken().stopRequested()); // stays set until the next run clears it
    }

    // Keys reach the window as the window system hands them over: to the control with the focus.
    void pressKey(Qt::Key key) { QTest::keyClick(m_ui->window().windowHandle(), key); }

    // Gives widget the focus in the active window.
    [[nodiscard]] bool focus(QWidget* widget)
    {
        // A widget in an inactive window does not get the keyboard focus, so the window comes
        // first. Although this helper stands among the slots, Qt Test does not run it as a test,
        // because it takes an argument; the same goes for pressKey and runWithQueuedStop.
        if (!QTest::qWaitForWindowActive(&m_ui->window()))
            return false;
        widget->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([widget] { return widget->hasFocus(); });
    }

    void keyOnTheFocusedScanRunsItAndTheFocusComesBack_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("file");
        // Qt has two codes for Enter: Key_Return for the main key and Key_Enter for the keypad. A
        // handler that knows only one of them would fail a row here.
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
        QPushButton* scan = m_ui->find<QPushButton>(file ? "scanFileTab" : "scanTextTab", "scanButton");
        if (file) {
            filePathEdit()->setText(inputFile(QStringLiteral("input.txt"), "10.0.0.1 10.0.0.2"));
        } else {
            m_ui->showTab("scanTextTab");
            textBox()->setPlainText(QStringLiteral("10.0.0.1 10.0.0.2"));
        }
        QVERIFY(focus(scan));
        // Seen while the run is under way.
        QWidget* focusDuringRun = nullptr;
        QPushButton* stop = m_ui->find<QPushButton>(file ? "scanFileTab" : "scanTextTab", "stopButton");
        QTimer watch;
        // Ticks on each pass of the event loop but keeps only the first sample taken while Stop is
        // enabled, which is the sign that a run is under way.
        connect(&watch, &QTimer::timeout, this, [&]() {
            if (stop->isEnabled() && !focusDuringRun)
                focusDuringRun = QApplication::focusWidget();
        });
        // Started before the key, since the run may already be processing events before pressKey
        // returns.
        watch.start(0);
        pressKey(key);
        // Covers a run that is under way when pressKey returns but has not let the watch tick yet.
        if (stop->isEnabled() && !focusDuringRun)
            focusDuringRun = QApplication::focusWidget();
        QVERIFY(m_ui->waitForRunEnd(file ? "scanFileTab" : "scanTextTab"));
        watch.stop();
        QCOMPARE(linesOf(file ? fileResultBox() : textResultBox()), lines);
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(2)});
        // Scan gave the focus away while it was disabled, and has it back.
        QVERIFY(focusDuringRun && focusDuringRun != scan);
        QCOMPARE(QApplication::focusWidget(), scan);
    }

    void enterOnTheFocusedStopStopsTheRunAndScanTakesTheFocus()
    {
        const int total = 200000;
        QPushButton* stop = m_ui->find<QPushButton>("scanFileTab", "stopButton");
        QPushButton* scan = m_ui->find<QPushButton>("scanFileTab", "scanButton");
        filePathEdit()->setText(inputFile(QStringLiteral("long.txt"), manyAddresses(total)));
        QVERIFY(focus(scan));
        bool stopFocused = false;
        // Stop is disabled between runs and a disabled widget does not take the focus, so it can
        // be focused only from inside the run. The timer is armed before the Enter that starts the
        // run, and its own Enter then ends it.
        QTimer::singleShot(0, &m_ui->window(), [&]() {
            stop->setFocus(Qt::TabFocusReason);
            stopFocused = stop->hasFocus();
            pressKey(Qt::Key_Return);
        });
        pressKey(Qt::Key_Return);
        QVERIFY(m_ui->waitForRunEnd("scanFileTab"));
        QVERIFY(stopFocused);
        QVERIFY(fileResultBox()->count() < total);
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(fileResultBox()->count())});
        // Stop had the focus when the run ended and is disabled again, so the focus must not stay
        // there. Scan takes it although the user had moved it away.
        QCOMPARE(QApplication::focusWidget(), scan);
    }

    void enterOnAFocusedResultButton()
    {
        scanFile(inputFile(QStringLiteral("input.txt"), "10.0.0.1"));
        QCOMPARE(fileResultBox()->count(), 1);
        // Clear is enabled only once the list is filled, so it can take the focus only after the
        // scan.
        QVERIFY(focus(m_ui->find<QPushButton>("scanFileTab", "clearButton")));
        pressKey(Qt::Key_Return);
        QCOMPARE(fileResultBox()->count(), 0);
    }

    void enterInATextBoxKeepsItsMeaning()
    {
        // In the path box it starts nothing.
        const QString path = inputFile(QStringLiteral("input.txt"), "10.0.0.1");
        // The path is a valid one, so an Enter that did start a run would show up as a listed
        // address and a message.
        filePathEdit()->setText(path);
        QVERIFY(focus(filePathEdit()));
        pressKey(Qt::Key_Return);
        QCOMPARE(filePathEdit()->text(), path);
        QCOMPARE(fileResultBox()->count(), 0);
        // In the text box it starts a new line.
        m_ui->showTab("scanTextTab");
        textBox()->clear();
        QVERIFY(focus(textBox()));
        // Sends one key after another through the window, so that the characters go wherever the
        // focus is, as with pressKey.
        const auto type = [this](const char* text) {
            for (const char* c = text; *c; ++c)
                QTest::keyClick(m_ui->window().windowHandle(), *c);
        };
        type("1.2.3.4");
        pressKey(Qt::Key_Return);
        type("5.6.7.8");
        QCOMPARE(typedText(textBox()), QStringLiteral("1.2.3.4\n5.6.7.8"));
        QCOMPARE(textResultBox()->count(), 0);
        // Covers both halves of the test: neither Enter brought a warning or a finish message.
        QVERIFY(m_ui->messages().texts().isEmpty());
    }

    // A long Scan File run with a Stop click queued at a random moment (after
    // a random number of finds), as a person's click waits in the event
    // queue while the run holds the window: pressStop gives the click to the
    // queue, releaseStop (after the run) whatever of it is left. The click
    // must end the run at the next match after the window takes its press,
    // with no more listed than the run had handed over to the window.
    void runWithQueuedStop(const std::function<QueuedInput::Postings(QueuedInput&, QPushButton*)>& pressStop,
                           const std::function<QueuedInput::Postings(QueuedInput&, QPushButton*)>& releaseStop)
    {
        const int total = 1000000;
        const QString path = inputFile(QStringLiteral("long.txt"), manyAddresses(total));
        // Both callbacks get this button and use it with the QueuedInput object to work out which
        // events to post.
        QPushButton* stop = m_ui->find<QPushButton>("scanFileTab", "stopButton");
        // What the run had listed at the window's last pass, for the posting thread.
        std::atomic<qsizetype> listed{0};
        QTimer watch;
        // Widgets may be read only on the GUI thread, so this tick copies the count into the
        // atomic for the other thread. The copy can lag behind the list during a run but not run
        // ahead of it.
        connect(&watch, &QTimer::timeout, this, [&]() { listed = fileResultBox()->count(); });
        watch.start(0);
        // Filled at the press and not at the release, so it marks the moment from which the
        // allowance counts. It stays -1 if no press arrives.
        qsizetype atPress = -1;
        connect(stop, &QPushButton::pressed, this, [&]() { atPress = fileResultBox()->count(); });
        // A fixed seed, so that every execution of the test uses the same twelve thresholds and a
        // failure can be looked into again.
        QRandomGenerator random(20261218);
        for (int run = 0; run < 12; ++run) {
            // Gives 1 to 800000. At least 200000 addresses are then still to come, well above the
            // allowance of 47662, so a run that ignored the click would break the bound.
            const qsizetype after = 1 + random.bounded(total * 4 / 5);
            atPress = -1;
            // Set to zero before postWhen begins to test it, or the count left by the last run
            // could meet the condition at once.
            listed = 0;
            m_ui->messages().clear();
            QueuedInput input;
            // pressStop is evaluated here on the GUI thread, before the scan. Only the posting
            // waits until enough finds are listed.
            input.postWhen([&listed, after] { return listed.load() >= after; }, pressStop(input, stop));
            scanFile(path);
            // Waits for the posting side to finish before posted() is read and before the locals
            // it uses go away.
            input.join();
            const QString where = QStringLiteral("run %1, Stop queued after %2 finds, pressed at %3, %4 listed")
                                      .arg(run)
                                      .arg(after)
                                      .arg(atPress)
                                      .arg(fileResultBox()->count());
            QVERIFY2(input.posted(), qPrintable(where));
            // The list only grows during a run, so at the press it cannot be shorter than when the
            // click was queued. A press that never came fails here as well, with -1.
            QVERIFY2(atPress >= after, qPrintable(where));
            QVERIFY2(fileResultBox()->count() <= atPress + kHandedOverAtMost, qPrintable(where));
            QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(fileResultBox()->count())});
            const QueuedInput::Postings rest = releaseStop(input, stop);
            if (!rest.empty()) {
                // The condition is met from the start, so the rest goes out at once. QTRY_VERIFY
                // keeps the event loop turning while it waits for that.
                input.postWhen([] { return true; }, rest);
                QTRY_VERIFY(input.posted());
                QTest::qWait(0); // the release is delivered before the next run
            }
        }
    }

    void queuedStopClickEndsTheRunAtAnyMoment()
    {
        // The whole click is queued during the run, so nothing is left to post afterwards.
        runWithQueuedStop([](QueuedInput& input, QPushButton* stop) { return input.clickOn(stop); },
                          [](QueuedInput&, QPushButton*) { return QueuedInput::Postings{}; });
    }

    // A person's click takes a tenth of a second or so: the run may end
    // between its press and its release. The press is what counts.
    void stopPressedDuringTheRunCountsThoughReleasedAfterIt()
    {
        // The front of clickOn's list goes out during the run and its back only after the run has
        // ended. A Stop that acted on the finished click, and not on the press, would let the run
        // go through to its last address.
        runWithQueuedStop(
            [](QueuedInput& input, QPushButton* stop) { return QueuedInput::Postings{input.clickOn(stop).front()}; },
            [](QueuedInput& input, QPushButton* stop) { return QueuedInput::Postings{input.clickOn(stop).back()}; });
    }

    void shortRunStartedFromAnotherTabFinishesFirst()
    {
        const int total = 50000;
        bool innerRan = false;
        // The inner scan runs inside the timer's callback, which itself runs inside the outer
        // scan's wait. scanText returns at the end of its own run, so the callback is over before
        // the file run can finish.
        QTimer::singleShot(0, &m_ui->window(), [&]() {
            m_ui->showTab("scanTextTab");
            scanText(QStringLiteral("7.7.7.7 8.8.8.8"));
            innerRan = true;
        });
        scanFile(inputFile(QStringLiteral("long.txt"), manyAddresses(total)));
        QVERIFY(innerRan);
        QCOMPARE(linesOf(textResultBox()), (QStringList{QStringLiteral("7.7.7.7"), QStringLiteral("8.8.8.8")}));
        // The file run was only held up: the run on the other tab may not cost it a single
        // address.
        QCOMPARE(fileResultBox()->count(), total);
        // The order matters here: the message for 2 finds comes first, the one for 50000 after it.
        QCOMPARE(m_ui->messages().texts(), (QStringList{finishedText(2), finishedText(total)}));
        QCOMPARE(fileTab(m_ui->window()), kIdleFilled);
        QCOMPARE(textTab(m_ui->window()), kIdleFilled);
    }

    void stopOnOneTabEndsBothRuns()
    {
        const int total = 100000;
        // The first timer fires in the file run and arms the second before it starts the text run,
        // so the click on Stop falls when both are busy. The window has one stop token for both
        // tabs, which is why one click ends both runs.
        QTimer::singleShot(0, &m_ui->window(), [&]() {
            QTimer::singleShot(0, &m_ui->window(), [&]() { QTest::mouseClick(textStopButton(), Qt::LeftButton); });
            scanText(QString::fromLatin1(manyAddresses(total)));
        });
        scanFile(inputFile(QStringLiteral("long.txt"), manyAddresses(total)));
        QVERIFY(textResultBox()->count() < total);
        QVERIFY(fileResultBox()->count() < total);
        // The two runs go side by side: each ends with its own message, in
        // the order they end.
        QStringList messages = m_ui->messages().texts();
        QStringList expected{finishedText(textResultBox()->count()), finishedText(fileResultBox()->count())};
        // Which run ends first is not fixed, so both lists are sorted and only their contents are
        // compared.
        messages.sort();
        expected.sort();
        QCOMPARE(messages, expected);
    }

    void closingDuringARunStopsItAndSavesTheSize()
    {
        const int total = 200000;
        // Closes the window from inside the run, while scanFile is still on the call stack.
        QTimer::singleShot(0, &m_ui->window(), [&]() { m_ui->window().close(); });
        scanFile(inputFile(QStringLiteral("long.txt"), manyAddresses(total)));
        QVERIFY(m_ui->window().stopToken().closing());
        QVERIFY(!m_ui->window().isVisible());
        QVERIFY(fileResultBox()->count() < total);
        // The window position must be in the settings file, so closing saves it even when a run is
        // busy.
        QVERIFY(m_ui->folder().settings().contains("\"Form1_X\"=dword:"));
        // The run still ends with its closing steps, the finish message included.
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(fileResultBox()->count())});
        QCOMPARE(fileTab(m_ui->window()).scan, true);
    }

    void closingDuringARunEndsTheMessageLoop()
    {
        const QString path = inputFile(QStringLiteral("long.txt"), manyAddresses(200000));
        bool scanReturned = false;
        // The scan is started from a timer so that it runs inside the exec() below, as it does in
        // the program. The inner timer, armed just before the scan, closes the window during the
        // run.
        QTimer::singleShot(0, &m_ui->window(), [&]() {
            QTimer::singleShot(0, &m_ui->window(), [&]() { m_ui->window().close(); });
            scanFile(path);
            scanReturned = true;
        });
        // A watchdog turns a hang into a failure.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Exit code 1 sets the forced end apart from the normal one, which returns 0.
        connect(&watchdog, &QTimer::timeout, qApp, []() { QCoreApplication::exit(1); });
        watchdog.start(10000);
        const int status = QCoreApplication::exec();
        QCOMPARE(status, 0);
        // exec() must not be left with the scan unfinished: the flag is set only after the run's
        // closing steps.
        QVERIFY(scanReturned);
        QVERIFY(m_ui->window().stopToken().closing());
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(fileResultBox()->count())});
    }

    // The close reaches the busy run as a real event (the window's close box,
    // or Esc typed into the window); the real finish box appears with the
    // window already closed, is answered, and only then the program ends.
    void closingDuringARunShowsTheFinishBoxThenEnds_data()
    {
        // Two tabs times two ways of closing give the four rows.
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
        // From here on the finish message is a real modal box that waits for an answer, so the
        // test reads the box itself and not the recorded messages.
        m_ui->useRealMessageBoxes();
        const int total = 200000;
        const QByteArray content = manyAddresses(total);
        const QString path = inputFile(QStringLiteral("long.txt"), content);
        ResultBox* box = file ? fileResultBox() : textResultBox();

        // What the finish box and the window looked like while the box was open. The defaults are
        // the values the checks reject, so a field left unset cannot pass.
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
            // The first poll that meets a box only remembers it, and the next one, 5 ms later,
            // answers it if it is still the same and visible. With no box open the candidate goes
            // back to null.
            if (!shown || !shown->isVisible() || shown != candidate) {
                candidate = shown;
                return;
            }
            // Stopped before the click, so that a later tick cannot overwrite what was seen. The
            // snapshot is also taken first, since the click closes the box and lets the program
            // end.
            answer.stop();
            seen = Seen{shown->text(), shown->windowTitle(), m_ui->window().isVisible(), m_ui->window().stopToken().closing(), box->count()};
            QTest::mouseClick(shown->button(QMessageBox::Ok), Qt::LeftButton);
        });
        answer.start();

        bool scanReturned = false;
        QTimer::singleShot(0, &m_ui->window(), [&]() {
            // Fires while the run is busy, as the window waits for it.
            QTimer::singleShot(0, &m_ui->window(), [&]() {
                // Both ways go to the window's QWindow, where the window system delivers its
                // events, and not straight to the widget's close().
                if (byEsc) {
                    QTest::keyClick(m_ui->window().windowHandle(), Qt::Key_Escape);
                } else {
                    QCloseEvent close;
                    // sendEvent delivers before it returns, so the event can live on the stack.
                    QCoreApplication::sendEvent(m_ui->window().windowHandle(), &close);
                }
            });
            if (file)
                scanFile(path);
            else
                scanText(QString::fromLatin1(content));
            scanReturned = true;
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, []() { QCoreApplication::exit(1); });
        watchdog.start(20000);
        const int status = QCoreApplication::exec();
        // Needed when the watchdog ended the loop before a box came: the poll would otherwise
        // still be active.
        answer.stop();

        QCOMPARE(status, 0);
        QVERIFY(scanReturned);
        QVERIFY2(seen.has_value(), "no finish message appeared");
        // The count in the message and the count in the list must agree even though the run was
        // cut short.
        QCOMPARE(seen->text, finishedText(box->count()));
        QCOMPARE(seen->caption, QStringLiteral("Quillon"));
        QVERIFY(!seen->windowVisible);
        QVERIFY(seen->closing);
        // Nothing may be listed after the box has opened, so the number it shows stays true.
        QCOMPARE(seen->lines, box->count());
        QVERIFY(box->count() < total);
        QVERIFY(!m_ui->window().isVisible());
    }

    void chooserPutsThePathIntoThePathBox()
    {
        const QString existing = inputFile(QStringLiteral("chosen.txt"), "x");
        const QString unborn = m_ui->folder().path(QStringLiteral("not yet.txt"));
        // The call returns the dialog's caption, which is compared here. The path box is checked
        // below, once the dialog is answered.
        QCOMPARE(answerFileDialog(fileBrowseButton(), unborn, DialogAnswer::Accept),
                 QStringLiteral("Select File to Scan"));
        // The file need not exist; no run starts.
        QCOMPARE(filePathEdit()->text(), unborn);
        QVERIFY(fileResultBox()->text().isEmpty());
        QVERIFY(m_ui->messages().messages().isEmpty());

        // Offers a file that does exist, so that only the Cancel can be the reason why the path
        // stays as it was.
        answerFileDialog(fileBrowseButton(), existing, DialogAnswer::Cancel);
        QCOMPARE(filePathEdit()->text(), unborn);
    }

    void chooserRefusesAMissingFolder()
    {
        filePathEdit()->setText(QStringLiteral("before"));
        bool warned = false;
        // Set up before the click below, because the click does not return until the dialog is
        // closed.
        whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
            // Set up before accept(), as the warning opens inside that call and would otherwise
            // wait there for an answer.
            whenModalOpens<QMessageBox>([&](QMessageBox* box) {
                warned = true;
                box->accept();
            });
            typeFileName(dialog, m_ui->folder().path(QStringLiteral("no such folder/file.txt")));
            // QFileDialog declares accept() protected, while QDialog has it public. The call is
            // virtual, so the file dialog's own check of the name still runs.
            static_cast<QDialog*>(dialog)->accept();
            // Still open after accept(): the name was refused. The reject() after it closes the
            // dialog and lets the click on Browse return.
            QVERIFY(dialog->isVisible());
            dialog->reject();
        });
        QTest::mouseClick(fileBrowseButton(), Qt::LeftButton);
        QVERIFY(warned);
        QCOMPARE(filePathEdit()->text(), QStringLiteral("before"));
    }
};

// The class with Q_OBJECT is defined in this .cpp file and not in a header, so the moc file has to
// be included below it.
QUILLON_GUI_TEST_MAIN(TestScanTabs)
#include "tst_ScanTabs.moc"
