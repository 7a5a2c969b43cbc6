/*
 * Holds the window's state in tables keyed by control, so run logic can be driven without widgets.
 * The constructor fills in the start-up states that differ from the lookup defaults; later calls
 * overwrite them. A control's text comes from its result list once it has one, otherwise from the
 * text table, and selections are cut from that same text.
 */
#include "tests/support/FakeWindow.h"

#include "tests/support/ResultListHelpers.h"
#include "runs/ResultPanels.h"

FakeWindow::FakeWindow()
{
    // Disabled at start-up: the Stop buttons and every result panel's buttons.
    for (Control stop : {Control::Button26, Control::Button5, Control::Button27, Control::Button28})
        m_enabled.insert(stop, false);
    for (const ResultPanel& panel : AllResultPanels) {
        for (Control button : {panel.selectAll, panel.exportButton, panel.clipboard, panel.clear})
            m_enabled.insert(button, false);
    }
    // Every option box is designed checked except CheckBox2 ("Add to SendTo Menu").
    for (Control box : {Control::CheckBox1, Control::CheckBox3, Control::CheckBox4, Control::CheckBox5,
                        Control::CheckBox6, Control::CheckBox7, Control::CheckBox8})
        m_checked.insert(box, true);
    m_texts.insert(Control::Edit3, QStringLiteral("*.*"));
    m_values.insert(Control::SpinEdit1, 50);
}

QString FakeWindow::Text(Control control) const
{
    // Looks up with find because a const read must not create a list. Once a list exists, even an
    // empty one, it hides any text stored for the control.
    const auto box = m_boxes.find(control);
    if (box != m_boxes.end())
        return QString::fromStdString(box->second.Text());
    return m_texts.value(control);
}

QString FakeWindow::SelectedText(Control resultBox) const
{
    const QPair<int, int> range = m_selections.value(resultBox);
    return Text(resultBox).mid(range.first, range.second);
}

QString FakeWindow::AskExportFileName()
{
    ++m_exportDialogs;
    return m_exportAnswer;
}

void FakeWindow::AppendLine(Control control, const QString& text)
{
    // After "a" plus CR LF, adding "b" ends with CR LF again; after a bare "a", the break goes
    // before "b" and none follows it.
    QString& box = m_texts[control];
    if (box.isEmpty() || box.endsWith(QLatin1Char('\n')))
        box += text + QStringLiteral("\r\n");
    else
        box += QStringLiteral("\r\n") + text;
}

bool FakeWindow::IsEnabled(Control control) const
{
    // A control without an entry counts as enabled, which is why the constructor has to list the
    // disabled ones.
    return m_enabled.value(control, true);
}

void FakeWindow::ShowWarning(const QString& text)
{
    // Stored before the callback runs, so a test acting in onMessage already finds this message in
    // Messages().
    m_messages.append({Message::Kind::Warning, text});
    if (onMessage)
        onMessage(m_messages.last());
}

void FakeWindow::ShowInfo(const QString& text)
{
    m_messages.append({Message::Kind::Info, text});
    if (onMessage)
        onMessage(m_messages.last());
}

QStringList FakeWindow::Lines(Control resultBox)
{
    // Creates the list if the box has none yet, so this cannot be const.
    return LinesOf(m_boxes[resultBox]);
}

QStringList FakeWindow::MessageTexts() const
{
    QStringList texts;
    for (const Message& message : m_messages)
        texts.append(message.text);
    return texts;
}

QStringList FakeWindow::TextsOf(Message::Kind kind) const
{
    QStringList texts;
    for (const Message& message : m_messages) {
        if (message.kind == kind)
            texts.append(message.text);
    }
    return texts;
}
