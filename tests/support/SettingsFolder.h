#pragma once
// A program folder of its own for a settings test: the settings file is read
// and written there while the object lives.

#include "core/util/AppDir.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class SettingsFolder
{
public:
    SettingsFolder() { SetAppDirOverride(m_dir.path()); }
    ~SettingsFolder() { SetAppDirOverride(QString()); }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& name = QStringLiteral("Quillon.reg")) const { return m_dir.filePath(name); }

    // Replaces the settings file; false when it could not be written whole.
    bool Write(const QByteArray& bytes) const
    {
        QFile file(FilePath());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // The settings file's bytes; empty when it cannot be read.
    QByteArray Read() const
    {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
