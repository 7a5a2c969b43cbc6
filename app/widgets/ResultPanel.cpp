/*
 * Builds the result box with its four buttons and gives the shared result actions a plain
 * interface to them. A click goes through the handle function to an action, which gets this panel
 * as a ResultPanelView and works back through the overrides below. The lines live in one model:
 * results() hands it out for changes, and the box repaints from its signals.
 */
#include "app/widgets/ResultPanel.h"

#include "app/tabs/TabLayout.h"
#include "app/widgets/PinnedPanel.h"
#include "app/widgets/ResultBox.h"
#include "runs/ResultActions.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>

ResultPanel::ResultPanel(QFileDialog* exportDialog, HandlerRunner handle, QWidget* parent)
    : QWidget(parent)
    , m_exportDialog(exportDialog)
{
    setObjectName(QStringLiteral("resultPanel"));
    makePageLayout(this);
    // Made before the box, which takes it as its model; as a child of the panel it is not owned by
    // the box.
    m_results = new ResultModel(this);
    m_resultBox = new ResultBox(this, m_results);
    m_resultBox->setObjectName(QStringLiteral("resultBox"));
    addMarginBand(this, m_resultBox, 15, 5, 18, 12, 0);

    // The four action buttons under the box, all disabled until a run fills it.
    m_selectAllButton = makeButton(this, "selectAllButton", QStringLiteral("Select All"), false, false);
    m_exportButton = makeButton(this, "exportButton", QStringLiteral("Export"), false, false);
    m_clipboardButton = makeButton(this, "clipboardButton", QStringLiteral("Clipboard"), false, false);
    m_clearButton = makeButton(this, "clearButton", QStringLiteral("Clear"), false, false);
    PinnedPanel* band = addFixedBand(this, 43);
    const std::array<QPushButton*, 4> buttons{m_selectAllButton, m_exportButton, m_clipboardButton, m_clearButton};
    // Paired with buttons by index, so both arrays must keep the same order.
    const std::array<void (*)(ResultPanelView&), 4> actions{&toggleSelectAll, &exportResults, &copyResults,
                                                            &clearResults};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The left edges come to 15, 136, 257 and 378.
        band->placeLeft(buttons[i], 15 + 121 * int(i), 3, kButtonWidth, kButtonHeight);
        const auto action = actions[i];
        // Captures copies of handle and action, since both locals are gone by the time of a click.
        connect(buttons[i], &QPushButton::clicked, this,
                [this, handle, action]() { handle([&]() { action(*this); }); });
    }
}

void ResultPanel::refresh()
{
    onTabShown(*this);
}

ResultList& ResultPanel::results()
{
    return *m_results;
}

QString ResultPanel::text() const
{
    return m_resultBox->text();
}

QString ResultPanel::selectedText() const
{
    return m_resultBox->selectedText();
}

void ResultPanel::selectAll()
{
    m_resultBox->selectAll();
}

void ResultPanel::selectNone()
{
    m_resultBox->selectNone();
}

void ResultPanel::keepSelectionVisible()
{
    // Nothing in this class turns the hiding back on.
    m_resultBox->setHideSelection(false);
}

void ResultPanel::copySelection()
{
    m_resultBox->copy();
}

void ResultPanel::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

// Blocks until the dialog closes; cancelling it, or accepting it without a file, gives a null
// string.
QString ResultPanel::askExportFileName()
{
    // Set at each call, because the dialog is shared and may hold other settings.
    m_exportDialog->setWindowTitle(QStringLiteral("Export IPs to File"));
    m_exportDialog->setNameFilter(QStringLiteral("Text file (*.txt)"));
    m_exportDialog->setDefaultSuffix(QStringLiteral("txt"));
    if (m_exportDialog->exec() != QDialog::Accepted || m_exportDialog->selectedFiles().isEmpty())
        return QString();
    const QString path = m_exportDialog->selectedFiles().first();
    m_exportDialog->selectFile(path); // offered again at the next export, from any tab
    return path;
}

void ResultPanel::setButtonsEnabled(bool enabled)
{
    for (QPushButton* button : {m_selectAllButton, m_exportButton, m_clipboardButton, m_clearButton})
        button->setEnabled(enabled);
}

void ResultPanel::setSelectAllCaption(const QString& caption)
{
    m_selectAllButton->setText(caption);
}
