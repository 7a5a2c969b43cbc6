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

QString withSeparator(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists, ask the system.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

// <dir>/.. with the given path below it, with a trailing separator.
QString besideParent(const QString& dir, const QString& relative)
{
    return withSeparator(QDir::cleanPath(dir + QStringLiteral("/../") + relative));
}

QString userConfigDir()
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
bool makeFolder(const QString& dir)
{
    const QFileInfo info(dir);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink() || QDir::cleanPath(dir) == QStringLiteral("/"))
        return false;
    const QString parent = QFileInfo(QDir::cleanPath(dir)).absolutePath();
    if (!makeFolder(parent))
        return false;
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(dir).isDir();
}
} // namespace

QString appDir()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    return withSeparator(executableDir());
}

bool isInstalledLayout(const QString& executableDir)
{
    const QString dir = QDir::cleanPath(executableDir);
    return QFileInfo(dir).fileName() == QStringLiteral("bin") && QFileInfo(dir + QStringLiteral("/../share")).isDir();
}

QString dataDir()
{
    const QString programDir = appDir();
    if (!isInstalledLayout(programDir))
        return programDir;
    const QString dir = withSeparator(userConfigDir() + QStringLiteral("/quillon"));
    makeFolder(dir);
    return dir;
}

QString documentDir()
{
    const QString programDir = appDir();
    return isInstalledLayout(programDir) ? besideParent(programDir, QStringLiteral("share/doc/quillon")) : programDir;
}

void setAppDirOverride(const QString& dir)
{
    QMutexLocker lock(&g_mutex);
    g_override = dir.isEmpty() ? QString() : withSeparator(dir);
}
