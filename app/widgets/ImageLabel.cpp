/*
 * Draws a picture at a fixed size and turns a left press and release into clicked(). The press is
 * remembered in m_pressed, and the release counts only inside the box.
 */
#include "app/widgets/ImageLabel.h"

#include <QMouseEvent>
#include <QPainter>

ImageLabel::ImageLabel(const QString& resource, QSize pictureSize, QWidget* parent)
    : QWidget(parent)
    , m_picture(resource)
    , m_pictureSize(pictureSize)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ImageLabel::setClickable(bool clickable)
{
    m_clickable = clickable;
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void ImageLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The screen's ratio asks for enough pixels: a 32 by 32 picture at ratio 2 may use 64 by 64.
    const QPixmap pixmap = m_picture.pixmap(m_pictureSize, devicePixelRatioF());
    painter.drawPixmap(QRect(QPoint(0, 0), m_pictureSize), pixmap);
}

void ImageLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = m_clickable && event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void ImageLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    // The signal comes last, when the pressed state is already reset.
    if (click)
        emit clicked();
}
