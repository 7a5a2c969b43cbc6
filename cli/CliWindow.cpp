/*
 * Answers a run's questions about the window's controls from hash tables keyed by control, holding
 * defaults that the setters can replace, and sends messages to standard error.
 */
#include "cli/CliWindow.h"

#include <cstdio>

CliWindow::CliWindow()
{
    // The options as the window designs them.
    for (Control box : {Control::CheckBox1, Control::CheckBox3, Control::CheckBox4, Control::CheckBox6,
                        Control::CheckBox7, Control::CheckBox8})
        m_checked.insert(box, true);
    m_checked.insert(Control::CheckBox2, false);
    m_checked.insert(Control::CheckBox5, false); // the finish message only with --summary
    m_values.insert(Control::SpinEdit1, 50);
    m_texts.insert(Control::Edit3, QStringLiteral("*.*"));
}

QString CliWindow::Text(Control control) const
{
    return m_texts.value(control);
}

void CliWindow::AppendLine(Control control, const QString& text)
{
    QString& box = m_texts[control];
    // An empty box given "a" then "b" holds "a\r\nb\r\n"; one set to "x" becomes "x\r\na\r\nb",
    // without a final break.
    if (box.isEmpty() || box.endsWith(QLatin1Char('\n')))
        box += text + QStringLiteral("\r\n");
    else
        box += QStringLiteral("\r\n") + text;
}

bool CliWindow::IsEnabled(Control control) const
{
    // A control never set counts as enabled, whereas an unset check box reads as unchecked.
    return m_enabled.value(control, true);
}

void CliWindow::SetEnabled(Control control, bool enabled)
{
    m_enabled.insert(control, enabled);
}

bool CliWindow::IsChecked(Control checkBox) const
{
    return m_checked.value(checkBox, false);
}

int CliWindow::Value(Control spinEdit) const
{
    return m_values.value(spinEdit, 0);
}

void CliWindow::ShowWarning(const QString& text)
{
    // Stays set for the object's lifetime; ShowInfo leaves it alone.
    m_warningShown = true;
    // Flushed first so that earlier results precede the message where both streams share a
    // terminal.
    m_results.Flush();
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void CliWindow::ShowInfo(const QString& text)
{
    m_results.Flush();
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
