#pragma once
// Opens documents and web pages with the desktop's own programs (the file's
// associated viewer, the browser). A failure is never reported: the user
// sees that nothing opened. Tests replace the opener to see what would open.

#include <QString>
#include <QUrl>

#include <functional>

using DesktopOpener = std::function<void(const QUrl& url)>;

// An empty opener restores the desktop's (QDesktopServices::openUrl).
void setDesktopOpener(DesktopOpener opener);

// Opens url; whatever goes wrong is swallowed.
void openWithDesktop(const QUrl& url);

// Opens the file at path only when it exists and is no folder.
void openDocumentIfExists(const QString& path);
