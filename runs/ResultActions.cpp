#include "runs/ResultActions.h"

#include "core/AtomicFile.h"
#include "core/ResultList.h"
#include "runs/RunClosing.h"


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

void SelectAllClick(MainWindowOps& window, const ResultPanel& panel)
{
    const bool wholeSelected = window.SelectedText(panel.box) == window.Text(panel.box);
    window.KeepSelectionVisible(panel.box);
    if (wholeSelected) {
        window.SelectNone(panel.box);
        window.SetCaption(panel.selectAll, kSelectAll);
    } else {
        window.SelectAll(panel.box);
        window.SetCaption(panel.selectAll, kUnSelectAll);
    }
}

void ExportClick(MainWindowOps& window, const ResultPanel& panel)
{
    const QString path = window.AskExportFileName();
    if (path.isEmpty())
        return;
    // Every failure is silent: the user finds no file.
    const QString selected = window.SelectedText(panel.box);
    if (!selected.isEmpty())
        WriteTextFile(selected, path);
    else
        WriteWholeText(window.Text(panel.box), path);
}

void ClipboardClick(MainWindowOps& window, const ResultPanel& panel)
{
    if (!window.SelectedText(panel.box).isEmpty())
        window.CopySelection(panel.box);
    else
        window.SetClipboardText(window.Text(panel.box));
}

void ClearClick(MainWindowOps& window, const ResultPanel& panel)
{
    window.Results(panel.box).Clear();
    UpdateResultButtons(window, panel);
    window.SetCaption(panel.selectAll, kSelectAll);
}

void TabShow(MainWindowOps& window, const ResultPanel& panel)
{
    if (panel.box == ScanFoldersPanel.box && window.IsEnabled(Control::Button4))
        window.SetEnabled(Control::Button5, false);
    UpdateResultButtons(window, panel);
    if (window.Results(panel.box).Count() == 0)
        return;
    const QString selected = window.SelectedText(panel.box);
    if (!selected.isEmpty())
        window.SetCaption(panel.selectAll, selected == window.Text(panel.box) ? kUnSelectAll : kSelectAll);
}
