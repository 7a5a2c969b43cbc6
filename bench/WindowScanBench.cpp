// Scans through the main window (headless) and reports how it keeps up with
// quillon-cli, how long its event handling pauses during a run, and how soon a
// Stop click or a close takes effect, timed from the moment the click or the
// close is queued (posted from another thread, so it waits in the queue as a
// person's click would while the window is busy) to the end of the run.
//
//   quillon-window-scan-bench [--file PATH] [--size-mb 200] [--matches 1000000] [--runs 3]
//   quillon-window-scan-bench --write PATH [--size-mb 200] [--matches 1000000]
//   quillon-window-scan-bench --folder DIR [--runs 3]
//   quillon-window-scan-bench --text PATH
//   quillon-window-scan-bench --urls DIR
//   every mode: [--acts 5] [--act-at 1000]
//
// Without --file it writes the test file into a temporary folder first
// (about 200 MB with 1,000,000 distinct addresses) and deletes it at the end;
// --write only writes that file, for runs of other tools on the same input.
//
// --folder times the window's Scan Folders run on DIR with the default
// options against `quillon-cli folder DIR`, taking turns, and checks that the
// tab's result box ends with the command line's lines in its order.
// --text scans PATH's text as typed into the Scan Text tab; --urls serves each
// file of DIR as a page from a server on 127.0.0.1 and scans the list of their
// URLs on the Scan URLs tab.
//
// Every mode then runs --acts times with a Stop click queued --act-at ms after
// the start, and --acts times with a close of the window queued then (each on
// a fresh window), and reports the medians of the time from the queued click
// to the end of the run, the longest pause in event handling (the longest
// time a queued event waited), and whether the box held a prefix of the full
// list, counted by the finish message. Exits with 1 when the lines differ, a
// stopped box is no prefix, or (--folder) the window takes more than twice
// the command line's time.

#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "app/QuillonApplication.h"
#include "app/widgets/FixedHeightTabWidget.h"
#include "app/widgets/ResultBox.h"
#include "bench/WindowControls.h"
#include "core/util/AppDir.h"
#include "tests/support/QueuedInput.h"
#include "tests/support/TestHttpServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options
{
    QString file;
    QString write;
    QString folder;
    QString text;
    QString urls;
    qint64 sizeMb = 200;
    int matches = 1000000;
    int runs = 3;
    int acts = 5;
    int actAtMs = 1000;
};

Options parse(const QStringList& args)
{
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--file"))
            options.file = args[i + 1];
        else if (args[i] == QStringLiteral("--write"))
            options.write = args[i + 1];
        else if (args[i] == QStringLiteral("--folder"))
            options.folder = args[i + 1];
        else if (args[i] == QStringLiteral("--text"))
            options.text = args[i + 1];
        else if (args[i] == QStringLiteral("--urls"))
            options.urls = args[i + 1];
        else if (args[i] == QStringLiteral("--size-mb"))
            options.sizeMb = args[i + 1].toLongLong();
        else if (args[i] == QStringLiteral("--matches"))
            options.matches = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--runs"))
            options.runs = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--acts"))
            options.acts = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--act-at"))
            options.actAtMs = args[i + 1].toInt();
    }
    return options;
}

// Log-like lines, each with one new address, padded so the file reaches the size.
bool writeCorpus(const QString& path, qint64 bytes, int matches)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 lineLength = std::max<qint64>(64, bytes / std::max(1, matches));
    QByteArray filler;
    const char* words[] = {"GET", "/index.html", "status", "200",  "agent", "Mozilla/5.0", "ref",
                           "-",   "bytes",       "5120",   "v1.2", "user",  "session",     "ok"};
    for (int i = 0; filler.size() < lineLength * 2; ++i)
        filler += QByteArray(words[i % 14]) + ' ';
    QByteArray chunk;
    for (int i = 0; i < matches; ++i) {
        QByteArray line = "2024-05-0" + QByteArray::number(1 + i % 9) + " 12:" + QByteArray::number(10 + i % 50)
                          + " from " + QByteArray::number(1 + (i >> 16) % 223) + '.'
                          + QByteArray::number((i >> 8) & 255) + '.' + QByteArray::number(i & 255) + '.'
                          + QByteArray::number(1 + i % 254) + ' ';
        line += filler.left(lineLength - line.size() - 2);
        line += "\r\n";
        chunk += line;
        if (chunk.size() > (1 << 22)) {
            if (file.write(chunk) != chunk.size())
                return false;
            chunk.clear();
        }
    }
    return file.write(chunk) == chunk.size();
}

// The process's peak resident memory in MB, from /proc.
double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// One run of quillon-cli with its output going to output (the null device
// when empty) and its input from input (none when empty).
double cliSeconds(const QString& cli, const QStringList& arguments, const QString& output = QString(),
                  const QString& input = QString())
{
    QProcess process;
    process.setStandardOutputFile(output.isEmpty() ? QProcess::nullDevice() : output);
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    QElapsedTimer timer;
    timer.start();
    process.start(cli, arguments);
    process.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

// Keeps one probe event waiting in the UI thread's queue while it runs (the
// next is posted 2 ms after the last was handled) and records the longest
// time one waited: the longest pause in the window's event handling.
class PauseProbe : public QObject
{
public:
    void start()
    {
        m_longestNs = 0;
        m_inFlight = false;
        m_running = true;
        m_thread = std::thread([this] {
            while (m_running.load()) {
                if (!m_inFlight.load()) {
                    m_postedNs = clockNow();
                    m_inFlight = true;
                    QCoreApplication::postEvent(this, new QEvent(kProbe));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }

    // Ends probing; a probe still waiting counts with its wait so far.
    double stopMs()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        if (m_inFlight.load())
            m_longestNs = std::max(m_longestNs, clockNow() - m_postedNs.load());
        return m_longestNs / 1e6;
    }

    ~PauseProbe() override { stopMs(); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != kProbe)
            return QObject::event(event);
        if (m_running.load() && m_inFlight.load()) {
            m_longestNs = std::max(m_longestNs, clockNow() - m_postedNs.load());
            m_inFlight = false;
        }
        return true;
    }

private:
    static constexpr QEvent::Type kProbe = QEvent::Type(QEvent::User + 77);
    static long long clockNow()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    }

    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_inFlight{false};
    std::atomic<long long> m_postedNs{0};
    long long m_longestNs = 0; // UI thread while probing
};

// A scan tab as the benchmark drives it: where the input goes, the Scan and
// Stop buttons and the result box.
struct Tab
{
    const char* name;
    std::function<void(const QString&)> setInput;
    QPushButton* scan;
    QPushButton* stop;
    ResultBox* box;
};

enum class Kind { File, Folder, Text, Urls };

// Clicks the tab's Scan and runs the event loop until the run has finished
// its steps (Scan enabled, Stop disabled), as the window's runs are jobs.
void scanAndWait(const Tab& tab)
{
    tab.scan->click();
    if (!QTest::qWaitFor([&tab] { return tab.scan->isEnabled() && !tab.stop->isEnabled(); }, 600000))
        std::printf("the run did not end within ten minutes\n");
}

Tab tabOf(MainWindow& form, Kind kind)
{
    const auto tab = [&form](const char* name) {
        const auto path = [&form, name](const QString& in) {
            tabControl<QLineEdit>(form, name, "pathEdit")->setText(in);
        };
        return Tab{name, path, tabControl<QPushButton>(form, name, "scanButton"),
                   tabControl<QPushButton>(form, name, "stopButton"), tabControl<ResultBox>(form, name, "resultBox")};
    };
    switch (kind) {
    case Kind::File:
        return tab("scanFileTab");
    case Kind::Folder:
        return tab("scanFoldersTab");
    case Kind::Text: {
        Tab text = tab("scanTextTab");
        text.setInput = [&form](const QString& in) {
            tabControl<QPlainTextEdit>(form, "scanTextTab", "textBox")->setPlainText(in);
        };
        return text;
    }
    case Kind::Urls:
        return tab("scanUrlsTab");
    }
    return {};
}

// The window as the benchmark uses it: shown, with the tab in front and the
// finish message on, its text kept instead of shown.
class BenchWindow
{
public:
    BenchWindow(Kind kind, const QString& input)
        : m_form({})
        , m_tab(tabOf(m_form, kind))
    {
        tabControl<QCheckBox>(m_form, "settingsTab", "finishMessageCheckBox")->setChecked(true);
        setMessagePresenter([this](MessageIcon, const QString& text) { m_lastMessage = text; });
        m_form.show();
        showTab(m_form, m_tab.name);
        QCoreApplication::processEvents();
        m_tab.setInput(input);
    }
    ~BenchWindow() { setMessagePresenter(nullptr); }

    MainWindow& form() { return m_form; }
    const Tab& tabInFront() const { return m_tab; }
    QString takeMessage() { return std::exchange(m_lastMessage, QString()); }

private:
    MainWindow m_form;
    Tab m_tab;
    QString m_lastMessage;
};

struct WindowRun
{
    double seconds = 0;
    qsizetype found = 0;
    double longestPauseMs = 0;
    bool messageCountsBox = false;
};

QString finishedText(qsizetype count)
{
    return QStringLiteral("Scan finished. %1 IP(s) were found.").arg(count);
}

// One whole run through the window.
WindowRun scanThroughWindow(BenchWindow& window)
{
    const Tab& tab = window.tabInFront();
    WindowRun run;
    PauseProbe probe;
    QElapsedTimer clock;
    clock.start();
    probe.start();
    scanAndWait(tab);
    run.longestPauseMs = probe.stopMs();
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.found = tab.box->count();
    run.messageCountsBox = window.takeMessage() == finishedText(run.found);
    return run;
}

// The lines of a text file (LF line ends), read as they are compared.
class LineReader
{
public:
    explicit LineReader(const QString& path)
        : m_file(path)
    {
        m_open = m_file.open(QIODevice::ReadOnly);
    }
    bool next(QString& line)
    {
        if (!m_open || m_file.atEnd())
            return false;
        QByteArray bytes = m_file.readLine();
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        line = QString::fromUtf8(bytes);
        return true;
    }

private:
    QFile m_file;
    bool m_open = false;
};

// The first line at which box differs from the reference file, or -1; with
// prefixOnly the box may end before the reference.
qsizetype firstDifference(const ResultBox* box, const QString& reference, bool prefixOnly)
{
    LineReader lines(reference);
    QString line;
    qsizetype i = 0;
    for (; i < box->count(); ++i) {
        if (!lines.next(line) || line != box->line(i))
            return i;
    }
    if (!prefixOnly && lines.next(line))
        return i;
    return -1;
}

enum class Act { Stop, Close };

struct ActRun
{
    bool acted = false;
    double queuedToEndMs = -1;
    double longestPauseMs = 0;
    qsizetype lines = 0;
    bool prefix = false;
    bool messageCountsBox = false;
};

// One run with a Stop click or a close queued actAtMs after its start; the
// time runs from the moment it was queued to the end of the run (the Scan
// handler returning, after the finish message).
ActRun runWithAct(BenchWindow& window, Act act, int actAtMs, const QString& reference)
{
    const Tab& tab = window.tabInFront();
    ActRun run;
    QueuedInput input;
    input.postAfter(std::chrono::milliseconds(actAtMs),
                    act == Act::Stop ? input.clickOn(tab.stop) : QueuedInput::closeOf(&window.form()));
    PauseProbe probe;
    probe.start();
    scanAndWait(tab);
    const Clock::time_point ended = Clock::now();
    run.longestPauseMs = probe.stopMs();
    input.join();
    run.acted = input.posted();
    if (run.acted)
        run.queuedToEndMs = ms(ended - input.postedAt());
    run.lines = tab.box->count();
    run.prefix = firstDifference(tab.box, reference, true) < 0;
    run.messageCountsBox = window.takeMessage() == finishedText(run.lines);
    // Input that reached the queue too late for this run is handled now, as
    // the program's own loop would, and not by the next run.
    QCoreApplication::processEvents();
    return run;
}

// Runs with a queued Stop click, then with a queued close (a fresh window
// each, as a close ends the window); prints the medians. False when a box was
// no prefix of the reference or the finish message did not count it.
bool actRounds(Kind kind, const QString& input, const QString& reference, int acts, int actAtMs)
{
    bool sound = true;
    for (Act act : {Act::Stop, Act::Close}) {
        std::vector<double> toEnd;
        std::vector<double> pauses;
        std::vector<qsizetype> lines;
        bool prefix = true;
        bool counted = true;
        int missed = 0;
        std::unique_ptr<BenchWindow> window;
        for (int i = 0; i < acts; ++i) {
            if (!window || act == Act::Close) {
                window.reset();
                window = std::make_unique<BenchWindow>(kind, input);
            }
            const ActRun run = runWithAct(*window, act, actAtMs, reference);
            if (!run.acted) {
                ++missed;
                std::printf("  (a run ended before the act: %lld lines)\n", static_cast<long long>(run.lines));
                continue;
            }
            toEnd.push_back(run.queuedToEndMs);
            pauses.push_back(run.longestPauseMs);
            lines.push_back(run.lines);
            prefix = prefix && run.prefix;
            counted = counted && run.messageCountsBox;
        }
        window.reset();
        const char* what = act == Act::Stop ? "Stop click" : "close";
        std::printf("%s queued at %d ms: run ended %.1f ms after it was queued (median; runs:", what, actAtMs,
                    medianOf(toEnd));
        for (double t : toEnd)
            std::printf(" %.1f", t);
        std::printf(")\n  longest pause in event handling per run (ms):");
        for (double p : pauses)
            std::printf(" %.1f", p);
        std::printf("\n  lines in the box:");
        for (qsizetype n : lines)
            std::printf(" %lld", static_cast<long long>(n));
        std::printf("\n  each a prefix of the full list: %s; finish message counts the box: %s\n",
                    prefix ? "yes" : "NO", counted ? "yes" : "NO");
        if (missed > 0)
            std::printf("  %d run(s) ended before the %s was queued\n", missed, what);
        sound = sound && prefix && counted;
    }
    return sound;
}

void printTimes(const char* label, const std::vector<double>& times)
{
    std::printf("%s median %.3f s  (runs:", label, medianOf(times));
    for (double t : times)
        std::printf(" %.3f", t);
    std::printf(")\n");
}

void printDifference(const char* box, qsizetype at)
{
    if (at < 0)
        std::printf("%s equals quillon-cli's output, line for line: yes\n", box);
    else
        std::printf("%s equals quillon-cli's output, line for line: NO (first difference at line %lld)\n", box,
                    static_cast<long long>(at + 1));
}

// The Scan Folders run of the window against quillon-cli folder on one tree.
int folderBench(const QString& cli, const Options& options, const QTemporaryDir& work)
{
    const QString& folder = options.folder;
    const QStringList cliArguments{QStringLiteral("folder"), folder};
    const QString reference = work.filePath(QStringLiteral("cli-folder.txt"));
    bool sound = true;
    double ratio = 0;
    {
        BenchWindow window(Kind::Folder, folder);
        // A first run of each warms the page cache; the command line's output is kept.
        cliSeconds(cli, cliArguments, reference);
        const WindowRun first = scanThroughWindow(window);
        const qsizetype difference = firstDifference(window.tabInFront().box, reference, false);

        // Timed rounds; who goes first alternates.
        std::vector<double> cliTimes;
        std::vector<double> windowTimes;
        double longestPauseMs = first.longestPauseMs;
        bool counted = first.messageCountsBox;
        for (int i = 0; i < options.runs; ++i) {
            const auto inWindow = [&]() {
                const WindowRun run = scanThroughWindow(window);
                windowTimes.push_back(run.seconds);
                longestPauseMs = std::max(longestPauseMs, run.longestPauseMs);
                counted = counted && run.messageCountsBox;
            };
            if (i % 2 == 0) {
                cliTimes.push_back(cliSeconds(cli, cliArguments));
                inWindow();
            } else {
                inWindow();
                cliTimes.push_back(cliSeconds(cli, cliArguments));
            }
        }
        ratio = medianOf(windowTimes) / medianOf(cliTimes);
        std::printf("folder: %s, %lld distinct addresses\n", qPrintable(folder), static_cast<long long>(first.found));
        printDifference("the Scan Folders box", difference);
        printTimes("quillon-cli folder       ", cliTimes);
        printTimes("window Scan Folders      ", windowTimes);
        std::printf("ratio window/cli          %.2f (goal: at most 2)\n", ratio);
        std::printf("longest pause in event handling during the whole runs: %.1f ms\n", longestPauseMs);
        std::printf("finish message counts the box: %s\n", counted ? "yes" : "NO");
        sound = difference < 0 && counted;
    }
    sound = actRounds(Kind::Folder, folder, reference, options.acts, options.actAtMs) && sound;
    std::printf("window process peak memory: %.0f MB\n", peakMemoryMb());
    return sound && ratio <= 2.0 ? 0 : 1;
}

// The Scan File run against quillon-cli file, the result actions on the
// full box, then Stop and close.
int fileBench(const QString& cli, const Options& options, const QTemporaryDir& work)
{
    QString path = options.file;
    if (path.isEmpty()) {
        path = work.filePath(QStringLiteral("corpus.log"));
        std::fprintf(stderr, "writing %lld MB with %d addresses...\n", options.sizeMb, options.matches);
        if (!writeCorpus(path, options.sizeMb << 20, options.matches)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const double megabytes = QFile(path).size() / double(1 << 20);
    const QString reference = work.filePath(QStringLiteral("cli-file.txt"));
    cliSeconds(cli, {QStringLiteral("file"), path}, reference);
    bool sound = true;
    {
        BenchWindow window(Kind::File, path);
        std::vector<double> cliTimes;
        std::vector<double> windowTimes;
        WindowRun last;
        double longestPauseMs = 0;
        bool counted = true;
        for (int i = 0; i < options.runs; ++i) {
            cliTimes.push_back(cliSeconds(cli, {QStringLiteral("file"), path}));
            last = scanThroughWindow(window);
            windowTimes.push_back(last.seconds);
            longestPauseMs = std::max(longestPauseMs, last.longestPauseMs);
            counted = counted && last.messageCountsBox;
        }
        ResultBox* box = window.tabInFront().box;
        const qsizetype difference = firstDifference(box, reference, false);
        sound = difference < 0 && counted;

        // What the result actions will do with a full box, each timed once.
        const auto timed = [](const std::function<void()>& step) {
            QElapsedTimer timer;
            timer.start();
            step();
            return timer.nsecsElapsed() / 1e6;
        };
        bool whole = false;
        const double selectAllMs = timed([&]() {
            box->setHideSelection(false);
            box->selectAll();
            whole = box->selectedText() == box->text();
            box->viewport()->repaint();
        });
        const double clipboardMs = timed([&]() { QApplication::clipboard()->setText(box->text()); });
        const double exportMs = timed([&]() {
            QFile out(work.filePath(QStringLiteral("export.txt")));
            if (out.open(QIODevice::WriteOnly))
                out.write(box->text().toUtf8());
        });
        const qsizetype lines = box->count();
        const double clearMs = timed([&]() {
            box->model()->clear();
            box->viewport()->repaint();
        });

        std::printf("file: %.1f MB, %lld distinct addresses found by the window\n", megabytes,
                    static_cast<long long>(last.found));
        printDifference("the Scan File box", difference);
        printTimes("quillon-cli file  ", cliTimes);
        printTimes("window Scan File  ", windowTimes);
        std::printf("ratio window/cli   %.2f\n", medianOf(windowTimes) / medianOf(cliTimes));
        std::printf("longest pause in event handling during the whole runs: %.1f ms\n", longestPauseMs);
        std::printf("finish message counts the box: %s\n", counted ? "yes" : "NO");
        std::printf("with %lld lines: select all + compare + repaint %.1f ms%s, clipboard %.1f ms, "
                    "text written to a file %.1f ms, clear + repaint %.1f ms\n",
                    static_cast<long long>(lines), selectAllMs, whole ? "" : " (NOT whole)", clipboardMs, exportMs,
                    clearMs);
    }
    sound = actRounds(Kind::File, path, reference, options.acts, options.actAtMs) && sound;
    std::printf("window process peak memory: %.0f MB\n", peakMemoryMb());
    return sound ? 0 : 1;
}

// The Scan Text run on a file's text typed into the tab's text box.
int textBench(const QString& cli, const Options& options, const QTemporaryDir& work)
{
    QFile file(options.text);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(options.text));
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const QString reference = work.filePath(QStringLiteral("cli-text.txt"));
    cliSeconds(cli, {QStringLiteral("text")}, reference, options.text);
    bool sound = true;
    {
        BenchWindow window(Kind::Text, text);
        const WindowRun run = scanThroughWindow(window);
        const qsizetype difference = firstDifference(window.tabInFront().box, reference, false);
        std::printf("text: %lld characters, %lld distinct addresses found by the window in %.3f s\n",
                    static_cast<long long>(text.size()), static_cast<long long>(run.found), run.seconds);
        printDifference("the Scan Text box", difference);
        std::printf("longest pause in event handling during the whole run: %.1f ms\n", run.longestPauseMs);
        std::printf("finish message counts the box: %s\n", run.messageCountsBox ? "yes" : "NO");
        sound = difference < 0 && run.messageCountsBox;
    }
    sound = actRounds(Kind::Text, text, reference, options.acts, options.actAtMs) && sound;
    return sound ? 0 : 1;
}

// The Scan URLs run on pages served quickly from 127.0.0.1: every file of the
// folder is one page.
int urlsBench(const QString& cli, const Options& options, const QTemporaryDir& work)
{
    clearProxyEnvironment();
    TestHttpServer server;
    QByteArray list;
    qint64 bytes = 0;
    const QDir dir(options.urls);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile page(dir.filePath(name));
        if (!page.open(QIODevice::ReadOnly))
            continue;
        const QByteArray body = page.readAll();
        bytes += body.size();
        server.route("/" + name.toUtf8(), TestHttpServer::page(body));
        list += server.url(QLatin1Char('/') + name).toUtf8() + "\r\n";
    }
    const QString listFile = work.filePath(QStringLiteral("urls.txt"));
    {
        QFile out(listFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(list) != list.size())
            return 1;
    }
    const QString reference = work.filePath(QStringLiteral("cli-urls.txt"));
    cliSeconds(cli, {QStringLiteral("urls"), listFile}, reference);
    bool sound = true;
    {
        BenchWindow window(Kind::Urls, listFile);
        const WindowRun run = scanThroughWindow(window);
        const qsizetype difference = firstDifference(window.tabInFront().box, reference, false);
        std::printf("urls: %lld pages, %.1f MB, %lld distinct addresses found by the window in %.3f s\n",
                    static_cast<long long>(list.count('\n')), bytes / double(1 << 20),
                    static_cast<long long>(run.found), run.seconds);
        printDifference("the Scan URLs box", difference);
        std::printf("longest pause in event handling during the whole run: %.1f ms\n", run.longestPauseMs);
        std::printf("finish message counts the box: %s\n", run.messageCountsBox ? "yes" : "NO");
        sound = difference < 0 && run.messageCountsBox;
    }
    sound = actRounds(Kind::Urls, listFile, reference, options.acts, options.actAtMs) && sound;
    return sound ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QuillonApplication app(argc, argv);
    const Options options = parse(app.arguments());
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/quillon-cli");

    if (!options.write.isEmpty())
        return writeCorpus(options.write, options.sizeMb << 20, options.matches) ? 0 : 1;

    QTemporaryDir work;
    setAppDirOverride(work.path()); // the window's settings go here, not beside the program
    if (!options.folder.isEmpty())
        return folderBench(cli, options, work);
    if (!options.text.isEmpty())
        return textBench(cli, options, work);
    if (!options.urls.isEmpty())
        return urlsBench(cli, options, work);
    return fileBench(cli, options, work);
}
