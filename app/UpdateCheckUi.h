#pragma once
// The main window's side of the update check, in functions that need no
// main window: the two starters (the update check timer's one tick after
// start-up and the menu item "Check for Updates") and the handling of each
// result on the UI thread.
//
// Every check carries its own "show messages" choice to its own result:
// a menu check reports failure and "up to date" in a message box, the
// automatic check stays silent; a new version is offered in the new-version
// window either way, unless that window is showing already.

#include "core/util/StopToken.h"
#include "net/UpdateCheck.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class QUrl;
class QWidget;
class NewVersionDialog;

// What the result handling shows and opens; tests replace these.
struct UpdatePrompts
{
    // One of the two result messages; by default makeUpdateMessageBox, shown
    // without waiting for its answer.
    std::function<void(const QString& caption, const QString& text, QMessageBox::Icon icon)> showMessage;
    // The new-version window shown modally; a QDialog::DialogCode. By default exec().
    std::function<int(NewVersionDialog& window)> showModal;
    // Opens an address with the desktop's opener; by default QDesktopServices::openUrl.
    std::function<void(const QUrl& url)> openUrl;
};

// Replaces the prompts; a member left empty keeps its default.
void setUpdatePrompts(const UpdatePrompts& prompts);

// The windows the results refer to: the main window (the new-version window
// is centred over it) and the new-version window. Either may be null. Once
// closing tells of the main window's close, checks end and results are dropped.
void setUpdateWindows(QWidget* mainWindow, NewVersionDialog* newVersionDialog,
                      const StopToken& closing = StopToken());

// A result message box: no owner, modal to nothing, on top of other windows,
// one OK button.
std::unique_ptr<QMessageBox> makeUpdateMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon);

// Moves window so that its frame is centred over owner's frame (over the
// screen when there is no visible owner), kept on the screen; placed again
// once the window manager has framed it.
void centreOver(QWidget& window, const QWidget* owner);

// The result of one check, on the UI thread; productPageUrl is what a
// new version's Yes opens (the check's own settings). Nothing is shown once
// the program is closing.
void onUpdateCheckResult(UpdateCheckOutcome outcome, const QString& versionText, bool showMessages,
                         const QString& productPageUrl = defaultUpdateSettings().productPageUrl);

// Starts a check with settings whose result goes to onUpdateCheckResult
// with showMessages.
void startUpdateCheckWithMessages(const UpdateSettings& settings, bool showMessages);

// The update check timer's tick: stops the timer, so it fires once; then,
// when the Settings tab's update check box is checked (notifyOfNewVersions),
// starts the silent automatic check.
void runAutomaticUpdateCheck(QTimer& timer, bool notifyOfNewVersions, const UpdateSettings& settings);

// The menu item "Check for Updates": starts a check that reports every result.
void runMenuUpdateCheck(const UpdateSettings& settings);
