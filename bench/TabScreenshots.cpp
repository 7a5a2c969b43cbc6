// Writes a picture of the headless main window with each tab shown, for
// comparing the window's look before and after a change:
//   QT_QPA_PLATFORM=offscreen quillon-tab-screenshots OUTDIR
#include "app/MainWindow.h"
#include "app/QuillonApplication.h"
#include "app/widgets/FixedHeightTabWidget.h"
#include "core/util/AppDir.h"

#include <QDir>
#include <QEventLoop>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Lets the window lay out and paint.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QuillonApplication app(argc, argv);
    const QString out = QCoreApplication::arguments().value(1);
    QDir().mkpath(out);
    QTemporaryDir programDir;
    setAppDirOverride(programDir.path());
    MainWindow window({});
    window.show();
    settle();
    auto* tabs = window.findChildren<FixedHeightTabWidget*>().value(0);
    for (const auto* t : window.findChildren<FixedHeightTabWidget*>())
        if (t->count() > tabs->count())
            tabs = const_cast<FixedHeightTabWidget*>(t);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        settle();
        window.grab().save(QStringLiteral("%1/tab%2.png").arg(out).arg(i + 1));
    }
    return 0;
}
