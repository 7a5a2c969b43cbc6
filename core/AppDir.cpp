/*
 * Answers with the override while one is set, otherwise with the executable's folder, looked up
 * anew on each call. Either way the path ends in a slash.
 */
#include "AppDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {
QMutex g_mutex;
QString g_override; // guarded by g_mutex

QString WithSeparator(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString ExecutableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists, ask the system.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}
} // namespace

QString AppDir()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    return WithSeparator(ExecutableDir());
}

void SetAppDirOverride(const QString& dir)
{
    QMutexLocker lock(&g_mutex);
    // An empty dir must bypass WithSeparator, which would turn it into "/" and so set an override.
    g_override = dir.isEmpty() ? QString() : WithSeparator(dir);
}
