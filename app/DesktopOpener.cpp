#include "app/DesktopOpener.h"

#include "core/input/PathTests.h"

#include <QDesktopServices>

namespace {

// UI thread only.
DesktopOpener g_opener;

} // namespace

void setDesktopOpener(DesktopOpener opener)
{
    g_opener = std::move(opener);
}

void openWithDesktop(const QUrl& url)
{
    try {
        if (g_opener)
            g_opener(url);
        else
            QDesktopServices::openUrl(url);
    } catch (...) {
        // A viewer or browser that does not start is not reported.
    }
}

void openDocumentIfExists(const QString& path)
{
    if (isExistingFile(path))
        openWithDesktop(QUrl::fromLocalFile(path));
}
