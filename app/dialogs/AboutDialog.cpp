#include "app/dialogs/AboutDialog.h"

#include "core/AppDir.h"
#include "app/DesktopOpener.h"
#include "app/dialogs/DialogParts.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/PictureBox.h"
#include "app/Pictures.h"
#include "app/UpdateCheckUi.h"
#include "app/WebPages.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace {

// An etched rule two pixels high across the window.
QFrame* MakeRule(QWidget* parent, const char* name, int top, int width)
{
    auto* rule = new QFrame(parent);
    rule->setObjectName(QLatin1String(name));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setLineWidth(1);
    rule->setMidLineWidth(0);
    rule->setGeometry(0, top, width, 2);
    return rule;
}

PictureBox* MakeIcon(QWidget* parent, const char* name, const QString& resource, int left, int top)
{
    auto* icon = new PictureBox(resource, QSize(32, 32), parent);
    icon->setObjectName(QLatin1String(name));
    icon->SetClickable(true);
    icon->setGeometry(left, top, 36, 33);
    return icon;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    InitPictures();
    setObjectName(QStringLiteral("FrmAbout"));
    // A fixed frame with the close box alone: no minimise, maximise or help.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About"));
    setFont(TahomaFont(11));
    setFixedSize(464, 298);

    // The white strip between two rules, with the logo.
    Bevel1 = MakeRule(this, "Bevel1", 0, width());
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 2, width(), 53);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    Image1 = new PictureBox(QStringLiteral(":/res/logo.png"), QSize(154, 31), Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(42, 16, 154, 31);
    Bevel2 = MakeRule(this, "Bevel2", 55, width());

    Label1 = MakePlainLabel(this, "Label1", QStringLiteral("Lumbrake Quillon"), 42, 80);
    QFont title;
    title.setPixelSize(13);
    title.setBold(true);
    Label1->setFont(title);
    Label7 = MakePlainLabel(this, "Label7", QStringLiteral("Version 1.0.0.0 (24 September 2018)"), 42, 111);
    QFont bold;
    bold.setBold(true);
    Label7->setFont(bold);
    Label2 = MakePlainLabel(this, "Label2", QStringLiteral("Copyright (c) Lumbrake. All rights reserved."), 42, 137);

    Label3 = new LinkLabel(MakerWebAddress(), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->move(42, 166);
    Label4 = new LinkLabel(QStringLiteral("End User License Agreement"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->move(42, 195);

    imgFacebookLike = MakeIcon(this, "imgFacebookLike", QStringLiteral(":/res/facebook-like.png"), 42, 231);
    imgTweet = MakeIcon(this, "imgTweet", QStringLiteral(":/res/tweet.png"), 93, 231);

    for (QLabel* label : {Label1, Label7, Label2, static_cast<QLabel*>(Label3), static_cast<QLabel*>(Label4)})
        label->adjustSize();

    connect(Label3, &LinkLabel::clicked, this, &AboutDialog::Label3Click);
    connect(Label4, &LinkLabel::clicked, this, &AboutDialog::Label4Click);
    connect(imgTweet, &PictureBox::clicked, this, &AboutDialog::imgTweetClick);
    connect(imgFacebookLike, &PictureBox::clicked, this, &AboutDialog::imgFacebookLikeClick);
    FormCreate();
}

void AboutDialog::FormCreate()
{
    // Key preview: no control of this window takes the focus, so every key
    // press reaches the window itself (keyPressEvent).
    setFocusPolicy(Qt::StrongFocus);
}

void AboutDialog::ShowCentredOver(QWidget* owner)
{
    if (isVisible())
        return;
    // Centred anew at every showing: the main window may have moved.
    CentreOver(*this, owner);
    exec();
}

void AboutDialog::keyPressEvent(QKeyEvent* event)
{
    FormKeyPress(event);
    if (!event->isAccepted())
        QDialog::keyPressEvent(event);
}

void AboutDialog::FormKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close(); // ends the modal showing
        event->accept();
        return;
    }
    event->ignore();
}

void AboutDialog::Label3Click()
{
    OpenWithDesktop(AboutHomepageUrl());
}

void AboutDialog::Label4Click()
{
    OpenDocumentIfExists(DocumentDir() + QStringLiteral("Eula.txt"));
}

void AboutDialog::imgTweetClick()
{
    OpenWithDesktop(TwitterUrl());
}

void AboutDialog::imgFacebookLikeClick()
{
    OpenWithDesktop(AboutFacebookUrl());
}
