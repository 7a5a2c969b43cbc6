// The main window as the run logic sees it: operations on controls by name.

#include "app/MainWindow.h"

#include "app/MessageBoxes.h"
#include "app/widgets/ResultBox.h"
#include "app/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include <stdexcept>

namespace {

// A multi-line text box's text as typed, with LF between its lines. The
// box's plain-text reading would turn no-break spaces into blanks and line
// separators into line breaks; its raw text keeps them and marks only the
// ends of its lines, with paragraph separators.
QString TypedText(const QPlainTextEdit* box)
{
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// A multi-line text box's text has CR LF between its lines.
QString WithCrLf(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

} // namespace

QWidget* MainWindow::Widget(Control control) const
{
    QWidget* widget = m_controls.value(control);
    if (!widget)
        throw std::logic_error("no such control on the main window");
    return widget;
}

ResultBox* MainWindow::ResultBoxOf(Control resultBox) const
{
    auto* box = qobject_cast<ResultBox*>(Widget(resultBox));
    if (!box)
        throw std::logic_error("the control is no result box");
    return box;
}

QString MainWindow::Text(Control control) const
{
    QWidget* widget = Widget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget))
        return WithCrLf(TypedText(box));
    if (auto* results = qobject_cast<ResultBox*>(widget))
        return results->Text();
    if (auto* spin = qobject_cast<SpinEdit*>(widget))
        return spin->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return QString();
}

void MainWindow::SetText(Control control, const QString& text)
{
    QWidget* widget = Widget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(widget))
        box->setPlainText(text);
    else
        throw std::logic_error("the control has no settable text");
}

void MainWindow::AppendLine(Control control, const QString& text)
{
    auto* box = qobject_cast<QPlainTextEdit*>(Widget(control));
    if (!box)
        throw std::logic_error("the control is no text box");
    // As a text box's line list appends: after a final line break the text
    // goes on a new line; otherwise a line break comes first. Either way the
    // box ends with a line break only in the first case.
    const QString current = TypedText(box);
    const QString addition = current.isEmpty() || current.endsWith(QLatin1Char('\n'))
                                 ? QString(text + QLatin1Char('\n'))
                                 : QString(QLatin1Char('\n') + text);
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(addition);
}

void MainWindow::SetCaption(Control button, const QString& caption)
{
    auto* widget = qobject_cast<QAbstractButton*>(Widget(button));
    if (!widget)
        throw std::logic_error("the control is no button");
    widget->setText(caption);
}

bool MainWindow::IsEnabled(Control control) const
{
    return Widget(control)->isEnabled();
}

void MainWindow::SetEnabled(Control control, bool enabled)
{
    Widget(control)->setEnabled(enabled);
}

bool MainWindow::IsChecked(Control checkBox) const
{
    auto* box = qobject_cast<QCheckBox*>(Widget(checkBox));
    if (!box)
        throw std::logic_error("the control is no check box");
    return box->isChecked();
}

int MainWindow::Value(Control spinEdit) const
{
    auto* spin = qobject_cast<SpinEdit*>(Widget(spinEdit));
    if (!spin)
        throw std::logic_error("the control is no spin edit");
    return spin->Value();
}

void MainWindow::SetMoving(Control progressBar, bool moving)
{
    auto* bar = qobject_cast<QProgressBar*>(Widget(progressBar));
    if (!bar)
        throw std::logic_error("the control is no progress bar");
    // A range of 0 to 0 is the endless (marquee) animation; the normal style is an empty bar.
    if (moving) {
        bar->setRange(0, 0);
    } else {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
}

ResultList& MainWindow::Results(Control resultBox)
{
    return *ResultBoxOf(resultBox);
}

QString MainWindow::SelectedText(Control resultBox) const
{
    return ResultBoxOf(resultBox)->SelectedText();
}

void MainWindow::SelectAll(Control resultBox)
{
    ResultBoxOf(resultBox)->SelectAll();
}

void MainWindow::SelectNone(Control resultBox)
{
    ResultBoxOf(resultBox)->SelectNone();
}

void MainWindow::KeepSelectionVisible(Control resultBox)
{
    ResultBoxOf(resultBox)->SetHideSelection(false);
}

void MainWindow::CopySelection(Control resultBox)
{
    ResultBoxOf(resultBox)->Copy();
}

void MainWindow::SetClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString MainWindow::AskExportFileName()
{
    SaveDialog1->setWindowTitle(QStringLiteral("Export IPs to File"));
    SaveDialog1->setNameFilter(QStringLiteral("Text file (*.txt)"));
    SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return QString();
    const QString path = SaveDialog1->selectedFiles().first();
    SaveDialog1->selectFile(path); // offered again at the next export, from any tab
    return path;
}

void MainWindow::ShowWarning(const QString& text)
{
    ShowMessageBox(MessageIcon::Warning, text);
}

void MainWindow::ShowInfo(const QString& text)
{
    ShowMessageBox(MessageIcon::Information, text);
}
