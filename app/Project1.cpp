// The program entry: the application, then the main window (whose creation
// runs the start-up sequence), then the other windows, then the message loop.

#include "QuillonApplication.h"
#include "Unit1.h"
#include "UiThreadCall.h"
#include "uFrmAbout.h"

int main(int argc, char** argv)
{
    QuillonApplication app(argc, argv);
    TForm1 form1(QCoreApplication::arguments().mid(1));
    TFrmAbout frmAbout(&form1);
    // The About window (FrmAbout) and the new-version window
    // (FormUpdateAvailable) are created here, hidden.
    form1.ShowAtStart();
    const int status = app.exec();
    MarkUiFinished();
    return status;
}
