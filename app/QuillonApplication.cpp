#include "app/QuillonApplication.h"

#include "app/AppTitle.h"
#include "app/ErrorReport.h"
#include "app/Pictures.h"
#include "res/BuildSettings.h"

QuillonApplication::QuillonApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(appTitle());
    setApplicationVersion(QStringLiteral(QUILLON_VERSION));
    setOrganizationName(QStringLiteral("Lumbrake"));
    setDesktopFileName(QStringLiteral(QUILLON_APP_ID)); // the applications-menu entry
    initPictures();
    setWindowIcon(appIcon());
}

QuillonApplication::~QuillonApplication() = default;

bool QuillonApplication::notify(QObject* receiver, QEvent* event)
{
    // Handlers catch their own errors (runGuarded); this catches what an
    // event override let through, so the program goes on with the next event.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}
