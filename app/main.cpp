// The program entry: the application, then the main window (whose creation
// runs the start-up sequence), then the other windows, then the message loop.

#include "app/MainWindow.h"
#include "app/QuillonApplication.h"
#include "app/UpdateCheckUi.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/NewVersionDialog.h"
#include "net/InitNetwork.h"

int main(int argc, char** argv)
{
    QuillonApplication app(argc, argv);
    initNetwork();
    MainWindow window(QCoreApplication::arguments().mid(1));
    // The About window and the new-version window, hidden until shown modally.
    AboutDialog aboutDialog(&window);
    NewVersionDialog newVersionDialog(&window);
    setUpdateWindows(&window, &newVersionDialog, window.stopToken());
    window.showAtStart();
    return app.exec();
}
