#pragma once
// A picture drawn at its designed size in device-independent pixels, from
// the resource's plain or @2x file as the screen needs, and clipped by the
// box. Optionally clickable, with a hand cursor.

#include <QIcon>
#include <QWidget>

class ImageLabel : public QWidget
{
    Q_OBJECT

public:
    ImageLabel(const QString& resource, QSize pictureSize, QWidget* parent = nullptr);

    void setClickable(bool clickable);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QIcon m_picture;
    QSize m_pictureSize;
    bool m_clickable = false;
    bool m_pressed = false;
};
