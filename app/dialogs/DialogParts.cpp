/*
 * Makes the font and the captions shared by the small windows; the parent owns each label.
 */
#include "app/dialogs/DialogParts.h"

#include <QLabel>

QFont tahomaFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel* makePlainLabel(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->move(left, top);
    // Measured with the present font: callers that change font or text must adjust again.
    label->adjustSize();
    return label;
}
