#include "app/MessageBoxes.h"

#include "app/AppTitle.h"

#include <QMessageBox>
#include <QPointer>

namespace {

MessagePresenter g_presenter;
QPointer<QWidget> g_owner;

QMessageBox::Icon BoxIcon(MessageIcon icon)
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

void ShowRealBox(MessageIcon icon, const QString& text)
{
    QMessageBox box(BoxIcon(icon), AppTitle(), text, QMessageBox::Ok, g_owner.data());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void ShowMessageBox(MessageIcon icon, const QString& text)
{
    if (g_presenter)
        g_presenter(icon, text);
    else
        ShowRealBox(icon, text);
}

void SetMessagePresenter(MessagePresenter presenter)
{
    g_presenter = std::move(presenter);
}

void SetMessageOwner(QWidget* owner)
{
    g_owner = owner;
}
