/*
 * Registers the compiled-in pictures once and builds the application icon from them; appIcon
 * registers them itself, so it does not depend on an earlier call.
 */
#include "app/Pictures.h"

#include <QString>

// Outside any namespace, as the resource initialiser requires.
static void registerPictureResource()
{
    Q_INIT_RESOURCE(quillon);
}

void initPictures()
{
    // A static local is initialised once, so later calls skip the registration.
    static const bool registered = (registerPictureResource(), true);
    Q_UNUSED(registered);
}

QIcon appIcon()
{
    initPictures();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/res/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}
