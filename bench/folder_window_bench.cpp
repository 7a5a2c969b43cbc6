// Runs the Scan Folders run as the window runs it: on a Qt event loop whose
// event processing serves the worker's finds, with Memo2 a list in memory.
// Prints the lines of Memo2 as the run left them, one per line, so a script
// can time it beside quillon-cli folder and compare the two outputs.
//
//   quillon-folder-window-bench DIR

#include "FolderScan.h"
#include "MemoryResultList.h"
#include "RunFlags.h"

#include <QCoreApplication>
#include <QHash>

#include <cstdio>
#include <map>

namespace {

class BenchWindow : public MainWindowOps
{
public:
    QString Text(Control control) const override { return m_texts.value(control); }
    void SetText(Control control, const QString& text) override { m_texts[control] = text; }
    void AppendLine(Control, const QString&) override {}
    void SetCaption(Control, const QString&) override {}
    bool IsEnabled(Control) const override { return true; }
    void SetEnabled(Control, bool) override {}
    bool IsChecked(Control checkBox) const override { return checkBox != Control::CheckBox5; }
    int Value(Control) const override { return 50; }
    void SetMoving(Control, bool) override {}
    ResultList& Results(Control box) override { return m_boxes[box]; }
    ResultList& WorkerResults(Control box) override { return m_boxes[box]; }
    QString SelectedText(Control) const override { return {}; }
    void SelectAll(Control) override {}
    void SelectNone(Control) override {}
    void KeepSelectionVisible(Control) override {}
    void CopySelection(Control) override {}
    void SetClipboardText(const QString&) override {}
    QString AskExportFileName() override { return {}; }
    void ShowWarning(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void ShowInfo(const QString&) override {}

    const MemoryResultList& Memo2() { return m_boxes[Control::Memo2]; }

private:
    QHash<Control, QString> m_texts;
    std::map<Control, MemoryResultList> m_boxes;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillon-folder-window-bench DIR\n");
        return 2;
    }
    SetMessagePump([] { QCoreApplication::processEvents(); });
    BenchWindow window;
    window.SetText(Control::Edit2, QString::fromLocal8Bit(argv[1]));
    window.SetText(Control::Edit3, QStringLiteral("*.*"));
    RunFolderScan(window);
    for (const std::string& line : window.Memo2().Lines()) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}
