// The window's runs timed through real input only, against quillon-cli on the
// same inputs. It reaches the window as a person does: the path typed into the
// tab's path box, the text pasted with Ctrl+V, clicks on Scan and Stop, a close
// event; and it sees a run's end as a person does: the finish message box
// ("Scan finished. N IP(s) were found.") appearing, or the Scan button
// becoming enabled again, whichever comes first. It touches none of the
// window's members or run functions, so one program measures the window
// whether a click on Scan returns at the run's end (the run holds the UI
// thread) or at once (the run works elsewhere): the clock starts before the
// click and stops when the end is seen, during the click or after it.
//
//   build/bench/quillon-window-bench [options]
//   bench/window_bench.sh [BUILD...]      each build's bench on one set of inputs
//
//   --size-mb N      Scan File input, a generated log of N MB (default 256)
//   --files N        Scan Folders input: N files ... (default 2000)
//   --tree-mb N      ... of N MB in all, 100 files a folder (default 256)
//   --text-mb N      Scan Text input, pasted into the text box (default 8)
//   --distinct N     addresses that the lines take turns with (default 1000000;
//                    every 64th address is a new one besides)
//   --reps N         timed runs of each, median (default 5)
//   --acts N         Stop clicks and closes per tab (default 5)
//   --inputs DIR     keep the generated inputs in DIR and use them again
//                    (default: a temporary folder, deleted at the end)
//   --only LIST      some of file,folder,text,stop,close (default: all)
//   --cli PATH       the command line to compare with (default: the build's)
//   QUILLON_WINDOW_BENCH_TRACE=1 in the environment prints each Stop run.
//
// What it reports:
// - Scan File and Scan Folders: the median over --reps of the time from the
//   click on Scan to the run's end, against `quillon-cli file PATH` and
//   `quillon-cli folder DIR` (default options, the window's default folder
//   options) with their output to /dev/null, taking turns; a first untimed
//   command-line run with --summary warms the page cache and gives the count
//   the finish message must show. Scan Text against `quillon-cli text`.
// - Event gaps: during every timed run and every Stop run a 5 ms timer on the UI thread records
//   the time between its firings as the event loop delivers them. A gap of G
//   ms means that some event waited about G - 5 ms, so a gap over 55 ms means
//   an event waited more than 50 ms. The paste itself is timed apart (one
//   event that the text box handles), not as a gap.
// - Stop: during a run a click on Stop is posted to the window from another
//   thread, as the window system queues a person's click, at a quarter of
//   the median run (a run that ended before it is tried again); times from
//   the posting to the press reaching the button (its wait in the queue), to
//   the run's end, and to Scan enabled.
// - Close: the same moment, a close event posted to the window (the close
//   box), each in a fresh process of this program (a close ends the program);
//   times from the posting to the window hidden, to the application's event
//   loop ending (the program would exit), and to the window deleted.
//
// The machine is shared: run it on a quiet machine, and compare builds only
// within one run of window_bench.sh. Not a test: never run by CTest.

#include "app/QuillonApplication.h"
#include "tests/support/QueuedInput.h"
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "quillon-window-bench: %s\n", qPrintable(what));
    std::fflush(stdout);
    std::_Exit(2);
}

struct Options
{
    qint64 sizeMb = 256;
    int files = 2000;
    qint64 treeMb = 256;
    qint64 textMb = 8;
    int distinct = 1000000;
    int reps = 5;
    int acts = 5;
    QString inputs;
    QStringList only{QStringLiteral("file"), QStringLiteral("folder"), QStringLiteral("text"), QStringLiteral("stop"),
                     QStringLiteral("close")};
    QString cli;
    // A close trial in a child process: the tab, its input and the moment.
    QString closeTrial;
    QString input;
    int atMs = 0;
};

Options parse(const QStringList& args)
{
    Options options;
    for (int i = 1; i < args.size(); ++i) {
        const QString& name = args[i];
        if (i + 1 >= args.size())
            fail(QStringLiteral("%1 needs a value").arg(name));
        const QString value = args[++i];
        if (name == QStringLiteral("--size-mb"))
            options.sizeMb = value.toLongLong();
        else if (name == QStringLiteral("--files"))
            options.files = value.toInt();
        else if (name == QStringLiteral("--tree-mb"))
            options.treeMb = value.toLongLong();
        else if (name == QStringLiteral("--text-mb"))
            options.textMb = value.toLongLong();
        else if (name == QStringLiteral("--distinct"))
            options.distinct = value.toInt();
        else if (name == QStringLiteral("--reps"))
            options.reps = value.toInt();
        else if (name == QStringLiteral("--acts"))
            options.acts = value.toInt();
        else if (name == QStringLiteral("--inputs"))
            options.inputs = value;
        else if (name == QStringLiteral("--only"))
            options.only = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (name == QStringLiteral("--cli"))
            options.cli = value;
        else if (name == QStringLiteral("--close-trial"))
            options.closeTrial = value;
        else if (name == QStringLiteral("--input"))
            options.input = value;
        else if (name == QStringLiteral("--at"))
            options.atMs = value.toInt();
        else
            fail(QStringLiteral("unknown option %1").arg(name));
    }
    if (options.sizeMb < 1 || options.files < 1 || options.treeMb < 1 || options.textMb < 1 || options.distinct < 1
        || options.reps < 1 || options.acts < 0)
        fail(QStringLiteral("sizes and counts must be positive"));
    return options;
}

bool wanted(const Options& options, const char* part)
{
    return options.only.contains(QLatin1String(part));
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * values.size()));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

double max(const std::vector<double>& values)
{
    return values.empty() ? std::nan("") : *std::max_element(values.begin(), values.end());
}

// ---- Inputs ----

// (The inputs' names hold "g1": a change to what is written must change it,
// so that inputs kept from an earlier version are not used again.)
// Log lines of a few kinds, most with one address, taken in turn from a pool
// of `distinct` addresses scattered over the address space.
class LogWriter
{
public:
    explicit LogWriter(int distinct)
        : m_distinct(static_cast<quint32>(distinct))
    {
    }

    // Appends lines to out until it holds at least bytes more.
    void append(QByteArray& out, qint64 bytes)
    {
        const qint64 end = out.size() + bytes;
        char line[400];
        while (out.size() < end) {
            const quint32 k = m_line++;
            int n = 0;
            switch (k % 5) {
            case 0:
            case 1:
                n = std::snprintf(line, sizeof line,
                                  "%s - - [18/Dec/2026:04:%02u:%02u +0000] \"GET /static/app.js?v=%u HTTP/1.1\" 200 "
                                  "5120 \"-\" \"Mozilla/5.0 (X11; Linux x86_64)\"\n",
                                  next().constData(), k / 60 % 60, k % 60, k % 977);
                break;
            case 2:
                n = std::snprintf(line, sizeof line,
                                  "Dec 18 04:%02u:%02u gate sshd[%u]: Failed password for invalid user admin from %s "
                                  "port %u ssh2\n",
                                  k / 60 % 60, k % 60, 1000 + k % 30000, next().constData(), 1024 + k % 60000);
                break;
            case 3:
                n = std::snprintf(line, sizeof line,
                                  "Dec 18 04:%02u:%02u gate kernel: [%u.%06u] IN=eth0 OUT= SRC=%s DST=%s LEN=60 "
                                  "PROTO=TCP SPT=%u DPT=22\n",
                                  k / 60 % 60, k % 60, k / 1000, k % 1000000, next().constData(), next().constData(),
                                  1024 + k % 60000);
                break;
            default:
                n = std::snprintf(line, sizeof line,
                                  "2026-12-18 04:%02u:%02u,%03u INFO [worker-%u] cache refreshed in %u ms, %u "
                                  "entries, build 7.12\n",
                                  k / 60 % 60, k % 60, k % 1000, k % 16, k % 90, k % 65536);
                break;
            }
            out.append(line, n);
        }
    }

private:
    // The pool's next address, scattered by an odd multiplier; every 64th is
    // one not met before, so that the count of addresses found tells whether
    // the whole input was read.
    QByteArray next()
    {
        const quint32 n = m_address++;
        const quint32 x = (n % 64 == 63 ? m_distinct + n / 64 : n % m_distinct) * 2654435761u;
        return QByteArray::number(1 + (x >> 24) % 223) + '.' + QByteArray::number((x >> 16) & 255) + '.'
               + QByteArray::number((x >> 8) & 255) + '.' + QByteArray::number(x & 255);
    }

    quint32 m_distinct;
    quint32 m_line = 0;
    quint32 m_address = 0;
};

void writeWhole(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

// A log file of megabytes MB; written under a temporary name and renamed, so
// that a file of that name is whole.
QString logFile(const QString& dir, const QString& name, qint64 megabytes, int distinct)
{
    const QString path = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return path;
    std::fprintf(stderr, "writing %s (%lld MB)...\n", qPrintable(path), megabytes);
    QFile file(path + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    LogWriter writer(distinct);
    QByteArray chunk;
    for (qint64 left = megabytes << 20; left > 0;) {
        chunk.clear();
        writer.append(chunk, std::min<qint64>(left, 4 << 20));
        if (file.write(chunk) != chunk.size())
            fail(QStringLiteral("cannot write %1").arg(file.fileName()));
        left -= chunk.size();
    }
    file.close();
    if (!QFile::rename(file.fileName(), path))
        fail(QStringLiteral("cannot rename %1").arg(file.fileName()));
    return path;
}

// A tree of files log files, 100 to a folder, of megabytes MB in all.
QString logTree(const QString& dir, const QString& name, int files, qint64 megabytes, int distinct)
{
    const QString path = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return path;
    std::fprintf(stderr, "writing %s (%d files, %lld MB)...\n", qPrintable(path), files, megabytes);
    const QString part = path + QStringLiteral(".part");
    QDir(part).removeRecursively();
    const qint64 each = std::max<qint64>(1, (megabytes << 20) / files);
    LogWriter writer(distinct);
    QByteArray bytes;
    for (int i = 0; i < files; ++i) {
        const QString folder = part + QStringLiteral("/d%1").arg(i / 100, 3, 10, QLatin1Char('0'));
        if (i % 100 == 0 && !QDir().mkpath(folder))
            fail(QStringLiteral("cannot make %1").arg(folder));
        bytes.clear();
        writer.append(bytes, each);
        writeWhole(folder + QStringLiteral("/app-%1.log").arg(i, 5, 10, QLatin1Char('0')), bytes);
    }
    if (!QDir().rename(part, path))
        fail(QStringLiteral("cannot rename %1").arg(part));
    return path;
}

// ---- Command line ----

struct CliRun
{
    double seconds = 0;
    QString summary; // standard error: the --summary line
};

CliRun runCli(const QString& cli, const QStringList& arguments, const QString& input = QString())
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    QElapsedTimer timer;
    timer.start();
    process.start(cli, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        fail(QStringLiteral("%1 %2 did not finish").arg(cli, arguments.join(QLatin1Char(' '))));
    CliRun run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.summary = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

// The N of "Scan finished. N IP(s) were found." in text, or -1.
qint64 foundCount(const QString& text)
{
    static const QRegularExpression finished(QStringLiteral("Scan finished\\. (\\d+) IP\\(s\\) were found\\."));
    const QRegularExpressionMatch match = finished.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// ---- The window ----

// Records the gaps between the firings of a 5 ms timer on the UI thread, as
// the event loop (any loop, nested or not) delivers them.
class GapProbe : public QObject
{
public:
    GapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this]() { tick(); });
    }
    void start()
    {
        m_last = Clock::now();
        m_timer.start();
    }
    // A firing still due counts with its wait so far.
    void stop()
    {
        if (!m_timer.isActive())
            return;
        tick();
        m_timer.stop();
    }
    const std::vector<double>& gaps() const { return m_gaps; }

private:
    void tick()
    {
        const Clock::time_point now = Clock::now();
        m_gaps.push_back(ms(now - m_last));
        m_last = now;
    }

    QTimer m_timer;
    Clock::time_point m_last;
    std::vector<double> m_gaps;
};

// Runs the event loop until done() answers true or timeoutMs have passed;
// false on the timeout. (Not QTest::qWaitFor: its sleeps would hold the UI
// thread and show as gaps.)
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return done();
}

// Sees the window's message boxes and its Scan button from outside: records
// when a run's end shows (the finish message box, or Scan enabled again) and
// answers every box with a click on its OK button once it has been on screen
// for two polls (a box answered before its own loop started would hang).
class RunWatch : public QObject
{
public:
    explicit RunWatch(QPushButton* scan)
        : m_scan(scan)
    {
        qApp->installEventFilter(this);
        m_answer.setInterval(1);
        connect(&m_answer, &QTimer::timeout, this, [this]() { answerBox(); });
    }
    ~RunWatch() override { qApp->removeEventFilter(this); }

    // A run is about to start.
    void arm()
    {
        m_armed = true;
        m_endAt.reset();
        m_boxAt.reset();
        m_enabledAt.reset();
        m_finish.clear();
    }
    bool ended() const { return m_endAt.has_value(); }
    std::optional<Clock::time_point> endAt() const { return m_endAt; }
    std::optional<Clock::time_point> boxAt() const { return m_boxAt; }
    std::optional<Clock::time_point> enabledAt() const { return m_enabledAt; }
    QString finish() const { return m_finish; }
    // Texts of boxes other than the finish message, since the start.
    QStringList others() const { return m_others; }
    // Called once when the end is first seen.
    std::function<void()> onEnd;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                boxShown(box);
        } else if (event->type() == QEvent::EnabledChange && watched == m_scan && m_scan->isEnabled() && m_armed) {
            if (!m_enabledAt)
                m_enabledAt = Clock::now();
            markEnd(*m_enabledAt);
        }
        return false;
    }

private:
    void boxShown(QMessageBox* box)
    {
        const Clock::time_point now = Clock::now();
        if (foundCount(box->text()) >= 0 && m_armed) {
            m_boxAt = now;
            m_finish = box->text();
            markEnd(now);
        } else if (foundCount(box->text()) < 0) {
            // The generated inputs give no cause for any other box: a run
            // that shows one ("File does not exist!") may never start.
            m_others.append(box->text());
            if (m_armed)
                markEnd(now);
        }
        m_pending = box;
        m_sightings = 0;
        m_answer.start();
    }

    void answerBox()
    {
        if (!m_pending || !m_pending->isVisible()) {
            m_answer.stop();
            return;
        }
        if (++m_sightings < 2)
            return;
        m_answer.stop();
        QAbstractButton* ok = m_pending->button(QMessageBox::Ok);
        if (!ok && !m_pending->buttons().isEmpty())
            ok = m_pending->buttons().first();
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            m_pending->accept();
    }

    void markEnd(Clock::time_point at)
    {
        if (m_endAt)
            return;
        m_endAt = at;
        if (onEnd)
            onEnd();
    }

    QPushButton* m_scan;
    bool m_armed = false;
    std::optional<Clock::time_point> m_endAt;
    std::optional<Clock::time_point> m_boxAt;
    std::optional<Clock::time_point> m_enabledAt;
    QString m_finish;
    QStringList m_others;
    QTimer m_answer;
    QPointer<QMessageBox> m_pending;
    int m_sightings = 0;
};

enum class Kind { File, Folder, Text };

const char* tabName(Kind kind)
{
    switch (kind) {
    case Kind::File:
        return "scanFileTab";
    case Kind::Folder:
        return "scanFoldersTab";
    case Kind::Text:
        break;
    }
    return "scanTextTab";
}

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::File:
        return "file";
    case Kind::Folder:
        return "folder";
    case Kind::Text:
        break;
    }
    return "text";
}

// The main window made as the window tests make it (a fresh program folder,
// real message boxes), with the finish message on and no update check (it
// would go to the network), the tab in front and its input typed or pasted.
class BenchWindow
{
public:
    BenchWindow(Kind kind, const QString& input)
        : m_kind(kind)
    {
        m_ui.useRealMessageBoxes();
        m_ui.folder().setSettings(settingsWith("\"NotifyMeOnNewVersions\"=dword:00000000\r\n"
                                               "\"AlwaysShowMessageOnceScanFinished\"=dword:00000001\r\n"));
        if (!m_ui.show())
            fail(QStringLiteral("the window was not shown"));
        m_ui.showTab(tabName(kind));
        m_scan = m_ui.find<QPushButton>(tabName(kind), "scanButton");
        m_stop = m_ui.find<QPushButton>(tabName(kind), "stopButton");
        m_watch = std::make_unique<RunWatch>(m_scan);
        if (kind == Kind::Text)
            paste(input);
        else
            type(input);
    }
    ~BenchWindow()
    {
        m_watch.reset();
        m_ui.discard();
    }

    QWidget& window() { return m_ui.window(); }
    QPushButton* scan() const { return m_scan; }
    QPushButton* stop() const { return m_stop; }
    RunWatch& watch() { return *m_watch; }
    double pasteMs() const { return m_pasteMs; }
    // Deletes the window; the time it took.
    double discard()
    {
        const Clock::time_point start = Clock::now();
        m_ui.discard();
        return ms(Clock::now() - start);
    }

    // The window is idle: Scan enabled and no box open.
    bool idle() const { return m_scan->isEnabled() && !QApplication::activeModalWidget(); }

private:
    void type(const QString& path)
    {
        auto* edit = m_ui.find<QLineEdit>(tabName(m_kind), "pathEdit");
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(edit, path);
        if (edit->text() != path)
            fail(QStringLiteral("the path box holds \"%1\" after typing \"%2\"").arg(edit->text(), path));
    }

    void paste(const QString& text)
    {
        auto* box = m_ui.find<QPlainTextEdit>("scanTextTab", "textBox");
        QApplication::clipboard()->setText(text);
        box->setFocus(Qt::MouseFocusReason);
        const Clock::time_point start = Clock::now();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        m_pasteMs = ms(Clock::now() - start);
        if (box->document()->characterCount() < text.size())
            fail(QStringLiteral("the paste left %1 characters in the text box").arg(box->document()->characterCount()));
    }

    Kind m_kind;
    WindowFixture m_ui;
    QPushButton* m_scan = nullptr;
    QPushButton* m_stop = nullptr;
    std::unique_ptr<RunWatch> m_watch;
    double m_pasteMs = 0;
};

struct WindowRun
{
    double endMs = 0;                   // click on Scan to the end seen
    std::optional<double> stopQueuedMs; // Stop posted to its press reaching the button
    std::optional<double> stopEndMs;    // Stop posted to the end seen
    std::optional<double> stopIdleMs;   // Stop posted to Scan enabled
    bool stopPosted = false;
    qint64 found = -1;
};

constexpr int kRunTimeoutMs = 10 * 60 * 1000;

// One run: the click on Scan, then the event loop until the end is seen (when
// the click did not return after it), then until the window is idle. With
// stopAtMs, a click on Stop is posted that long after the click on Scan.
WindowRun runOnce(BenchWindow& window, GapProbe* probe, std::optional<int> stopAtMs = std::nullopt)
{
    RunWatch& watch = window.watch();
    watch.arm();
    watch.onEnd = [probe]() {
        if (probe)
            probe->stop();
    };
    // The press on Stop as it reaches the button, posted or not.
    std::optional<Clock::time_point> pressedAt;
    struct PressSpy : QObject
    {
        std::optional<Clock::time_point>* at;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress && !*at)
                *at = Clock::now();
            return false;
        }
    } spy;
    spy.at = &pressedAt;
    window.stop()->installEventFilter(&spy);

    QueuedInput input;
    if (probe)
        probe->start();
    const Clock::time_point start = Clock::now();
    if (stopAtMs)
        input.postAfter(std::chrono::milliseconds(*stopAtMs), input.clickOn(window.stop()));
    QTest::mouseClick(window.scan(), Qt::LeftButton);
    if (!waitFor([&]() { return watch.ended(); }, kRunTimeoutMs))
        fail(QStringLiteral("a run did not end within %1 s").arg(kRunTimeoutMs / 1000));
    if (!waitFor([&]() { return window.idle(); }, 60000))
        fail(QStringLiteral("the window was not idle 60 s after a run's end"));
    input.join();
    window.stop()->removeEventFilter(&spy);
    if (watch.finish().isEmpty() && !watch.others().isEmpty())
        fail(QStringLiteral("a run ended with the message \"%1\"").arg(watch.others().last()));
    watch.onEnd = nullptr;

    WindowRun run;
    run.endMs = ms(*watch.endAt() - start);
    run.found = foundCount(watch.finish());
    run.stopPosted = input.posted();
    if (run.stopPosted) {
        const Clock::time_point posted = input.postedAt();
        if (pressedAt)
            run.stopQueuedMs = ms(*pressedAt - posted);
        if (*watch.endAt() >= posted)
            run.stopEndMs = ms(*watch.endAt() - posted);
        if (watch.enabledAt() && *watch.enabledAt() >= posted)
            run.stopIdleMs = ms(*watch.enabledAt() - posted);
    }
    // Input that reached the queue too late for this run goes now, not into the next.
    waitFor([]() { return false; }, 20);
    return run;
}

// ---- Report ----

struct SpeedRow
{
    QString name;
    std::vector<double> cli;
    std::vector<double> window;
    qint64 cliFound = -1;
    qint64 windowFound = -1;
    bool countsAgree = true;
};

struct GapRow
{
    QString name;
    std::vector<double> gaps;
};

struct ActRow
{
    QString name;
    int atMs = 0;
    int missed = 0;
    std::vector<double> a; // stop: queued; close: hidden
    std::vector<double> b; // stop: to the end; close: loop ended
    std::vector<double> c; // stop: to Scan enabled; close: window deleted
    QStringList notes;
};

struct Report
{
    std::vector<SpeedRow> speed;
    std::vector<GapRow> gaps;
    std::vector<ActRow> stops;
    std::vector<ActRow> closes;
    std::vector<QString> notes;
};

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> parts = file.readAll().split(' ');
    return parts.size() >= 3 ? QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2]) : QStringLiteral("?");
}

QString cell(double value, int decimals = 1)
{
    return std::isnan(value) ? QStringLiteral("-") : QString::number(value, 'f', decimals);
}

void printReport(const Report& report, const Options& options, const QString& loadBefore, double totalSeconds)
{
    std::printf("\nquillon-window-bench: %d rep(s), %d act(s); load average before %s, after %s; %d cores; %.0f s\n",
                options.reps, options.acts, qPrintable(loadBefore), qPrintable(loadAverage()),
                QThread::idealThreadCount(), totalSeconds);
    for (const QString& note : report.notes)
        std::printf("  %s\n", qPrintable(note));

    if (!report.speed.empty()) {
        std::printf("\nSpeed: click on Scan to the run's end, against quillon-cli (output to /dev/null); median s "
                    "(goal: ratio <= 1.20)\n");
        std::printf("  %-14s %9s %9s %7s  %s\n", "run", "cli", "window", "ratio", "runs (cli | window), found");
        for (const SpeedRow& row : report.speed) {
            QString runs;
            for (double t : row.cli)
                runs += QString::number(t, 'f', 2) + QLatin1Char(' ');
            runs += QStringLiteral("| ");
            for (double t : row.window)
                runs += QString::number(t, 'f', 2) + QLatin1Char(' ');
            runs += QStringLiteral(", %1 (cli %2)%3")
                        .arg(row.windowFound)
                        .arg(row.cliFound)
                        .arg(row.countsAgree ? QString() : QStringLiteral(" COUNTS DIFFER"));
            std::printf("  %-14s %9s %9s %7s  %s\n", qPrintable(row.name), qPrintable(cell(medianOf(row.cli), 3)),
                        qPrintable(cell(medianOf(row.window), 3)),
                        qPrintable(cell(medianOf(row.window) / medianOf(row.cli), 2)), qPrintable(runs));
        }
    }

    if (!report.gaps.empty()) {
        std::printf("\nEvent gaps: a 5 ms timer on the UI thread during the runs (timed, and with a Stop click); a gap "
                    "of G ms means an event "
                    "waited about G - 5 ms,\nso a gap over 55 ms means an event waited more than 50 ms (goal: max "
                    "<= 55)\n");
        std::printf("  %-26s %8s %8s %8s %10s\n", "run", "firings", "p99 ms", "max ms", "gaps>55ms");
        for (const GapRow& row : report.gaps) {
            const auto over = std::count_if(row.gaps.begin(), row.gaps.end(), [](double g) { return g > 55; });
            std::printf("  %-26s %8zu %8s %8s %10lld\n", qPrintable(row.name), row.gaps.size(),
                        qPrintable(cell(percentile(row.gaps, 99))), qPrintable(cell(max(row.gaps))),
                        static_cast<long long>(over));
        }
    }

    const auto printActs = [](const std::vector<ActRow>& rows, const char* title, const char* a, const char* b,
                              const char* c) {
        if (rows.empty())
            return;
        std::printf("\n%s\n", title);
        std::printf("  %-14s %7s %16s %16s %16s  %s\n", "run", "at ms", a, b, c, "(median / max ms)");
        for (const ActRow& row : rows) {
            const auto pair = [](const std::vector<double>& v) {
                return QStringLiteral("%1 / %2").arg(cell(medianOf(v)), cell(max(v)));
            };
            std::printf("  %-14s %7d %16s %16s %16s", qPrintable(row.name), row.atMs, qPrintable(pair(row.a)),
                        qPrintable(pair(row.b)), qPrintable(pair(row.c)));
            if (row.missed)
                std::printf("  %d ended before the act (tried again)", row.missed);
            for (const QString& note : row.notes)
                std::printf("  %s", qPrintable(note));
            std::printf("\n");
        }
    };
    printActs(report.stops,
              "Stop: a click on Stop posted to the window (queued as a person's) during a run; ms from the posting "
              "(goal: end <= 50)",
              "to the press", "to the end", "to Scan enabled");
    printActs(report.closes,
              "Close: a close event posted to the window during a run, each in a fresh process; ms from the posting "
              "(goal: <= 50)",
              "to hidden", "to loop end", "to deleted");
    std::printf("\nThe end of a run: the finish message box shown or Scan enabled again, whichever comes first "
                "(the box is answered\nabout 2 ms after it shows, so \"to Scan enabled\" may hold that when the box "
                "comes first).\n");
}

// ---- Parts ----

void speedAndGaps(Kind kind, const QString& label, const QString& input, const QString& cli,
                  const QStringList& cliArguments, const QString& cliInput, const Options& options, Report& report,
                  std::vector<double>& windowTimes)
{
    std::fprintf(stderr, "%s: window and quillon-cli, %d rep(s)...\n", qPrintable(label), options.reps);
    SpeedRow speed;
    speed.name = label;
    GapProbe probe;
    // The first command-line run warms the page cache and gives the count.
    QStringList summary = cliArguments;
    summary << QStringLiteral("--summary");
    speed.cliFound = foundCount(runCli(cli, summary, cliInput).summary);
    BenchWindow window(kind, input);
    if (kind == Kind::Text)
        report.notes.push_back(QStringLiteral("%1: pasted with Ctrl+V in %2 ms (one event, not counted in the gaps)")
                                   .arg(label, cell(window.pasteMs(), 0)));
    for (int i = 0; i < options.reps; ++i) {
        const auto inWindow = [&]() {
            const WindowRun run = runOnce(window, &probe);
            speed.window.push_back(run.endMs / 1000);
            speed.windowFound = run.found;
            speed.countsAgree = speed.countsAgree && run.found == speed.cliFound;
        };
        // Who goes first takes turns.
        if (i % 2 == 0) {
            speed.cli.push_back(runCli(cli, cliArguments, cliInput).seconds);
            inWindow();
        } else {
            inWindow();
            speed.cli.push_back(runCli(cli, cliArguments, cliInput).seconds);
        }
    }
    const QStringList others = window.watch().others();
    if (!others.isEmpty())
        report.notes.push_back(
            QStringLiteral("%1: other message boxes: %2").arg(label, others.join(QStringLiteral(" | "))));
    windowTimes = speed.window;
    report.speed.push_back(speed);
    report.gaps.push_back({label, probe.gaps()});
}

// The moment of a Stop click or a close: a quarter of the median run (runs
// vary much on a shared machine).
int actAt(const std::vector<double>& windowSeconds)
{
    const double median = medianOf(windowSeconds);
    return std::isnan(median) ? 500 : std::max(20, static_cast<int>(median * 1000 * 0.25));
}

void stops(Kind kind, const QString& label, const QString& input, int atMs, const Options& options, Report& report)
{
    std::fprintf(stderr, "%s: %d Stop click(s) at %d ms...\n", qPrintable(label), options.acts, atMs);
    ActRow row;
    row.name = label;
    row.atMs = atMs;
    BenchWindow window(kind, input);
    GapProbe probe;
    // A run that ended before its Stop click is tried again, up to twice as many runs in all.
    for (int i = 0; i < 2 * options.acts && static_cast<int>(row.b.size()) < options.acts; ++i) {
        const WindowRun run = runOnce(window, &probe, atMs);
        if (qEnvironmentVariableIsSet("QUILLON_WINDOW_BENCH_TRACE"))
            std::fprintf(stderr, "  run %d: end %.1f ms, found %lld, Stop posted %d\n", i + 1, run.endMs,
                         static_cast<long long>(run.found), run.stopPosted ? 1 : 0);
        if (!run.stopPosted || !run.stopEndMs) {
            ++row.missed;
            continue;
        }
        if (run.stopQueuedMs)
            row.a.push_back(*run.stopQueuedMs);
        row.b.push_back(*run.stopEndMs);
        if (run.stopIdleMs)
            row.c.push_back(*run.stopIdleMs);
    }
    report.stops.push_back(row);
    report.gaps.push_back({label + QStringLiteral(", Stop runs"), probe.gaps()});
}

// One close trial in this process, for the parent: prints one line
// "close-trial HIDDEN LOOP DELETED ENDED_BEFORE FINISH" (ms from the posting;
// -1 when it did not happen), or "close-trial timeout".
int closeTrial(const Options& options)
{
    const Kind kind = options.closeTrial == QStringLiteral("file")     ? Kind::File
                      : options.closeTrial == QStringLiteral("folder") ? Kind::Folder
                                                                       : Kind::Text;
    QString input = options.input;
    if (kind == Kind::Text) {
        QFile file(options.input);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(options.input));
        input = QString::fromUtf8(file.readAll());
    }
    auto window = std::make_unique<BenchWindow>(kind, input);
    std::optional<Clock::time_point> hiddenAt;
    bool forced = false;
    // Hidden, the window has 10 s to end the event loop before it counts as never ending it.
    struct HideSpy : QObject
    {
        std::optional<Clock::time_point>* at;
        bool* forced;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide && !*at) {
                *at = Clock::now();
                QTimer::singleShot(10000, qApp, [forced = forced]() {
                    *forced = true;
                    QCoreApplication::exit(0);
                });
            }
            return false;
        }
    } spy;
    spy.at = &hiddenAt;
    spy.forced = &forced;
    window->window().installEventFilter(&spy);

    QueuedInput input2;
    RunWatch& watch = window->watch();
    watch.arm();
    QTimer::singleShot(0, qApp, [&]() {
        input2.postAfter(std::chrono::milliseconds(options.atMs), QueuedInput::closeOf(&window->window()));
        // Returns at the run's end or at once, as the window's runs go.
        QTest::mouseClick(window->scan(), Qt::LeftButton);
    });
    QTimer::singleShot(120000, qApp, []() {
        std::printf("close-trial timeout\n");
        std::fflush(stdout);
        std::_Exit(3);
    });
    QApplication::exec();
    const Clock::time_point loopEnd = Clock::now();
    input2.join();
    if (!input2.posted()) {
        std::printf("close-trial unposted\n");
        return 0;
    }
    const Clock::time_point posted = input2.postedAt();
    const bool endedBefore = watch.endAt() && *watch.endAt() < posted;
    window->window().removeEventFilter(&spy);
    const double deleteMs = window->discard();
    const double loopMs = forced ? -1.0 : ms(loopEnd - posted);
    std::printf("close-trial %.2f %.2f %.2f %d %d\n", hiddenAt ? ms(*hiddenAt - posted) : -1.0, loopMs,
                forced ? -1.0 : loopMs + deleteMs, endedBefore ? 1 : 0, watch.boxAt() ? 1 : 0);
    std::fflush(stdout);
    window.reset();
    return 0;
}

void closes(Kind kind, const QString& label, const QString& input, int atMs, const Options& options, Report& report)
{
    std::fprintf(stderr, "%s: %d close(s) at %d ms, each in a fresh process...\n", qPrintable(label), options.acts,
                 atMs);
    ActRow row;
    row.name = label;
    row.atMs = atMs;
    int finish = 0;
    int neverEnded = 0;
    int tried = 0;
    for (int i = 0; i < 2 * options.acts && tried - row.missed < options.acts; ++i) {
        ++tried;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--close-trial"), QLatin1String(kindName(kind)), QStringLiteral("--input"), input,
                     QStringLiteral("--at"), QString::number(atMs)});
        if (!child.waitForFinished(10 * 60 * 1000)) {
            child.kill();
            child.waitForFinished();
        }
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("close-trial (\\S+) (\\S+) (\\S+) (\\d) (\\d)")).match(out);
        if (!match.hasMatch()) {
            row.notes.push_back(QStringLiteral("trial %1: %2")
                                    .arg(i + 1)
                                    .arg(out.trimmed().isEmpty() ? QStringLiteral("no answer") : out.trimmed()));
            continue;
        }
        if (match.captured(4) == QStringLiteral("1")) {
            ++row.missed;
            continue;
        }
        const auto add = [](std::vector<double>& to, const QString& text) {
            if (text.toDouble() >= 0)
                to.push_back(text.toDouble());
        };
        add(row.a, match.captured(1));
        if (match.captured(2).toDouble() < 0)
            ++neverEnded;
        add(row.b, match.captured(2));
        add(row.c, match.captured(3));
        finish += match.captured(5) == QStringLiteral("1");
    }
    row.notes.push_back(QStringLiteral("finish message in %1 of %2").arg(finish).arg(tried - row.missed));
    if (neverEnded)
        row.notes.push_back(QStringLiteral("event loop still running 10 s after the hide in %1").arg(neverEnded));
    report.closes.push_back(row);
}

QString defaultCli()
{
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& path :
         QStringList{dir + QStringLiteral("/../quillon-cli"), dir + QStringLiteral("/quillon-cli")}) {
        if (QFileInfo(path).isExecutable())
            return QDir::cleanPath(path);
    }
    fail(QStringLiteral("no quillon-cli beside the bench or in its parent folder; give --cli PATH"));
}

QtMessageHandler g_defaultMessages = nullptr;

// The offscreen platform's remarks on every window shown, and the one on the
// runtime folder, say nothing about the program: they are left out.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support"))
        || message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    g_defaultMessages(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_defaultMessages = qInstallMessageHandler(quietMessages);
    QuillonApplication app(argc, argv);
    const Options options = parse(QCoreApplication::arguments());
    if (!options.closeTrial.isEmpty())
        return closeTrial(options);

    const QString loadBefore = loadAverage();
    const Clock::time_point benchStart = Clock::now();
    const QString cli = options.cli.isEmpty() ? defaultCli() : options.cli;
    QTemporaryDir temporary;
    const QString inputs = options.inputs.isEmpty() ? temporary.path() : options.inputs;
    if (!QDir().mkpath(inputs))
        fail(QStringLiteral("cannot make %1").arg(inputs));

    const bool acts = (wanted(options, "stop") || wanted(options, "close")) && options.acts > 0;
    const QString logPath =
        wanted(options, "file") || acts
            ? logFile(inputs, QStringLiteral("window-bench-g1-%1mb-%2.log").arg(options.sizeMb).arg(options.distinct),
                      options.sizeMb, options.distinct)
            : QString();
    const QString treePath = wanted(options, "folder") || acts
                                 ? logTree(inputs,
                                           QStringLiteral("window-bench-g1-tree-%1-%2mb-%3")
                                               .arg(options.files)
                                               .arg(options.treeMb)
                                               .arg(options.distinct),
                                           options.files, options.treeMb, options.distinct)
                                 : QString();
    const QString textPath =
        wanted(options, "text") || acts
            ? logFile(inputs,
                      QStringLiteral("window-bench-g1-text-%1mb-%2.txt").arg(options.textMb).arg(options.distinct),
                      options.textMb, options.distinct)
            : QString();
    QString text;
    if (!textPath.isEmpty()) {
        QFile in(textPath);
        if (!in.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(textPath));
        text = QString::fromUtf8(in.readAll());
    }

    Report report;
    report.notes.push_back(QStringLiteral("inputs: %1 (%2 MB); %3 (%4 files, %5 MB); %6 (%7 MB); %8 addresses in turn")
                               .arg(logPath)
                               .arg(options.sizeMb)
                               .arg(treePath)
                               .arg(options.files)
                               .arg(options.treeMb)
                               .arg(textPath)
                               .arg(options.textMb)
                               .arg(options.distinct));
    report.notes.push_back(QStringLiteral("cli: %1").arg(cli));
    std::vector<double> fileTimes, folderTimes, textTimes;
    if (wanted(options, "file"))
        speedAndGaps(Kind::File, QStringLiteral("Scan File"), logPath, cli, {QStringLiteral("file"), logPath}, {},
                     options, report, fileTimes);
    if (wanted(options, "folder"))
        speedAndGaps(Kind::Folder, QStringLiteral("Scan Folders"), treePath, cli, {QStringLiteral("folder"), treePath},
                     {}, options, report, folderTimes);
    const QString textLabel = QStringLiteral("Scan Text %1 MB").arg(options.textMb);
    if (wanted(options, "text"))
        speedAndGaps(Kind::Text, textLabel, text, cli, {QStringLiteral("text")}, textPath, options, report, textTimes);

    // Untimed tabs get the moment of their acts from one run of their own.
    const auto oneRun = [&](Kind kind, const QString& input, std::vector<double>& times) {
        if (!acts || !times.empty())
            return;
        BenchWindow window(kind, input);
        times.push_back(runOnce(window, nullptr).endMs / 1000);
    };
    oneRun(Kind::File, logPath, fileTimes);
    oneRun(Kind::Folder, treePath, folderTimes);
    oneRun(Kind::Text, text, textTimes);
    const int fileAt = actAt(fileTimes);
    const int folderAt = actAt(folderTimes);
    const int textAt = actAt(textTimes);
    if (wanted(options, "stop") && options.acts > 0) {
        stops(Kind::File, QStringLiteral("Scan File"), logPath, fileAt, options, report);
        stops(Kind::Folder, QStringLiteral("Scan Folders"), treePath, folderAt, options, report);
        stops(Kind::Text, textLabel, text, textAt, options, report);
    }
    if (wanted(options, "close") && options.acts > 0) {
        closes(Kind::File, QStringLiteral("Scan File"), logPath, fileAt, options, report);
        closes(Kind::Folder, QStringLiteral("Scan Folders"), treePath, folderAt, options, report);
        closes(Kind::Text, textLabel, textPath, textAt, options, report);
    }
    printReport(report, options, loadBefore, ms(Clock::now() - benchStart) / 1000);
    return 0;
}
