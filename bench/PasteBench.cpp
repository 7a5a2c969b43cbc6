// Pastes a large text into the Scan Text box of the main window (headless),
// the way a person does: the text on the clipboard, Ctrl+V into the focused
// box through the event loop. Reports how long the window did not answer
// (the longest single event delivery) and how long until the box was painted
// with the text, then how long a click on Scan over that text takes. For
// comparison it first times the same insertion into a text document that no
// view shows.
//
//   quillon-paste-bench [--size-mb 8.4] [--shape log|line|wide] [--runs 3]
//
// Shapes: log, lines of about 80 characters; line, the whole text on one
// line; wide, lines of 100,000 characters.

#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "app/QuillonApplication.h"
#include "app/widgets/FixedHeightTabWidget.h"
#include "app/widgets/ResultBox.h"
#include "bench/WindowControls.h"
#include "core/util/AppDir.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString makeText(qint64 bytes, const QString& shape)
{
    QString text;
    text.reserve(bytes + 200);
    int n = 0;
    while (text.size() < bytes) {
        ++n;
        const QString address = QStringLiteral("10.%1.%2.%3").arg((n >> 16) & 255).arg((n >> 8) & 255).arg(n & 255);
        const QString piece =
            QStringLiteral("%1 - - [15/Dec/2026:10:00:00 +0000] \"GET /index.html HTTP/1.1\" 200 5120").arg(address);
        text += piece;
        if (shape == QStringLiteral("log"))
            text += QLatin1Char('\n');
        else if (shape == QStringLiteral("wide") && n % 1300 == 0)
            text += QLatin1Char('\n');
        else
            text += QLatin1Char(' ');
    }
    return text;
}

// Runs the event loop until nothing is left to do; the longest single
// delivery and the time the whole took.
struct Busy
{
    double totalMs = 0;
    double longestMs = 0;
};

Busy runUntilIdle(const std::function<void()>& start)
{
    QElapsedTimer total;
    total.start();
    Busy busy;
    QElapsedTimer step;
    step.start();
    start();
    busy.longestMs = step.nsecsElapsed() / 1e6;
    // Idle means: several rounds in a row found nothing to do.
    int quiet = 0;
    while (quiet < 20) {
        step.restart();
        const bool did = QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents);
        const double ms = step.nsecsElapsed() / 1e6;
        busy.longestMs = std::max(busy.longestMs, ms);
        quiet = did && ms > 0.5 ? 0 : quiet + 1;
    }
    busy.totalMs = total.nsecsElapsed() / 1e6;
    return busy;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QuillonApplication app(argc, argv);
    double sizeMb = 8.4;
    QString shape = QStringLiteral("log");
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--size-mb"))
            sizeMb = args[i + 1].toDouble();
        else if (args[i] == QStringLiteral("--shape"))
            shape = args[i + 1];
        else if (args[i] == QStringLiteral("--runs"))
            runs = args[i + 1].toInt();
    }

    QTemporaryDir work;
    setAppDirOverride(work.path());
    MainWindow form({});
    tabControl<QCheckBox>(form, "settingsTab", "finishMessageCheckBox")
        ->setChecked(false); // no finish message to answer
    setMessagePresenter([](MessageIcon, const QString&) {});
    form.show();
    showTab(form, "scanTextTab");
    runUntilIdle([] {});
    auto* textBox = tabControl<QPlainTextEdit>(form, "scanTextTab", "textBox");
    auto* resultBox = tabControl<ResultBox>(form, "scanTextTab", "resultBox");
    auto* scanButton = tabControl<QPushButton>(form, "scanTextTab", "scanButton");

    const QString text = makeText(qint64(sizeMb * 1e6), shape);
    std::printf("text: %.1f MB, shape %s\n", text.size() / 1e6, qPrintable(shape));
    {
        // What a paste asks of Qt's text document alone, with no view to lay it out.
        QElapsedTimer timer;
        timer.start();
        QTextDocument document;
        QTextCursor(&document).insertFragment(QTextDocumentFragment::fromPlainText(text));
        std::printf("the same insertion into a text document without a view: %.0f ms\n", timer.nsecsElapsed() / 1e6);
    }
    for (int run = 0; run < runs; ++run) {
        textBox->clear();
        resultBox->model()->clear();
        runUntilIdle([] {});
        QGuiApplication::clipboard()->setText(text);
        textBox->setFocus();
        runUntilIdle([] {});

        const Busy paste = runUntilIdle([&] {
            QCoreApplication::postEvent(textBox, new QKeyEvent(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier));
            QCoreApplication::postEvent(textBox, new QKeyEvent(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier));
        });
        if (textBox->document()->characterCount() < text.size())
            std::printf("the paste did not arrive\n");
        const Busy scan = runUntilIdle([&] {
            QCoreApplication::postEvent(scanButton, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5),
                                                                    scanButton->mapToGlobal(QPointF(5, 5)),
                                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(scanButton, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5),
                                                                    scanButton->mapToGlobal(QPointF(5, 5)),
                                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        });
        // The scan runs as a job; the time until the window is idle again is told.
        std::printf("paste: %.0f ms until idle, longest step %.0f ms | scan: %.0f ms, %lld addresses\n", paste.totalMs,
                    paste.longestMs, scan.totalMs, qlonglong(resultBox->count()));
    }
    setMessagePresenter(nullptr);
    return 0;
}
