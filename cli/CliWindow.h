#pragma once
// Stands in for the main window when a run is started from a terminal: the
// inputs come from the command line, results go to standard output and
// messages to standard error.

#include "runs/MainWindowOps.h"
#include "cli/StdoutResultList.h"

#include <QHash>

class CliWindow : public MainWindowOps
{
public:
    CliWindow();

    void SetChecked(Control checkBox, bool checked) { m_checked.insert(checkBox, checked); }
    void SetValue(Control spinEdit, int value) { m_values.insert(spinEdit, value); }
    // True once a run refused its input with a warning.
    bool WarningShown() const { return m_warningShown; }
    StdoutResultList& Output() { return m_results; }

    QString Text(Control control) const override;
    void SetText(Control control, const QString& text) override { m_texts.insert(control, text); }
    void AppendLine(Control control, const QString& text) override;
    void SetCaption(Control, const QString&) override {}
    bool IsEnabled(Control control) const override;
    void SetEnabled(Control control, bool enabled) override;
    bool IsChecked(Control checkBox) const override;
    int Value(Control spinEdit) const override;
    void SetMoving(Control, bool) override {}
    ResultList& Results(Control) override { return m_results; }
    // The terminal has no selection, clipboard or dialogs.
    QString SelectedText(Control) const override { return {}; }
    void SelectAll(Control) override {}
    void SelectNone(Control) override {}
    void KeepSelectionVisible(Control) override {}
    void CopySelection(Control) override {}
    void SetClipboardText(const QString&) override {}
    QString AskExportFileName() override { return {}; }
    void ShowWarning(const QString& text) override;
    void ShowInfo(const QString& text) override;

private:
    QHash<Control, QString> m_texts;
    QHash<Control, bool> m_checked;
    QHash<Control, int> m_values;
    QHash<Control, bool> m_enabled;
    StdoutResultList m_results;
    bool m_warningShown = false;
};
