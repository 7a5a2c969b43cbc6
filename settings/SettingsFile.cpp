#include "SettingsFile.h"

#include "AppDir.h"
#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

const QString kSettingsKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon");

namespace {

bool Allowed(const QString& path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

QString SettingsFilePath()
{
    return AppDir() + QStringLiteral("Quillon.reg");
}

std::optional<RegDocument> OpenSettingsKey()
{
    const QString path = SettingsFilePath();
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // A folder we cannot write to is a key we cannot open with full access.
    if (!folder.isDir() || !Allowed(folder.absoluteFilePath(), W_OK | X_OK))
        return std::nullopt;

    QByteArray bytes;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        // Never replace what cannot be read back first: its content would be lost.
        if (!info.isFile() || !Allowed(path, R_OK | W_OK))
            return std::nullopt;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
    }

    RegDocument document = RegDocument::FromBytes(bytes);
    if (!document.HasKey(kSettingsKey)) {
        document.AddKey(kSettingsKey);
        if (!SaveSettingsKey(document))
            return std::nullopt;
    }
    return document;
}

bool SaveSettingsKey(const RegDocument& document)
{
    return ReplaceFileAtomically(SettingsFilePath(), document.ToBytes());
}
