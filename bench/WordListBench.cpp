// The exclusion words in the headless main window: how long start-up takes
// with a word file of many words, how long one keystroke in the word box keeps
// the window busy (the box's change handler rewrites Exclude.db and rebuilds
// the list), and how soon Stop and a close end a Scan Text run whose words
// make every address slow to test.
//
//   quillon-word-bench --words FILE [--keys 5]
//   quillon-word-bench --stop FILE [--addresses 100] [--after-ms 300]
//
// --words: FILE becomes Exclude.db beside the program; prints the start-up
// time (window made, shown and its first events handled), the peak memory
// after start-up, how long a first Scan Text of one address takes and the
// longest pause in event handling meanwhile (a 10 ms timer), and the time of
// each keystroke typed into the word box:
// a character at the end of the text, its deletion, a character at the very
// start of the text (which puts the first word out of order) and its deletion.
// --stop: FILE goes into the word box; a Scan Text run over that many distinct
// addresses is stopped with the Stop button after the given time, then a
// second run is ended by closing the window; prints how long each took to end
// after the click or the close.

#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "app/QuillonApplication.h"
#include "app/widgets/FixedHeightTabWidget.h"
#include "app/widgets/ResultBox.h"
#include "bench/WindowControls.h"
#include "core/util/AppDir.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

QPlainTextEdit* wordsBox(MainWindow& form)
{
    return tabControl<QPlainTextEdit>(form, "filtersTab", "wordsBox");
}

QPlainTextEdit* textBox(MainWindow& form)
{
    return tabControl<QPlainTextEdit>(form, "scanTextTab", "textBox");
}

ResultBox* resultBoxOf(MainWindow& form)
{
    return tabControl<ResultBox>(form, "scanTextTab", "resultBox");
}

QPushButton* scanButton(MainWindow& form)
{
    return tabControl<QPushButton>(form, "scanTextTab", "scanButton");
}

QPushButton* stopButton(MainWindow& form)
{
    return tabControl<QPushButton>(form, "scanTextTab", "stopButton");
}

struct Options
{
    QString words;
    QString stop;
    int keys = 5;
    int addresses = 100;
    int afterMs = 300;
};

Options parse(const QStringList& args)
{
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--words"))
            options.words = args[i + 1];
        else if (args[i] == QStringLiteral("--stop"))
            options.stop = args[i + 1];
        else if (args[i] == QStringLiteral("--keys"))
            options.keys = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--addresses"))
            options.addresses = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--after-ms"))
            options.afterMs = args[i + 1].toInt();
    }
    return options;
}

// A value of /proc/self/status in MB (VmHWM: the peak, VmRSS: now).
double statusMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The process's CPU time in ms: on a shared machine the wall time of a step
// also holds the time other programs had the processor.
double cpuMs()
{
    timespec now;
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Took
{
    double wallMs = 0;
    double cpuMs = 0;
};

Took time(const std::function<void()>& step)
{
    QElapsedTimer timer;
    const double cpu = cpuMs();
    timer.start();
    step();
    return {double(timer.nsecsElapsed()) / 1e6, cpuMs() - cpu};
}

// "median W ms wall (C ms cpu), max M ms wall" of several timings.
QByteArray summary(const std::vector<Took>& times)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Took& t : times) {
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
    }
    return QStringLiteral("median %1 ms wall (%2 ms cpu), max %3 ms wall")
        .arg(medianOf(wall), 0, 'f', 0)
        .arg(medianOf(cpu), 0, 'f', 0)
        .arg(*std::max_element(wall.begin(), wall.end()), 0, 'f', 0)
        .toUtf8();
}

// One key typed into the word box, as the keyboard delivers it; the box's
// change handler runs before this returns.
void type(QPlainTextEdit* box, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &release);
}

std::unique_ptr<MainWindow> openWindow()
{
    auto form = std::make_unique<MainWindow>(QStringList{});
    tabControl<QCheckBox>(*form, "settingsTab", "finishMessageCheckBox")
        ->setChecked(false); // no finish message to answer
    form->show();
    QCoreApplication::processEvents();
    return form;
}

int wordsBench(const Options& options, const QTemporaryDir& work)
{
    QFile::remove(work.filePath(QStringLiteral("Exclude.db")));
    if (!QFile::copy(options.words, work.filePath(QStringLiteral("Exclude.db")))) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(options.words));
        return 1;
    }
    std::unique_ptr<MainWindow> form;
    const Took start = time([&]() { form = openWindow(); });
    const qsizetype lines = wordsBox(*form)->document()->blockCount();
    const double peakMb = statusMb("VmHWM:");
    const double rssMb = statusMb("VmRSS:");

    // The first scan tests one address against every word, compiling them.
    double longestPauseMs = 0;
    Took firstScan;
    {
        showTab(*form, "scanTextTab");
        textBox(*form)->setPlainText(QStringLiteral("10.0.0.1"));
        // The gaps between ticks, from the click to the end of the run.
        QElapsedTimer clock;
        qint64 lastTick = 0;
        const auto tick = [&]() {
            const qint64 now = clock.nsecsElapsed();
            longestPauseMs = std::max(longestPauseMs, double(now - lastTick) / 1e6);
            lastTick = now;
        };
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, tick);
        ticker.start();
        clock.start();
        firstScan = time([&]() { scanButton(*form)->click(); });
        tick();
        ticker.stop();
    }

    showTab(*form, "filtersTab");
    wordsBox(*form)->setFocus();
    QCoreApplication::processEvents();
    std::vector<Took> atEnd;
    std::vector<Took> atStart;
    for (int i = 0; i < std::max(1, options.keys); ++i) {
        wordsBox(*form)->moveCursor(QTextCursor::End);
        atEnd.push_back(time([&]() { type(wordsBox(*form), Qt::Key_X, QStringLiteral("x")); }));
        atEnd.push_back(time([&]() { type(wordsBox(*form), Qt::Key_Backspace, QString()); }));
        wordsBox(*form)->moveCursor(QTextCursor::Start);
        atStart.push_back(time([&]() { type(wordsBox(*form), Qt::Key_Z, QStringLiteral("z")); }));
        atStart.push_back(time([&]() { type(wordsBox(*form), Qt::Key_Delete, QString()); }));
    }
    std::printf("word file: %s, %lld lines in the word box after start-up\n", qPrintable(options.words),
                static_cast<long long>(lines));
    std::printf("start-up (window made, shown, first events handled): %.0f ms wall (%.0f ms cpu)\n", start.wallMs,
                start.cpuMs);
    std::printf("memory after start-up: peak %.0f MB, resident %.0f MB\n", peakMb, rssMb);
    std::printf("first scan of one address: %.0f ms wall (%.0f ms cpu), longest pause in event handling %.0f ms\n",
                firstScan.wallMs, firstScan.cpuMs, longestPauseMs);
    std::printf("one keystroke in the word box, at the end: %s\n", summary(atEnd).constData());
    std::printf("one keystroke in the word box, at the start: %s\n", summary(atStart).constData());
    std::printf("peak memory at the end: %.0f MB\n", statusMb("VmHWM:"));
    return 0;
}

// A Scan Text run over the addresses, ended by act after afterMs; how long
// the run went on after act, and how many addresses it had listed.
double reactionMs(MainWindow& form, int afterMs, const std::function<void()>& act)
{
    QElapsedTimer clock;
    qint64 actedAt = -1;
    QTimer::singleShot(afterMs, scanButton(form), [&]() {
        actedAt = clock.nsecsElapsed();
        act();
    });
    clock.start();
    scanButton(form)->click();
    const qint64 endedAt = clock.nsecsElapsed();
    return actedAt < 0 ? -1 : double(endedAt - actedAt) / 1e6;
}

int stopBench(const Options& options)
{
    QFile file(options.stop);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(options.stop));
        return 1;
    }
    const QString words = QString::fromUtf8(file.readAll());
    QString text;
    for (int i = 0; i < options.addresses; ++i)
        text += QStringLiteral("10.0.%1.%2 ").arg(i / 250).arg(1 + i % 250);

    std::unique_ptr<MainWindow> form = openWindow();
    wordsBox(*form)->setPlainText(words);
    showTab(*form, "scanTextTab");
    textBox(*form)->setPlainText(text);
    QCoreApplication::processEvents();
    const double stopMs = reactionMs(*form, options.afterMs, [&]() { stopButton(*form)->click(); });
    const qsizetype listed = resultBoxOf(*form)->count();
    const double closeMs = reactionMs(*form, options.afterMs, [&]() { form->close(); });
    std::printf("words: %s; Scan Text over %d addresses\n", qPrintable(options.stop), options.addresses);
    std::printf("Stop clicked after %d ms: the run ended %.1f ms after the click (%lld addresses listed)\n",
                options.afterMs, stopMs, static_cast<long long>(listed));
    std::printf("window closed after %d ms: the run ended %.1f ms after the close\n", options.afterMs, closeMs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QuillonApplication app(argc, argv);
    const Options options = parse(app.arguments());
    QTemporaryDir work;
    setAppDirOverride(work.path()); // the word file and the settings go here
    setMessagePresenter([](MessageIcon, const QString&) {});
    int status = 2;
    if (!options.words.isEmpty())
        status = wordsBench(options, work);
    else if (!options.stop.isEmpty())
        status = stopBench(options);
    else
        std::fprintf(stderr, "usage: quillon-word-bench --words FILE [--keys N] | --stop FILE [--addresses N] "
                             "[--after-ms MS]\n");
    setMessagePresenter(nullptr);
    return status;
}
