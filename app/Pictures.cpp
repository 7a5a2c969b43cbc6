#include "app/Pictures.h"

#include <QString>

// Outside any namespace, as the resource initialiser requires.
static void RegisterPictureResource()
{
    Q_INIT_RESOURCE(quillon);
}

void InitPictures()
{
    static const bool registered = (RegisterPictureResource(), true);
    Q_UNUSED(registered);
}

QIcon AppIcon()
{
    InitPictures();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/res/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}
