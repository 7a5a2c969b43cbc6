#include "app/DesktopOpener.h"

#include "core/PathTests.h"

#include <QDesktopServices>

namespace {

// UI thread only.
DesktopOpener g_opener;

} // namespace

void SetDesktopOpener(DesktopOpener opener)
{
    g_opener = std::move(opener);
}

void OpenWithDesktop(const QUrl& url)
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

void OpenDocumentIfExists(const QString& path)
{
    if (IsExistingFile(path))
        OpenWithDesktop(QUrl::fromLocalFile(path));
}
