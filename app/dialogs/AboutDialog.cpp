/*
 * Builds the About window at fixed pixel positions and opens its links. The constructor creates
 * all controls as children, which Qt deletes with the window, and connects the two links and two
 * icons to the private open methods. Those pass addresses from WebPages, or the licence file's
 * path, to the desktop opener. The window is reused: showCentredOver places it and runs it
 * modally, and closing only ends that showing.
 */
#include "app/dialogs/AboutDialog.h"

#include "app/DesktopOpener.h"
#include "app/Pictures.h"
#include "app/UpdateCheckUi.h"
#include "app/WebPages.h"
#include "app/dialogs/DialogParts.h"
#include "app/widgets/ImageLabel.h"
#include "app/widgets/LinkLabel.h"
#include "core/util/AppDir.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace {

// An etched rule two pixels high across the window.
QFrame* makeRule(QWidget* parent, const char* name, int top, int width)
{
    // A sunken line of width 1 with no middle part is one dark and one light pixel row, hence the
    // height of 2 below.
    auto* rule = new QFrame(parent);
    rule->setObjectName(QLatin1String(name));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setLineWidth(1);
    rule->setMidLineWidth(0);
    rule->setGeometry(0, top, width, 2);
    return rule;
}

ImageLabel* makeIcon(QWidget* parent, const char* name, const QString& resource, int left, int top)
{
    auto* icon = new ImageLabel(resource, QSize(32, 32), parent);
    icon->setObjectName(QLatin1String(name));
    icon->setClickable(true);
    // The widget is larger than the 32 by 32 picture size. With a width of 36, the icon at 42 ends
    // at 78, which leaves 15 pixels before the one at 93.
    icon->setGeometry(left, top, 36, 33);
    return icon;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    initPictures();
    setObjectName(QStringLiteral("aboutDialog"));
    // A fixed frame with the close box alone: no minimise, maximise or help.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About"));
    setFont(tahomaFont(11));
    // Must come before the rules and the strip, which take their length from width(): from here on
    // that is 464.
    setFixedSize(464, 298);
    // Key preview: no control of this window takes the focus, so every key
    // press reaches the window itself (keyPressEvent).
    setFocusPolicy(Qt::StrongFocus);

    // The white strip between two rules, with the logo.
    m_upperRule = makeRule(this, "upperRule", 0, width());
    m_logoStrip = new QWidget(this);
    m_logoStrip->setObjectName(QStringLiteral("logoStrip"));
    // Fills the gap between the rules exactly: the upper one covers rows 0 and 1, the strip rows 2
    // to 54, and the lower one starts at 55.
    m_logoStrip->setGeometry(0, 2, width(), 53);
    // A child widget does not paint its own background by default, so without this the white
    // palette would have no effect.
    m_logoStrip->setAutoFillBackground(true);
    QPalette white = m_logoStrip->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_logoStrip->setPalette(white);
    m_logoImage = new ImageLabel(QStringLiteral(":/res/logo.png"), QSize(154, 31), m_logoStrip);
    m_logoImage->setObjectName(QStringLiteral("logoImage"));
    // Relative to the strip, not the window: row 16 here is row 18 of the window.
    m_logoImage->setGeometry(42, 16, 154, 31);
    m_lowerRule = makeRule(this, "lowerRule", 55, width());

    m_productLabel = makePlainLabel(this, "productLabel", QStringLiteral("Lumbrake Quillon"), 42, 80);
    // Only size and weight are set on this font; the label takes the family from the dialog's
    // Tahoma. The bold font below likewise keeps the dialog's 11 pixels.
    QFont title;
    title.setPixelSize(13);
    title.setBold(true);
    m_productLabel->setFont(title);
    m_versionLabel =
        makePlainLabel(this, "versionLabel", QStringLiteral("Version 1.0.0.0 (24 September 2018)"), 42, 111);
    QFont bold;
    bold.setBold(true);
    m_versionLabel->setFont(bold);
    m_copyrightLabel =
        makePlainLabel(this, "copyrightLabel", QStringLiteral("Copyright (c) Lumbrake. All rights reserved."), 42, 137);

    m_homepageLink = new LinkLabel(makerWebAddress(), this);
    m_homepageLink->setObjectName(QStringLiteral("homepageLink"));
    m_homepageLink->move(42, 166);
    m_eulaLink = new LinkLabel(QStringLiteral("End User License Agreement"), this);
    m_eulaLink->setObjectName(QStringLiteral("eulaLink"));
    m_eulaLink->move(42, 195);

    m_facebookIcon = makeIcon(this, "facebookIcon", QStringLiteral(":/res/facebook-like.png"), 42, 231);
    m_twitterIcon = makeIcon(this, "twitterIcon", QStringLiteral(":/res/tweet.png"), 93, 231);

    // makePlainLabel sized its labels before the bold fonts were set, so they are measured again
    // here; otherwise the wider text could be cut off. The casts give the list a single element
    // type.
    for (QLabel* label : {m_productLabel, m_versionLabel, m_copyrightLabel, static_cast<QLabel*>(m_homepageLink),
                          static_cast<QLabel*>(m_eulaLink)})
        label->adjustSize();

    connect(m_homepageLink, &LinkLabel::clicked, this, &AboutDialog::openHomepage);
    connect(m_eulaLink, &LinkLabel::clicked, this, &AboutDialog::openEula);
    connect(m_twitterIcon, &ImageLabel::clicked, this, &AboutDialog::openTwitter);
    connect(m_facebookIcon, &ImageLabel::clicked, this, &AboutDialog::openFacebook);
}

void AboutDialog::showCentredOver(QWidget* owner)
{
    if (isVisible())
        return;
    // Centred anew at every showing: the main window may have moved.
    centreOver(*this, owner);
    // Returns only when the window has been closed, so the centring has to be done before it.
    exec();
}

void AboutDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // QDialog answers a close with reject(), so exec() in showCentredOver returns.
        close(); // ends the modal showing
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutDialog::openHomepage()
{
    openWithDesktop(aboutHomepageUrl());
}

void AboutDialog::openEula()
{
    // The name is appended without a separator, so documentDir() has to end with one.
    openDocumentIfExists(documentDir() + QStringLiteral("Eula.txt"));
}

void AboutDialog::openTwitter()
{
    // Opened as configured, while the home page and Facebook use their About forms.
    openWithDesktop(twitterUrl());
}

void AboutDialog::openFacebook()
{
    openWithDesktop(aboutFacebookUrl());
}
