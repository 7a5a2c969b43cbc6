#pragma once
// The views the runs speak to, over the main window's widgets.

#include "runs/ResultPanelView.h"
#include "runs/ScanView.h"
#include "runs/UrlScanView.h"
#include "runs/WordListView.h"

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class ResultBox;

// A range of 0 to 0 is the endless (marquee) animation; the normal style is an empty bar.
void SetActivityMoving(QProgressBar& bar, bool moving);

// A result box with its Select All, Export, Clipboard and Clear buttons.
class ResultPanelAdapter final : public ResultPanelView
{
public:
    ResultPanelAdapter(ResultBox& box, const std::array<QPushButton*, 4>& buttons,
                       std::function<QString()> askExportFileName);

    ResultList& Results() override;
    QString Text() const override;
    QString SelectedText() const override;
    void SelectAll() override;
    void SelectNone() override;
    void KeepSelectionVisible() override;
    void CopySelection() override;
    void SetClipboardText(const QString& text) override;
    QString AskExportFileName() override;
    void SetButtonsEnabled(bool enabled) override;
    void SetSelectAllCaption(const QString& caption) override;

private:
    ResultBox& m_box;
    std::array<QPushButton*, 4> m_buttons;
    std::function<QString()> m_askExportFileName;
};

// The controls of a scan tab that its run switches.
struct ScanTabControls
{
    QPushButton* scanButton;
    QPushButton* stopButton;
    QProgressBar* activityBar;
    ResultPanelAdapter* resultPanel;
    const QCheckBox* finishMessageCheckBox; // the Settings tab's
    QString busyCaption;                    // Scan's caption while busy; empty: unchanged
};

class ScanTabAdapter final : public ScanView
{
public:
    explicit ScanTabAdapter(const ScanTabControls& controls);

    ResultList& Results() override;
    void SetRunning(bool running) override;
    void UpdateResultButtons() override;
    void ShowWarning(const QString& text) override;
    void ShowScanFinished(qsizetype count) override;

private:
    ScanTabControls m_controls;
};

class UrlTabAdapter final : public UrlScanView
{
public:
    UrlTabAdapter(const ScanTabControls& controls, QPushButton* browseButton);

    ResultList& Results() override;
    void SetListing(bool listing) override;
    void SetRunning(bool running) override;
    void UpdateResultButtons() override;
    void ShowWarning(const QString& text) override;
    void ShowScanFinished(qsizetype count) override;

private:
    ScanTabControls m_controls;
    QPushButton* m_browseButton;
};

class WordListAdapter final : public WordListView
{
public:
    WordListAdapter(QPlainTextEdit& wordsBox, const QLineEdit& wordEdit, const QCheckBox& filterSwitch);

    QString WordsText() const override;
    void SetWordsText(const QString& text) override;
    void AppendWord(const QString& word) override;
    QString AddWordText() const override;
    bool FilterOn() const override;

private:
    QPlainTextEdit& m_wordsBox;
    const QLineEdit& m_wordEdit;
    const QCheckBox& m_filterSwitch;
};
