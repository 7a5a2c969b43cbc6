#pragma once
// Runs the real quillon-cli for a test: arguments, standard input, and what
// came back. The environment's proxy settings are removed (tests talk to
// 127.0.0.1 only) and one locale is set (one collation for word order).

#include "TestPaths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

struct CliResult
{
    int status = -1; // -1 when the process did not end normally
    QByteArray out;
    QByteArray err;

    QStringList Lines() const { return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QString Errors() const { return QString::fromUtf8(err); }
};

inline CliResult RunCli(const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLON_CLI_PATH), args);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}
