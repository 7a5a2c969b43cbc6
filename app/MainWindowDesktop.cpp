// The main window's desktop integration: files and folders dropped on the
// window, the SendTo entry that follows the option "Add to SendTo Menu", the
// documents (Changelog.txt, Eula.txt), the maker's web pages and the About window.

#include "app/MainWindow.h"

#include "app/AppTitle.h"
#include "app/DesktopOpener.h"
#include "app/DropRules.h"
#include "app/WebPages.h"
#include "app/dialogs/AboutDialog.h"
#include "app/tabs/ScanFileTab.h"
#include "app/tabs/ScanFoldersTab.h"
#include "app/tabs/ScanUrlsTab.h"
#include "app/widgets/FixedHeightTabWidget.h"
#include "core/util/AppDir.h"
#include "platform/SendToEntry.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

namespace {

// Pages from this index on (Settings, Filters) take no dropped paths.
constexpr int kFirstPageWithoutPath = 4;

bool isDragOrDrop(QEvent::Type type)
{
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

// The local files and folders a drag carries, whole, in their order.
QStringList localPaths(const QMimeData* data)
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
bool acceptWithoutMove(QDropEvent* event)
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

// Sees every event of the application before its receiver, in the message
// loop and in the loops of modal dialogs, and passes drags and drops to the main
// window's hook. Other events are let through here already: they also
// arrive while the window is being destroyed, and the hook is its child.
class AppMessageHook : public QObject
{
public:
    explicit AppMessageHook(MainWindow* window)
        : QObject(window)
        , m_window(window)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isDragOrDrop(event->type()))
            return false;
        bool handled = false;
        m_window->onDragOrDrop(watched, event, handled);
        return handled;
    }

private:
    MainWindow* m_window;
};

// ---- Drops ----

void MainWindow::installDropHook()
{
    setAcceptDrops(true);
    qApp->installEventFilter(new AppMessageHook(this));
}

void MainWindow::onDragOrDrop(QObject* target, QEvent* message, bool& handled)
{
    if (!isDragOrDrop(message->type()))
        return;
    // Only drops on this window; the file dialogs keep their own.
    if (!target->isWidgetType() || static_cast<QWidget*>(target)->window() != this)
        return;
    auto* drop = static_cast<QDropEvent*>(message);
    const QStringList paths = localPaths(drop->mimeData());
    // Text and other drags reach the controls as usual.
    if (paths.isEmpty())
        return;
    handled = true;
    if (!acceptWithoutMove(drop)) {
        drop->ignore();
        return;
    }
    if (message->type() != QEvent::Drop)
        return;
    handle([this, &paths]() {
        const int page = m_tabs->currentIndex();
        if (page >= kFirstPageWithoutPath)
            return;
        const DropFill fill = dropRule(page, classifyDroppedPaths(paths));
        if (!fill.target)
            return;
        switch (*fill.target) {
        case DropTarget::FilePath:
            m_scanFileTab->setPath(fill.text);
            break;
        case DropTarget::FolderPath:
            m_scanFoldersTab->setPath(fill.text);
            break;
        case DropTarget::UrlListPath:
            m_scanUrlsTab->setPath(fill.text);
            break;
        }
    });
}

// ---- SendTo ----

void MainWindow::applySendTo(bool on)
{
    if (on)
        writeSendToDesktopEntry(appTitle());
    else
        removeSendToDesktopEntry(appTitle());
}

// ---- Documents and web pages ----

void MainWindow::openChangelog()
{
    openDocumentIfExists(documentDir() + QStringLiteral("Changelog.txt"));
}

void MainWindow::openEula()
{
    openDocumentIfExists(documentDir() + QStringLiteral("Eula.txt"));
}

void MainWindow::openHomepage()
{
    openWithDesktop(homepageUrl());
}

void MainWindow::openTwitter()
{
    openWithDesktop(twitterUrl());
}

void MainWindow::openFacebook()
{
    openWithDesktop(facebookUrl());
}

// ---- About ----

void MainWindow::showAbout()
{
    // The About window is made at start-up as this window's child.
    if (auto* about = findChild<AboutDialog*>(QString(), Qt::FindDirectChildrenOnly))
        about->showCentredOver(this);
}
