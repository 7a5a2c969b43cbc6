#pragma once
// A temporary folder for a test's files, removed with the test object.

#include <QFile>
#include <QTemporaryDir>

#include <QtGlobal>

class FixtureFolder : public QTemporaryDir
{
public:
    // Writes bytes as the file name in the folder (replacing it); its path.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write fixture");
        file.write(bytes);
        return path;
    }
};
