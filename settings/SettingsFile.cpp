#include "settings/SettingsFile.h"

#include "core/util/AppDir.h"
#include "core/util/AtomicFile.h"
#include "settings/SettingsFileCache.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

const QString kSettingsKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon");

namespace {

bool allowed(const QString& path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

QString settingsFilePath()
{
    return dataDir() + QStringLiteral("Quillon.reg");
}

std::optional<RegDocument> openSettingsKey()
{
    const QString path = settingsFilePath();
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // A folder we cannot write to is a key we cannot open with full access.
    if (!folder.isDir() || !allowed(folder.absoluteFilePath(), W_OK | X_OK))
        return std::nullopt;

    // A file we may not write, or one reached through someone else's link,
    // is a key we cannot open: neither read nor written.
    const FileWritePlan plan = planFileWrite(path);
    if (plan.way == FileWriteWay::Refused)
        return std::nullopt;
    RegDocument document;
    if (plan.way != FileWriteWay::Create) {
        // Never replace what cannot be read back first: its content would be lost.
        std::optional<RegDocument> read = readSettingsDocument(plan.target);
        if (!read)
            return std::nullopt;
        document = std::move(*read);
    }

    if (!document.hasKey(kSettingsKey)) {
        document.addKey(kSettingsKey);
        if (!saveSettingsKey(document))
            return std::nullopt;
    }
    return document;
}

bool saveSettingsKey(const RegDocument& document)
{
    const QString path = settingsFilePath();
    // Kept under the file actually written, as the next read names it.
    const QString target = planFileWrite(path).target;
    if (!replaceFileAtomically(path, document.toBytes())) {
        forgetSettingsDocument();
        return false;
    }
    noteSettingsWritten(target, document);
    return true;
}
