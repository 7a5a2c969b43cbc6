/*
 * Sends each message either to an installed presenter or, when none is set, to a modal box. The
 * presenter and the owner are shared by the whole program, so a change affects the messages that
 * follow.
 */
#include "app/MessageBoxes.h"

#include "app/AppTitle.h"

#include <QMessageBox>
#include <QPointer>

namespace {

MessagePresenter g_presenter;
// Becomes null by itself when the owner is destroyed; a later box then simply has no parent.
QPointer<QWidget> g_owner;

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Error:
        break;
    }
    return QMessageBox::Critical;
}

void showRealBox(MessageIcon icon, const QString& text)
{
    QMessageBox box(boxIcon(icon), appTitle(), text, QMessageBox::Ok, g_owner.data());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Keeps Qt from guessing the format, so text that looks like HTML is shown literally.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void showMessageBox(MessageIcon icon, const QString& text)
{
    if (g_presenter)
        g_presenter(icon, text);
    else
        showRealBox(icon, text);
}

void setMessagePresenter(MessagePresenter presenter)
{
    g_presenter = std::move(presenter);
}

void setMessageOwner(QWidget* owner)
{
    g_owner = owner;
}
