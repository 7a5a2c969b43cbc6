/*
 * Translates the calls of the run logic into operations on the widgets, so that logic needs no
 * knowledge of buttons or boxes. The adapters work on controls created elsewhere, which must
 * outlive them. The scan and URL adapters reach their results through the panel adapter they are
 * given, so a run and the panel's buttons work on the same list.
 */
#include "app/RunViews.h"

#include "app/MessageBoxes.h"
#include "app/widgets/ResultBox.h"
#include "app/widgets/TextBoxText.h"
#include "runs/ResultActions.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

// A range of 0 to 0 makes Qt show a busy indicator without a percentage. Going back to 0 to 100
// with the value 0 leaves the bar empty and still.
void SetActivityMoving(QProgressBar& bar, bool moving)
{
    if (moving) {
        bar.setRange(0, 0);
    } else {
        bar.setRange(0, 100);
        bar.setValue(0);
    }
}

ResultPanelAdapter::ResultPanelAdapter(ResultBox& box, const std::array<QPushButton*, 4>& buttons,
                                       std::function<QString()> askExportFileName)
    : m_box(box)
    , m_buttons(buttons)
    , m_askExportFileName(std::move(askExportFileName))
{
}

// The box itself is the result list, so what a run adds goes straight into the control.
ResultList& ResultPanelAdapter::Results()
{
    return m_box;
}

QString ResultPanelAdapter::Text() const
{
    return m_box.Text();
}

QString ResultPanelAdapter::SelectedText() const
{
    return m_box.SelectedText();
}

void ResultPanelAdapter::SelectAll()
{
    m_box.SelectAll();
}

void ResultPanelAdapter::SelectNone()
{
    m_box.SelectNone();
}

void ResultPanelAdapter::KeepSelectionVisible()
{
    m_box.SetHideSelection(false);
}

void ResultPanelAdapter::CopySelection()
{
    m_box.Copy();
}

// Puts the given text on the clipboard whatever is selected, unlike CopySelection, which leaves
// the copying to the box.
void ResultPanelAdapter::SetClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

// Passes on the callback's answer; the main window's callback returns an empty string for a
// cancelled dialog.
QString ResultPanelAdapter::AskExportFileName()
{
    return m_askExportFileName();
}

void ResultPanelAdapter::SetButtonsEnabled(bool enabled)
{
    for (QPushButton* button : m_buttons)
        button->setEnabled(enabled);
}

// Relies on the Select All button being the first in the array given to the constructor.
void ResultPanelAdapter::SetSelectAllCaption(const QString& caption)
{
    m_buttons[0]->setText(caption);
}

namespace {

// The switch is read when the scan ends, so a change made during the run still counts.
void ShowFinished(const QCheckBox* finishMessageCheckBox, qsizetype count)
{
    if (finishMessageCheckBox->isChecked())
        ShowMessageBox(MessageIcon::Information, ScanFinishedText(count));
}

} // namespace

ScanTabAdapter::ScanTabAdapter(const ScanTabControls& controls)
    : m_controls(controls)
{
}

ResultList& ScanTabAdapter::Results()
{
    return m_controls.resultPanel->Results();
}

// Scan and Stop are enabled in opposition, so one of them is available at a time. Each call with
// true needs one with false at the end of the run, or Scan stays disabled and the bar keeps
// moving.
void ScanTabAdapter::SetRunning(bool running)
{
    SetActivityMoving(*m_controls.activityBar, running);
    m_controls.stopButton->setEnabled(running);
    // An empty busy caption means the button keeps its text; otherwise it switches between that
    // caption and "Scan".
    if (!m_controls.busyCaption.isEmpty())
        m_controls.scanButton->setText(running ? m_controls.busyCaption : QStringLiteral("Scan"));
    m_controls.scanButton->setEnabled(!running);
}

// The leading :: picks the free function; the bare name would find this member, which takes no
// argument.
void ScanTabAdapter::UpdateResultButtons()
{
    ::UpdateResultButtons(*m_controls.resultPanel);
}

void ScanTabAdapter::ShowWarning(const QString& text)
{
    ShowMessageBox(MessageIcon::Warning, text);
}

void ScanTabAdapter::ShowScanFinished(qsizetype count)
{
    ShowFinished(m_controls.finishMessageCheckBox, count);
}

UrlTabAdapter::UrlTabAdapter(const ScanTabControls& controls, QPushButton* browseButton)
    : m_controls(controls)
    , m_browseButton(browseButton)
{
}

ResultList& UrlTabAdapter::Results()
{
    return m_controls.resultPanel->Results();
}

// The URL tab splits its busy state in two: this half switches Scan and Stop, while SetRunning
// switches Browse and the activity bar. Neither call undoes the other, so both have to be reset.
void UrlTabAdapter::SetListing(bool listing)
{
    m_controls.scanButton->setEnabled(!listing);
    m_controls.stopButton->setEnabled(listing);
}

void UrlTabAdapter::SetRunning(bool running)
{
    m_browseButton->setEnabled(!running);
    SetActivityMoving(*m_controls.activityBar, running);
}

void UrlTabAdapter::UpdateResultButtons()
{
    ::UpdateResultButtons(*m_controls.resultPanel);
}

void UrlTabAdapter::ShowWarning(const QString& text)
{
    ShowMessageBox(MessageIcon::Warning, text);
}

void UrlTabAdapter::ShowScanFinished(qsizetype count)
{
    ShowFinished(m_controls.finishMessageCheckBox, count);
}

// The words box is taken as non-const because the list is written back to it; the word field and
// the switch are only read.
WordListAdapter::WordListAdapter(QPlainTextEdit& wordsBox, const QLineEdit& wordEdit, const QCheckBox& filterSwitch)
    : m_wordsBox(wordsBox)
    , m_wordEdit(wordEdit)
    , m_filterSwitch(filterSwitch)
{
}

QString WordListAdapter::WordsText() const
{
    return TextBoxText(m_wordsBox);
}

// Replaces the whole list, and Qt drops the box's undo history with it; AppendWord is the way to
// add a single line.
void WordListAdapter::SetWordsText(const QString& text)
{
    m_wordsBox.setPlainText(text);
}

void WordListAdapter::AppendWord(const QString& word)
{
    AppendTextBoxLine(m_wordsBox, word);
}

QString WordListAdapter::AddWordText() const
{
    return m_wordEdit.text();
}

// Reads the switch afresh at each call, so the answer can differ between two calls.
bool WordListAdapter::FilterOn() const
{
    return m_filterSwitch.isChecked();
}
