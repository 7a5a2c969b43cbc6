/*
 * Brings the result of an update check to the user. Both starters go through
 * startUpdateCheckWithMessages, which binds the message choice and the page address to the check's
 * callback; onUpdateCheckResult then shows a message, offers the new version or does nothing. The
 * windows, the prompts and the closing token are file-wide state without a lock, so setters and
 * results belong on the UI thread. Call setUpdateWindows before the first check, since without a
 * new-version window an offer is dropped.
 */
#include "app/UpdateCheckUi.h"

#include "app/FrameCentring.h"
#include "app/dialogs/NewVersionDialog.h"
#include "net/UpdateCheck.h"

#include <QDesktopServices>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace {

// UI thread only.
UpdatePrompts g_prompts;
// Both pointers turn null when their window is destroyed, so a result that arrives late finds no
// window instead of a dangling address.
QPointer<QWidget> g_mainWindow;
QPointer<NewVersionDialog> g_newVersionDialog;
// Handed to each check at its start and asked again when the result arrives.
StopToken g_closing; // the main window's close

void showMessage(const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    if (g_prompts.showMessage) {
        g_prompts.showMessage(caption, text, icon);
        return;
    }
    // Shown without blocking: having no owner, the box holds back no window,
    // and it goes away by itself when answered.
    QMessageBox* box = makeUpdateMessageBox(caption, text, icon).release();
    // release() above gave up ownership, so this attribute is what frees the box once it is
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

// Blocks until the window is answered, but events go on being handled meanwhile, so another
// check's result can arrive during the call. The visibility test in offerNewVersion is there for
// that case.
int showModal(NewVersionDialog& window)
{
    if (g_prompts.showModal)
        return g_prompts.showModal(window);
    return window.exec();
}

void openUrl(const QUrl& url)
{
    if (g_prompts.openUrl) {
        g_prompts.openUrl(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void offerNewVersion(const QString& versionText, const QString& productPageUrl)
{
    const QPointer<NewVersionDialog> window = g_newVersionDialog;
    // Another offer is on screen: this one is dropped.
    if (!window || window->isVisible())
        return;
    // The order matters: the heading can enlarge the window, so it is set before centring, and
    // centring comes before the modal call, which returns only after the answer.
    window->setHeading(QStringLiteral("New Version Available: v") + versionText);
    centreOver(*window, g_mainWindow);
    if (showModal(*window) != QDialog::Accepted)
        return;
    try {
        openUrl(QUrl(productPageUrl));
    } catch (...) {
        // The window has closed already; a page that cannot be opened is not reported.
    }
}

} // namespace

void setUpdatePrompts(const UpdatePrompts& prompts)
{
    g_prompts = prompts;
}

void setUpdateWindows(QWidget* mainWindow, NewVersionDialog* newVersionDialog, const StopToken& closing)
{
    g_closing = closing;
    g_mainWindow = mainWindow;
    g_newVersionDialog = newVersionDialog;
}

std::unique_ptr<QMessageBox> makeUpdateMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    auto box = std::make_unique<QMessageBox>(icon, caption, text, QMessageBox::Ok);
    // Before the flags: a message box's modality resets its window flags.
    box->setWindowModality(Qt::NonModal);
    // Changing a window flag hides a widget that is already showing, so this is done before the
    // caller shows the box.
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box;
}

void centreOver(QWidget& window, const QWidget* owner)
{
    // The placement function may run again later, when the owner could be gone; the guarded
    // pointer then makes it fall back to the screen.
    const QPointer<const QWidget> reference = owner;
    placeCentred(window, [&window, reference]() {
        const bool hasOwner = reference && reference->isVisible();
        const QScreen* screen = hasOwner ? reference->screen() : window.screen();
        const QRect screenArea = screen ? screen->availableGeometry() : QRect();
        // Without a visible owner both rectangles are the screen's available area, so the window
        // is centred within the same area that limits it.
        return FramePlacement{hasOwner ? reference->frameGeometry() : screenArea, screenArea, true};
    });
}

void onUpdateCheckResult(UpdateCheckOutcome outcome, const QString& versionText, bool showMessages,
                         const QString& productPageUrl)
{
    if (g_closing.closing())
        return;
    switch (outcome) {
    case UpdateCheckOutcome::Failed:
        if (showMessages)
            showMessage(QStringLiteral("Connection Failed"),
                        QStringLiteral("Failed to Retrieve Update Info from Server!"), QMessageBox::Warning);
        break;
    case UpdateCheckOutcome::UpToDate:
        if (showMessages)
            showMessage(QStringLiteral("No Update Available"),
                        QStringLiteral("You are Already Running the Latest Version!"), QMessageBox::Information);
        break;
    case UpdateCheckOutcome::NewVersion:
        offerNewVersion(versionText, productPageUrl);
        break;
    }
}

void startUpdateCheckWithMessages(const UpdateSettings& settings, bool showMessages)
{
    startUpdateCheck(
        settings,
        [showMessages, productPageUrl = settings.productPageUrl](UpdateCheckOutcome outcome, const QString& versionText) {
            onUpdateCheckResult(outcome, versionText, showMessages, productPageUrl);
        },
        g_closing);
}

void runAutomaticUpdateCheck(QTimer& timer, bool notifyOfNewVersions, const UpdateSettings& settings)
{
    timer.stop();
    if (!notifyOfNewVersions)
        return;
    startUpdateCheckWithMessages(settings, false);
}

void runMenuUpdateCheck(const UpdateSettings& settings)
{
    startUpdateCheckWithMessages(settings, true);
}
