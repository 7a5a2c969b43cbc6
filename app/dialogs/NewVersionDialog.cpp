#include "app/dialogs/NewVersionDialog.h"

#include "app/dialogs/DialogParts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

} // namespace

NewVersionDialog::NewVersionDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormUpdateAvailable"));
    // A fixed dialog frame with the close box alone: no minimise, maximise or help.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("New Version Available"));
    setFont(TahomaFont(11, false));
    setFixedSize(425, 191);

    Label3 = MakePlainLabel(this, "Label3", QString(), 24, 24);
    Label3->setFont(TahomaFont(13, true));
    SetHeading(QStringLiteral("New Version Available"));
    Label1 = MakePlainLabel(this, "Label1", QStringLiteral("A new version of Quillon is available."), 24, 56);
    Label2 = MakePlainLabel(this, "Label2", QStringLiteral("Do you want to open the web page to download it?"), 24, 85);
    Button1 = MakeButton(this, "Button1", QStringLiteral("Yes"), QRect(24, 120, 105, 25));
    Button2 = MakeButton(this, "Button2", QStringLiteral("No"), QRect(140, 120, 105, 25));
    Button1->setDefault(true);
    setTabOrder(Button1, Button2);
    Button1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &NewVersionDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &NewVersionDialog::Button2Click);
}

void NewVersionDialog::SetHeading(const QString& text)
{
    Label3->setText(text);
    Label3->adjustSize();
}

// The buttons leave Esc alone, so it reaches the window whichever has the focus.
void NewVersionDialog::keyPressEvent(QKeyEvent* event)
{
    FormKeyPress(event);
    if (!event->isAccepted())
        QDialog::keyPressEvent(event);
}

void NewVersionDialog::FormKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close(); // a modal window closed this way answers Cancel
        event->accept();
        return;
    }
    event->ignore();
}

void NewVersionDialog::Button1Click()
{
    accept();
}

void NewVersionDialog::Button2Click()
{
    reject();
}
