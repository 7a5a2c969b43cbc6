#include "runs/ResultActions.h"

#include "core/AtomicFile.h"
#include "core/ResultList.h"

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
bool WriteBytes(const QByteArray& bytes, const QString& path)
{
    if (path.isEmpty() || path.size() > kMaxPath)
        return false;
    return ReplaceFileAtomically(path, bytes);
}

} // namespace

bool WriteTextFile(const QString& text, const QString& path)
{
    return WriteBytes(text.toUtf8() + "\r\n", path);
}

bool WriteWholeText(const QString& text, const QString& path)
{
    return WriteBytes(text.toUtf8(), path);
}

void toggleSelectAll(ResultPanelView& panel)
{
    const bool wholeSelected = panel.SelectedText() == panel.Text();
    panel.KeepSelectionVisible();
    if (wholeSelected) {
        panel.SelectNone();
        panel.SetSelectAllCaption(kSelectAll);
    } else {
        panel.SelectAll();
        panel.SetSelectAllCaption(kUnSelectAll);
    }
}

void exportResults(ResultPanelView& panel)
{
    const QString path = panel.AskExportFileName();
    if (path.isEmpty())
        return;
    // Every failure is silent: the user finds no file.
    const QString selected = panel.SelectedText();
    if (!selected.isEmpty())
        WriteTextFile(selected, path);
    else
        WriteWholeText(panel.Text(), path);
}

void copyResults(ResultPanelView& panel)
{
    if (!panel.SelectedText().isEmpty())
        panel.CopySelection();
    else
        panel.SetClipboardText(panel.Text());
}

void clearResults(ResultPanelView& panel)
{
    panel.Results().Clear();
    UpdateResultButtons(panel);
    panel.SetSelectAllCaption(kSelectAll);
}

void onTabShown(ResultPanelView& panel)
{
    UpdateResultButtons(panel);
    if (panel.Results().Count() == 0)
        return;
    const QString selected = panel.SelectedText();
    if (!selected.isEmpty())
        panel.SetSelectAllCaption(selected == panel.Text() ? kUnSelectAll : kSelectAll);
}

void UpdateResultButtons(ResultPanelView& panel)
{
    panel.SetButtonsEnabled(panel.Results().Count() > 0);
}
