#include "platform/SendToEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// A string value of a desktop entry keeps backslashes, line breaks and tabs
// as escapes.
QString escapeValue(const QString& value)
{
    QString out;
    for (QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

// One argument of an Exec line, always quoted, so that no character of it
// (blanks, quotes, '$', '%') can change what the line starts: '"', '`', '$'
// and '\\' are escaped with a backslash, and '%' is written "%%".
QString quoteArgument(const QString& argument)
{
    QString out = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

// The Exec line's command for the program, the selected files following it.
// GLib looks for the program named first before it undoes "%%", so it would
// refuse an entry whose program path holds a '%'; such a program is started
// through the shell, which is found, and gets the path as an argument.
QString execCommand(const QString& executablePath)
{
    if (!executablePath.contains(QLatin1Char('%')))
        return quoteArgument(executablePath);
    return QStringLiteral("sh -c ") + quoteArgument(QStringLiteral("exec \"$0\" \"$@\"")) + QLatin1Char(' ')
           + quoteArgument(executablePath);
}

} // namespace

QString sendToFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QString sendToEntryPath(const QString& applicationTitle)
{
    const QString folder = sendToFolder();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + applicationTitle + QStringLiteral(".desktop");
}

QString sendToEntryText(const QString& applicationTitle, const QString& executablePath)
{
    QString folder = QFileInfo(executablePath).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2 %F\n"
                          "Path=%3\n"
                          "MimeType=text/plain;inode/directory;\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n")
        .arg(escapeValue(applicationTitle), escapeValue(execCommand(executablePath)), escapeValue(folder));
}

void writeSendToDesktopEntry(const QString& applicationTitle)
{
    const QString path = sendToEntryPath(applicationTitle);
    // A fresh account may not have the folder yet; it is a standard one.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(sendToEntryText(applicationTitle, QCoreApplication::applicationFilePath()).toUtf8());
    file.commit();
}

void removeSendToDesktopEntry(const QString& applicationTitle)
{
    const QString path = sendToEntryPath(applicationTitle);
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}
