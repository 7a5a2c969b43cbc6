#pragma once
// Small readings of the main window that the window tests share.

#include "app/widgets/ResultBox.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStringList>
#include <QTextDocument>

// A result box's lines, first to last.
inline QStringList linesOf(const ResultBox* box)
{
    QStringList lines;
    for (qsizetype i = 0; i < box->count(); ++i)
        lines.append(box->line(i));
    return lines;
}

// A text box's text as typed: no-break spaces and line separators stay what
// they are (toPlainText() makes blanks and line breaks of them), lines end
// with '\n'.
inline QString typedText(const QPlainTextEdit* box)
{
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// An activity bar in its moving (marquee) style.
inline bool isMoving(const QProgressBar* bar)
{
    return bar->minimum() == 0 && bar->maximum() == 0;
}

// The finish message of a run that found count addresses.
inline QString finishedText(qsizetype count)
{
    return QStringLiteral("Scan finished. %1 IP(s) were found.").arg(count);
}

// Threads of this process that carry the main thread's name: the main thread
// and the plain threads it started (the toolkit names its own threads).
inline int threadsNamedLikeMain()
{
    QFile self(QStringLiteral("/proc/self/comm"));
    if (!self.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = self.readAll();
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll() == name)
            ++count;
    }
    return count;
}
