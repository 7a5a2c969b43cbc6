#include "runs/ResultActions.h"

#include "core/util/AtomicFile.h"
#include "core/results/ResultList.h"

namespace {

const QString kSelectAll = QStringLiteral("Select All");
const QString kUnSelectAll = QStringLiteral("UnSelect All");

// Paths longer than this cannot be created where the program comes from;
// refusing them keeps exports predictable.
constexpr qsizetype kMaxPath = 259;

// Result boxes hold digits, dots and line breaks only, so the system code
// page (UTF-8 here) gives plain ASCII. The old file is replaced by a complete
// new one where a rename can keep it as it was; only a file the user may write
// is written.
bool writeBytes(const QByteArray& bytes, const QString& path)
{
    if (path.isEmpty() || path.size() > kMaxPath)
        return false;
    return replaceFileAtomically(path, bytes);
}

} // namespace

bool writeTextFile(const QString& text, const QString& path)
{
    return writeBytes(text.toUtf8() + "\r\n", path);
}

bool writeWholeText(const QString& text, const QString& path)
{
    return writeBytes(text.toUtf8(), path);
}

void toggleSelectAll(ResultPanelView& panel)
{
    const bool wholeSelected = panel.selectedText() == panel.text();
    panel.keepSelectionVisible();
    if (wholeSelected) {
        panel.selectNone();
        panel.setSelectAllCaption(kSelectAll);
    } else {
        panel.selectAll();
        panel.setSelectAllCaption(kUnSelectAll);
    }
}

void exportResults(ResultPanelView& panel)
{
    const QString path = panel.askExportFileName();
    if (path.isEmpty())
        return;
    // Every failure is silent: the user finds no file.
    const QString selected = panel.selectedText();
    if (!selected.isEmpty())
        writeTextFile(selected, path);
    else
        writeWholeText(panel.text(), path);
}

void copyResults(ResultPanelView& panel)
{
    if (!panel.selectedText().isEmpty())
        panel.copySelection();
    else
        panel.setClipboardText(panel.text());
}

void clearResults(ResultPanelView& panel)
{
    panel.results().clear();
    updateResultButtons(panel);
    panel.setSelectAllCaption(kSelectAll);
}

void onTabShown(ResultPanelView& panel)
{
    updateResultButtons(panel);
    if (panel.results().count() == 0)
        return;
    const QString selected = panel.selectedText();
    if (!selected.isEmpty())
        panel.setSelectAllCaption(selected == panel.text() ? kUnSelectAll : kSelectAll);
}

void updateResultButtons(ResultPanelView& panel)
{
    panel.setButtonsEnabled(panel.results().count() > 0);
}
