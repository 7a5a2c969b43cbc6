// Scans one large file through the main window (headless) and through
// quillon-cli, and reports both times and their ratio; then measures how soon
// Stop and a close take effect during such a run, and the longest pause in
// the window's event handling while it runs.
//
//   quillon-window-bench [--file PATH] [--size-mb 200] [--matches 1000000] [--runs 3]
//   quillon-window-bench --write PATH [--size-mb 200] [--matches 1000000]
//   quillon-window-bench --folder DIR [--runs 3]
//
// Without --file it writes the test file into a temporary folder first
// (about 200 MB with 1,000,000 distinct addresses) and deletes it at the end;
// --write only writes that file, for runs of other tools on the same input.
//
// --folder times the window's Scan Folders run (Edit2, Button4) on DIR with
// the default options against `quillon-cli folder DIR`, taking turns, checks
// that Memo2 ends with the command line's lines in its order, and measures
// how soon Stop (Button5) acts during the walk. Exits with 1 when the lines
// differ or the window takes more than twice the command line's time.

#include "AppDir.h"
#include "MessageBoxes.h"
#include "PageControl.h"
#include "QuillonApplication.h"
#include "ResultBox.h"
#include "RunFlags.h"
#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Options
{
    QString file;
    QString write;
    QString folder;
    qint64 sizeMb = 200;
    int matches = 1000000;
    int runs = 3;
};

Options Parse(const QStringList& args)
{
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--file"))
            options.file = args[i + 1];
        else if (args[i] == QStringLiteral("--write"))
            options.write = args[i + 1];
        else if (args[i] == QStringLiteral("--folder"))
            options.folder = args[i + 1];
        else if (args[i] == QStringLiteral("--size-mb"))
            options.sizeMb = args[i + 1].toLongLong();
        else if (args[i] == QStringLiteral("--matches"))
            options.matches = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--runs"))
            options.runs = args[i + 1].toInt();
    }
    return options;
}

// Log-like lines, each with one new address, padded so the file reaches the size.
bool WriteCorpus(const QString& path, qint64 bytes, int matches)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 lineLength = std::max<qint64>(64, bytes / std::max(1, matches));
    QByteArray filler;
    const char* words[] = {"GET", "/index.html", "status", "200", "agent", "Mozilla/5.0", "ref", "-", "bytes",
                           "5120", "v1.2", "user", "session", "ok"};
    for (int i = 0; filler.size() < lineLength * 2; ++i)
        filler += QByteArray(words[i % 14]) + ' ';
    QByteArray chunk;
    for (int i = 0; i < matches; ++i) {
        QByteArray line = "2024-05-0" + QByteArray::number(1 + i % 9) + " 12:" + QByteArray::number(10 + i % 50) +
                          " from " + QByteArray::number(1 + (i >> 16) % 223) + '.' +
                          QByteArray::number((i >> 8) & 255) + '.' + QByteArray::number(i & 255) + '.' +
                          QByteArray::number(1 + i % 254) + ' ';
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
double PeakMemoryMb()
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One run of quillon-cli with its output going to output (the null device
// when empty).
double CliSeconds(const QString& cli, const QStringList& arguments, const QString& output = QString())
{
    QProcess process;
    process.setStandardOutputFile(output.isEmpty() ? QProcess::nullDevice() : output);
    QElapsedTimer timer;
    timer.start();
    process.start(cli, arguments);
    process.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

double CliSeconds(const QString& cli, const QString& path)
{
    return CliSeconds(cli, {QStringLiteral("file"), path});
}

struct WindowRun
{
    double seconds = 0;
    qsizetype found = 0;
    double longestPauseMs = 0;
};

// A scan tab as the benchmark drives it: where the path goes, the Scan and
// Stop buttons and the result box.
struct Tab
{
    QLineEdit* path;
    QPushButton* scan;
    QPushButton* stop;
    ResultBox* box;
};

Tab ScanFileTab(TForm1& form)
{
    return {form.Edit1, form.Button2, form.Button26, form.Memo1};
}

Tab ScanFoldersTab(TForm1& form)
{
    return {form.Edit2, form.Button4, form.Button5, form.Memo2};
}

// One run through the window, with a 10 ms ticker that shows how often the
// window handled its events meanwhile.
WindowRun ScanThroughWindow(const Tab& tab, const QString& path)
{
    WindowRun run;
    QElapsedTimer clock;
    qint64 lastTick = -1;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&]() {
        const qint64 now = clock.nsecsElapsed();
        if (lastTick >= 0)
            run.longestPauseMs = std::max(run.longestPauseMs, (now - lastTick) / 1e6);
        lastTick = now;
    });
    tab.path->setText(path);
    clock.start();
    ticker.start();
    tab.scan->click();
    run.seconds = clock.nsecsElapsed() / 1e9;
    ticker.stop();
    run.found = tab.box->Count();
    return run;
}

WindowRun ScanThroughWindow(TForm1& form, const QString& path)
{
    return ScanThroughWindow(ScanFileTab(form), path);
}

// Starts a run, acts after delayMs, and answers how long the run took to end after that.
double ReactionMs(const Tab& tab, const QString& path, int delayMs, const std::function<void()>& act)
{
    QElapsedTimer clock;
    qint64 actedAt = -1;
    QTimer::singleShot(delayMs, tab.scan, [&]() {
        actedAt = clock.nsecsElapsed();
        act();
    });
    tab.path->setText(path);
    clock.start();
    tab.scan->click();
    const qint64 endedAt = clock.nsecsElapsed();
    return actedAt < 0 ? -1 : (endedAt - actedAt) / 1e6;
}

double ReactionMs(TForm1& form, const QString& path, int delayMs, const std::function<void()>& act)
{
    return ReactionMs(ScanFileTab(form), path, delayMs, act);
}

QStringList LinesOf(const ResultBox* box)
{
    QStringList lines;
    lines.reserve(box->Count());
    for (qsizetype i = 0; i < box->Count(); ++i)
        lines.append(box->Line(i));
    return lines;
}

QStringList LinesOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void PrintTimes(const char* label, const std::vector<double>& times)
{
    std::printf("%s median %.3f s  (runs:", label, Median(times));
    for (double t : times)
        std::printf(" %.3f", t);
    std::printf(")\n");
}

// The Scan Folders run of the window against quillon-cli folder on one tree.
int FolderBench(TForm1& form, const QString& cli, const QString& folder, int runs, const QTemporaryDir& work)
{
    const Tab tab = ScanFoldersTab(form);
    form.PageControl1->setCurrentIndex(1);
    const QStringList cliArguments{QStringLiteral("folder"), folder};

    // A first run of each warms the page cache; the command line's output is kept.
    const QString cliOutput = work.filePath(QStringLiteral("cli-folder.txt"));
    CliSeconds(cli, cliArguments, cliOutput);
    ScanThroughWindow(tab, folder);
    const QStringList cliLines = LinesOfFile(cliOutput);
    const QStringList windowLines = LinesOf(tab.box);
    qsizetype firstDifference = -1;
    for (qsizetype i = 0; i < std::max(cliLines.size(), windowLines.size()); ++i) {
        if (cliLines.value(i) != windowLines.value(i)) {
            firstDifference = i;
            break;
        }
    }

    // Timed rounds; who goes first alternates.
    std::vector<double> cliTimes;
    std::vector<double> windowTimes;
    double longestPauseMs = 0;
    for (int i = 0; i < runs; ++i) {
        const auto window = [&]() {
            const WindowRun run = ScanThroughWindow(tab, folder);
            windowTimes.push_back(run.seconds);
            longestPauseMs = std::max(longestPauseMs, run.longestPauseMs);
        };
        if (i % 2 == 0) {
            cliTimes.push_back(CliSeconds(cli, cliArguments));
            window();
        } else {
            window();
            cliTimes.push_back(CliSeconds(cli, cliArguments));
        }
    }
    const double ratio = Median(windowTimes) / Median(cliTimes);

    // Stop during the walk, clicked after 50, 100 and 150 ms.
    std::vector<double> stops;
    std::vector<qsizetype> stoppedWith;
    for (int i = 0; i < 3; ++i) {
        stops.push_back(ReactionMs(tab, folder, 50 + 50 * i, [&tab]() { tab.stop->click(); }));
        stoppedWith.push_back(tab.box->Count());
    }

    std::printf("folder: %s, %lld distinct addresses\n", qPrintable(folder), static_cast<long long>(cliLines.size()));
    if (firstDifference < 0)
        std::printf("Memo2 equals quillon-cli's output, line for line: yes\n");
    else
        std::printf("Memo2 equals quillon-cli's output, line for line: NO (first difference at line %lld: "
                    "window \"%s\", cli \"%s\"; %lld against %lld lines)\n",
                    static_cast<long long>(firstDifference + 1), qPrintable(windowLines.value(firstDifference)),
                    qPrintable(cliLines.value(firstDifference)), static_cast<long long>(windowLines.size()),
                    static_cast<long long>(cliLines.size()));
    PrintTimes("quillon-cli folder       ", cliTimes);
    PrintTimes("window Scan Folders      ", windowTimes);
    std::printf("ratio window/cli          %.2f (goal: at most 2)\n", ratio);
    std::printf("longest pause in event handling during the runs: %.1f ms\n", longestPauseMs);
    std::printf("Stop took effect after: %.1f / %.1f / %.1f ms (Memo2 then held %lld / %lld / %lld lines)\n",
                stops[0], stops[1], stops[2], static_cast<long long>(stoppedWith[0]),
                static_cast<long long>(stoppedWith[1]), static_cast<long long>(stoppedWith[2]));
    std::printf("window process peak memory: %.0f MB\n", PeakMemoryMb());
    return firstDifference < 0 && ratio <= 2.0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QuillonApplication app(argc, argv);
    const Options options = Parse(app.arguments());
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/quillon-cli");

    if (!options.write.isEmpty())
        return WriteCorpus(options.write, options.sizeMb << 20, options.matches) ? 0 : 1;

    QTemporaryDir work;
    SetAppDirOverride(work.path()); // the window's settings go here, not beside the program
    if (!options.folder.isEmpty()) {
        TForm1 form({});
        form.CheckBox5->setChecked(false); // no finish message to answer
        SetMessagePresenter([](MessageIcon, const QString&) {});
        form.show();
        QCoreApplication::processEvents();
        const int status = FolderBench(form, cli, options.folder, std::max(1, options.runs), work);
        SetMessagePresenter(nullptr);
        return status;
    }
    QString path = options.file;
    if (path.isEmpty()) {
        path = work.filePath(QStringLiteral("corpus.log"));
        std::fprintf(stderr, "writing %lld MB with %d addresses...\n", options.sizeMb, options.matches);
        if (!WriteCorpus(path, options.sizeMb << 20, options.matches)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const double megabytes = QFile(path).size() / double(1 << 20);

    TForm1 form({});
    form.CheckBox5->setChecked(false); // no finish message to answer
    SetMessagePresenter([](MessageIcon, const QString&) {});
    form.show();
    QCoreApplication::processEvents();

    std::vector<double> cliTimes;
    std::vector<double> windowTimes;
    WindowRun last;
    double longestPauseMs = 0;
    for (int i = 0; i < options.runs; ++i) {
        cliTimes.push_back(CliSeconds(cli, path));
        last = ScanThroughWindow(form, path);
        windowTimes.push_back(last.seconds);
        longestPauseMs = std::max(longestPauseMs, last.longestPauseMs);
    }
    const double cliMedian = Median(cliTimes);
    const double windowMedian = Median(windowTimes);

    // What the result actions will do with a full box, each timed once.
    ScanThroughWindow(form, path);
    ResultBox* box = form.Memo1;
    const auto timed = [](const std::function<void()>& step) {
        QElapsedTimer timer;
        timer.start();
        step();
        return timer.nsecsElapsed() / 1e6;
    };
    bool whole = false;
    const double selectAllMs = timed([&]() {
        whole = box->SelectedText() == box->Text();
        box->SetHideSelection(false);
        box->SelectAll();
        whole = box->SelectedText() == box->Text();
        box->viewport()->repaint();
    });
    const double clipboardMs = timed([&]() { QApplication::clipboard()->setText(box->Text()); });
    const double exportMs = timed([&]() {
        QFile out(work.filePath(QStringLiteral("export.txt")));
        if (out.open(QIODevice::WriteOnly))
            out.write(box->Text().toUtf8());
    });
    const double clearMs = timed([&]() {
        box->Clear();
        box->viewport()->repaint();
    });

    std::vector<double> stops;
    for (int i = 0; i < 3; ++i)
        stops.push_back(ReactionMs(form, path, 50 + 50 * i, [&form]() { form.Button26->click(); }));
    const qsizetype afterStop = form.Memo1->Count();
    const double closeMs = ReactionMs(form, path, 120, [&form]() { form.close(); });

    std::printf("file: %.1f MB, %lld distinct addresses found by the window\n", megabytes,
                static_cast<long long>(last.found));
    std::printf("quillon-cli file   median %.3f s  (runs:", cliMedian);
    for (double t : cliTimes)
        std::printf(" %.3f", t);
    std::printf(")\nwindow Scan File   median %.3f s  (runs:", windowMedian);
    for (double t : windowTimes)
        std::printf(" %.3f", t);
    std::printf(")\nratio window/cli   %.2f\n", windowMedian / cliMedian);
    std::printf("longest pause in event handling during the runs: %.1f ms\n", longestPauseMs);
    std::printf("window process peak memory: %.0f MB\n", PeakMemoryMb());
    std::printf("Stop took effect after: %.1f / %.1f / %.1f ms (box then held %lld lines)\n", stops[0], stops[1],
                stops[2], static_cast<long long>(afterStop));
    std::printf("close took effect after: %.1f ms\n", closeMs);
    std::printf("with 1,000,000 lines: select all + compare + repaint %.1f ms%s, clipboard %.1f ms, "
                "text written to a file %.1f ms, clear + repaint %.1f ms\n",
                selectAllMs, whole ? "" : " (NOT whole)", clipboardMs, exportMs, clearMs);
    SetMessagePresenter(nullptr);
    return 0;
}
