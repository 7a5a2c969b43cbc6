#include "core/util/AppDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>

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

// <dir>/.. with the given path below it, with a trailing separator.
QString BesideParent(const QString& dir, const QString& relative)
{
    return WithSeparator(QDir::cleanPath(dir + QStringLiteral("/../") + relative));
}

QString UserConfigDir()
{
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // A relative $XDG_CONFIG_HOME is to be ignored: it would put the files
    // wherever the program was started, perhaps its installation folder.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config;
}

// Makes dir and its missing parents, each for its owner only, as the XDG base
// directory rules ask. False when dir is not a folder afterwards.
bool MakeFolder(const QString& dir)
{
    const QFileInfo info(dir);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink() || QDir::cleanPath(dir) == QStringLiteral("/"))
        return false;
    const QString parent = QFileInfo(QDir::cleanPath(dir)).absolutePath();
    if (!MakeFolder(parent))
        return false;
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(dir).isDir();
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

bool IsInstalledLayout(const QString& executableDir)
{
    const QString dir = QDir::cleanPath(executableDir);
    return QFileInfo(dir).fileName() == QStringLiteral("bin") && QFileInfo(dir + QStringLiteral("/../share")).isDir();
}

QString DataDir()
{
    const QString appDir = AppDir();
    if (!IsInstalledLayout(appDir))
        return appDir;
    const QString dir = WithSeparator(UserConfigDir() + QStringLiteral("/quillon"));
    MakeFolder(dir);
    return dir;
}

QString DocumentDir()
{
    const QString appDir = AppDir();
    return IsInstalledLayout(appDir) ? BesideParent(appDir, QStringLiteral("share/doc/quillon")) : appDir;
}

void SetAppDirOverride(const QString& dir)
{
    QMutexLocker lock(&g_mutex);
    g_override = dir.isEmpty() ? QString() : WithSeparator(dir);
}
