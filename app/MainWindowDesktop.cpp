// The main window's desktop integration: files and folders dropped on the
// window, the SendTo entry that follows the option "Add to SendTo Menu", the
// documents (Changelog.txt, Eula.txt), the maker's web pages and the About window.

#include "app/MainWindow.h"

#include "core/AppDir.h"
#include "app/AppTitle.h"
#include "app/DesktopOpener.h"
#include "app/DropRules.h"
#include "app/widgets/PageControl.h"
#include "platform/SendToEntry.h"
#include "app/WebPages.h"
#include "app/dialogs/AboutDialog.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

namespace {

// Pages from this index on (Settings, Filters) take no dropped paths.
constexpr int kFirstPageWithoutPath = 4;

bool IsDragOrDrop(QEvent::Type type)
{
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

// Sees every event of the application before its receiver, in the message
// loop and in the pumps inside runs, and passes drags and drops to the main
// window's hook. Other events are let through here already: they also
// arrive while the window is being destroyed, and the hook is its child.
class AppMessageHook : public QObject
{
public:
    explicit AppMessageHook(MainWindow* form)
        : QObject(form)
        , m_form(form)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsDragOrDrop(event->type()))
            return false;
        bool handled = false;
        m_form->AppMessageHandler(watched, event, handled);
        return handled;
    }

private:
    MainWindow* m_form;
};

// The local files and folders a drag carries, whole, in their order.
QStringList LocalPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

// The program only reads the names: it takes a copy (or a link), never a
// move, which would let the source delete what was dropped.
bool AcceptWithoutMove(QDropEvent* event)
{
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (event->possibleActions() & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else
        return false;
    event->accept();
    return true;
}

} // namespace

void CreateShortcut(int folder)
{
    // The SendTo folder is the only special folder with a stand-in here;
    // any other cannot be located, so nothing is saved.
    if (folder != CSIDL_SENDTO)
        return;
    CreateSendToEntry(AppTitle());
}

// ---- Drops ----

void MainWindow::InstallAppMessageHandler()
{
    setAcceptDrops(true);
    qApp->installEventFilter(new AppMessageHook(this));
}

void MainWindow::AppMessageHandler(QObject* target, QEvent* message, bool& handled)
{
    if (!IsDragOrDrop(message->type()))
        return;
    // Only drops on this window; the file dialogs keep their own.
    if (!target->isWidgetType() || static_cast<QWidget*>(target)->window() != this)
        return;
    auto* drop = static_cast<QDropEvent*>(message);
    const QStringList paths = LocalPaths(drop->mimeData());
    // Text and other drags reach the controls as usual.
    if (paths.isEmpty())
        return;
    handled = true;
    if (!AcceptWithoutMove(drop)) {
        drop->ignore();
        return;
    }
    if (message->type() != QEvent::Drop)
        return;
    Handle([this, &paths]() {
        const int page = PageControl1->currentIndex();
        if (page >= kFirstPageWithoutPath)
            return;
        const DropFill fill = DropRule(page, ClassifyDroppedPaths(paths));
        if (fill.edit)
            SetText(*fill.edit, fill.text);
    });
}

// ---- SendTo ----

void MainWindow::CheckBoxShortcut(bool check)
{
    if (check)
        CreateShortcut(CSIDL_SENDTO);
    else
        RemoveSendToEntry(AppTitle());
}

// ---- Documents and web pages ----

void MainWindow::OpenChangelog1Click()
{
    OpenDocumentIfExists(DocumentDir() + QStringLiteral("Changelog.txt"));
}

void MainWindow::OpenEula1Click()
{
    OpenDocumentIfExists(DocumentDir() + QStringLiteral("Eula.txt"));
}

void MainWindow::Homepage1Click()
{
    OpenWithDesktop(HomepageUrl());
}

void MainWindow::Image3Click()
{
    OpenWithDesktop(HomepageUrl());
}

void MainWindow::Image1Click()
{
    OpenWithDesktop(TwitterUrl());
}

void MainWindow::Image2Click()
{
    OpenWithDesktop(FacebookUrl());
}

// ---- About ----

void MainWindow::About1Click()
{
    // The About window is made at start-up as this window's child.
    if (auto* about = findChild<AboutDialog*>(QString(), Qt::FindDirectChildrenOnly))
        about->showCentredOver(this);
}
