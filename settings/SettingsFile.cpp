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
    QByteArray bytes;
    if (plan.way != FileWriteWay::Create) {
        // Never replace what cannot be read back first: its content would be lost.
        QFile file(plan.target);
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
