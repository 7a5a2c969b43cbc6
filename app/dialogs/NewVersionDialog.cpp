#include "app/dialogs/NewVersionDialog.h"

#include "app/dialogs/DialogParts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr QSize kDesignedSize(425, 191);

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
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
    setObjectName(QStringLiteral("newVersionDialog"));
    // A fixed dialog frame with the close box alone: no minimise, maximise or help.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("New Version Available"));
    setFont(tahomaFont(11, false));
    setFixedSize(kDesignedSize);

    m_headingLabel = makePlainLabel(this, "headingLabel", QStringLiteral("New Version Available"), 24, 24);
    m_headingLabel->setFont(tahomaFont(13, true));
    m_headingLabel->adjustSize();
    m_oneLineHeadingHeight = m_headingLabel->height();
    m_messageLabel =
        makePlainLabel(this, "messageLabel", QStringLiteral("A new version of Quillon is available."), 24, 56);
    m_questionLabel = makePlainLabel(this, "questionLabel",
                                     QStringLiteral("Do you want to open the web page to download it?"), 24, 85);
    m_downloadButton = makeButton(this, "downloadButton", QStringLiteral("Yes"), QRect(24, 120, 105, 25));
    m_dismissButton = makeButton(this, "dismissButton", QStringLiteral("No"), QRect(140, 120, 105, 25));
    m_downloadButton->setDefault(true);
    setTabOrder(m_downloadButton, m_dismissButton);
    m_downloadButton->setFocus();

    connect(m_downloadButton, &QPushButton::clicked, this, &NewVersionDialog::accept);
    connect(m_dismissButton, &QPushButton::clicked, this, &NewVersionDialog::reject);
}

void NewVersionDialog::setHeading(const QString& text)
{
    m_headingLabel->setText(text);
    m_headingLabel->adjustSize();
    // The version text comes from the server and may hold several lines or a
    // long one: what is below the heading moves down by its extra lines, and
    // the window grows to hold it all.
    const int extra = qMax(0, m_headingLabel->height() - m_oneLineHeadingHeight);
    m_messageLabel->move(24, 56 + extra);
    m_questionLabel->move(24, 85 + extra);
    m_downloadButton->move(24, 120 + extra);
    m_dismissButton->move(140, 120 + extra);
    setFixedSize(qMax(kDesignedSize.width(), m_headingLabel->geometry().right() + 1 + 24),
                 kDesignedSize.height() + extra);
}

// The buttons leave Esc alone, so it reaches the window whichever has the focus.
void NewVersionDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close(); // a modal window closed this way answers Cancel
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
