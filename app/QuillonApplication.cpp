#include "app/QuillonApplication.h"

#include "app/AppTitle.h"
#include "app/ErrorReport.h"
#include "app/Pictures.h"
#include "app/UiPump.h"
#include "core/RunFlags.h"
#include "res/BuildSettings.h"

QuillonApplication::QuillonApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(AppTitle());
    setApplicationVersion(QStringLiteral(QUILLON_VERSION));
    setOrganizationName(QStringLiteral("Lumbrake"));
    setDesktopFileName(QStringLiteral(QUILLON_APP_ID)); // the applications-menu entry
    InitPictures();
    setWindowIcon(AppIcon());
    InstallUiPump();
}

QuillonApplication::~QuillonApplication()
{
    SetMessagePump(nullptr);
}

bool QuillonApplication::notify(QObject* receiver, QEvent* event)
{
    // Handlers catch their own errors (RunGuarded); this catches what an
    // event override let through, so the program goes on with the next event.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}
