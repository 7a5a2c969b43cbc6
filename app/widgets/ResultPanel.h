#pragma once
// A scan tab's results: the result box and, under it, its Select All,
// Export, Clipboard and Clear buttons (disabled until a run fills the box).
// One class serves the four scan tabs; the actions themselves are in
// runs/ResultActions.h.

#include "runs/ResultPanelView.h"

#include <QWidget>

#include <functional>

class QFileDialog;
class QPushButton;
class ResultBox;
class ResultModel;

class ResultPanel : public QWidget, public ResultPanelView
{
    Q_OBJECT

public:
    using HandlerRunner = std::function<void(const std::function<void()>&)>;

    // exportDialog: the window's one export dialog, shared by the four panels.
    // handle runs each button's action the way the window runs its handlers.
    ResultPanel(QFileDialog* exportDialog, HandlerRunner handle, QWidget* parent = nullptr);

    // The tab was shown: the buttons and the Select All caption follow the box.
    void refresh();

    // ResultPanelView
    ResultList& results() override;
    QString text() const override;
    QString selectedText() const override;
    void selectAll() override;
    void selectNone() override;
    void keepSelectionVisible() override;
    void copySelection() override;
    void setClipboardText(const QString& text) override;
    QString askExportFileName() override;
    void setButtonsEnabled(bool enabled) override;
    void setSelectAllCaption(const QString& caption) override;

private:
    QFileDialog* m_exportDialog;
    ResultModel* m_results = nullptr;
    ResultBox* m_resultBox = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_clipboardButton = nullptr;
    QPushButton* m_clearButton = nullptr;
};
