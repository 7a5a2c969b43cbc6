#include "app/widgets/TextBoxText.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The text as typed, with LF between its lines. The box's plain-text reading
// would turn no-break spaces into blanks and line separators into line
// breaks; its raw text keeps them and marks only the ends of its lines, with
// paragraph separators.
QString typedText(const QPlainTextEdit& box)
{
    QString text = box.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

QString textBoxLines(const QPlainTextEdit& box)
{
    return typedText(box);
}

QString textBoxText(const QPlainTextEdit& box)
{
    QString text = typedText(box);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void appendTextBoxLine(QPlainTextEdit& box, const QString& text)
{
    const QString current = typedText(box);
    const QString addition = current.isEmpty() || current.endsWith(QLatin1Char('\n'))
                                 ? QString(text + QLatin1Char('\n'))
                                 : QString(QLatin1Char('\n') + text);
    QTextCursor cursor(box.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(addition);
}
