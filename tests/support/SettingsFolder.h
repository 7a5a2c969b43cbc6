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
    SettingsFolder() { setAppDirOverride(m_dir.path()); }
    ~SettingsFolder() { setAppDirOverride(QString()); }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name = QStringLiteral("Quillon.reg")) const { return m_dir.filePath(name); }

    // Replaces the settings file; false when it could not be written whole.
    bool write(const QByteArray& bytes) const
    {
        QFile file(filePath());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // The settings file's bytes; empty when it cannot be read.
    QByteArray read() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
