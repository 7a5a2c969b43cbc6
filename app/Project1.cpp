// The program entry: the application, then the main window (whose creation
// runs the start-up sequence), then the other windows, then the message loop.

#include "Form.UpdateAvailable.h"
#include "InitNetwork.h"
#include "QuillonApplication.h"
#include "Unit1.h"
#include "UpdateCheckHandlers.h"
#include "uFrmAbout.h"

int main(int argc, char** argv)
{
    QuillonApplication app(argc, argv);
    InitNetwork();
    TForm1 form1(QCoreApplication::arguments().mid(1));
    // The About window and the new-version window, hidden until shown modally.
    TFrmAbout frmAbout(&form1);
    TFormUpdateAvailable formUpdateAvailable(&form1);
    SetUpdateWindows(&form1, &formUpdateAvailable);
    form1.ShowAtStart();
    return app.exec();
}
