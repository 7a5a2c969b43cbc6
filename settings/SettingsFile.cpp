#include "settings/SettingsFile.h"

#include "core/util/AppDir.h"
#include "core/util/AtomicFile.h"
#include "settings/SettingsFileCache.h"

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
    return DataDir() + QStringLiteral("Quillon.reg");
}

std::optional<RegDocument> OpenSettingsKey()
{
    const QString path = SettingsFilePath();
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // A folder we cannot write to is a key we cannot open with full access.
    if (!folder.isDir() || !Allowed(folder.absoluteFilePath(), W_OK | X_OK))
        return std::nullopt;

    // A file we may not write, or one reached through someone else's link,
    // is a key we cannot open: neither read nor written.
    const FileWritePlan plan = PlanFileWrite(path);
    if (plan.way == FileWriteWay::Refused)
        return std::nullopt;
    RegDocument document;
    if (plan.way != FileWriteWay::Create) {
        // Never replace what cannot be read back first: its content would be lost.
        std::optional<RegDocument> read = ReadSettingsDocument(plan.target);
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
    // Kept under the file actually written, as the next read names it.
    const QString target = PlanFileWrite(path).target;
    if (!ReplaceFileAtomically(path, document.ToBytes())) {
        ForgetSettingsDocument();
        return false;
    }
    NoteSettingsWritten(target, document);
    return true;
}
