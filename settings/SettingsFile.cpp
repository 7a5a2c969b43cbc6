#include "SettingsFile.h"

#include "AppDir.h"
#include "AtomicFile.h"
#include "SettingsFileCache.h"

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

    RegDocument document;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        // Never replace what cannot be read back first: its content would be lost.
        if (!info.isFile() || !Allowed(path, R_OK | W_OK))
            return std::nullopt;
        std::optional<RegDocument> read = ReadSettingsDocument(path);
        if (!read)
            return std::nullopt;
        document = std::move(*read);
    }

    if (!document.HasKey(kSettingsKey)) {
        document.AddKey(kSettingsKey);
        if (!SaveSettingsKey(document))
            return std::nullopt;
    }
    return document;
}

bool SaveSettingsKey(const RegDocument& document)
{
    const QString path = SettingsFilePath();
    if (!ReplaceFileAtomically(path, document.ToBytes())) {
        ForgetSettingsDocument();
        return false;
    }
    NoteSettingsWritten(path, document);
    return true;
}
