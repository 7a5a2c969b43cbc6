#pragma once
// Runs the real quillon-cli for a test: arguments, standard input, and what
// came back. The environment's proxy settings are removed (tests talk to
// 127.0.0.1 only) and one locale is set (one collation for word order).

#include "tests/TestPaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryFile>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

struct CliResult
{
    int status = -1; // -1 when the process did not end normally
    QByteArray out;
    QByteArray err;

    QStringList lines() const { return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QString errors() const { return QString::fromUtf8(err); }
};

// "1.1.1.1 2.2.2.2" as the lines the front end prints for it.
inline QStringList splitWords(const char* spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A usage error as the front end reports one: status 2, nothing on standard
// output, one line naming the problem and one pointing to --help.
inline bool isUsageError(const CliResult& result)
{
    const QList<QByteArray> lines = result.err.split('\n');
    return result.status == 2 && result.out.isEmpty() && lines.size() == 3 && lines[0].startsWith("quillon-cli: ")
           && lines[1] == "Try 'quillon-cli --help' for more information." && lines[2].isEmpty();
}

inline QProcessEnvironment cliEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

// AddressSanitizer reserves terabytes of address space for its shadow memory,
// so a program built with it cannot even start under an address-space limit.
// Tests that bound a run's memory with one skip in such a build, with this
// message; the plain build checks the bound.
#ifdef QUILLON_ASAN
inline constexpr const char* kNoAddressSpaceLimit =
    "Built with AddressSanitizer, which cannot run under an address-space limit (RLIMIT_AS)";
#else
inline constexpr const char* kNoAddressSpaceLimit = nullptr;
#endif

// With addressSpace, the run may use no more memory than that (RLIMIT_AS):
// a run that needs more fails instead.
inline CliResult runCli(const QStringList& args, const QByteArray& input = {}, rlim_t addressSpace = RLIM_INFINITY)
{
    QProcess process;
    process.setProcessEnvironment(cliEnvironment());
    if (addressSpace != RLIM_INFINITY) {
        process.setChildProcessModifier([addressSpace] {
            const struct rlimit limit
            {
                addressSpace, addressSpace
            };
            ::setrlimit(RLIMIT_AS, &limit);
        });
    }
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

// Runs quillon-cli with arguments in the file system's own bytes, which need
// not be UTF-8 (QProcess would pass them as text); standard input is empty.
inline CliResult runCliWithBytes(const QList<QByteArray>& args)
{
    QTemporaryFile out;
    QTemporaryFile err;
    if (!out.open() || !err.open())
        return {};
    QList<QByteArray> environment;
    const QProcessEnvironment cli = cliEnvironment();
    for (const QString& name : cli.keys())
        environment.append(QFile::encodeName(name) + '=' + QFile::encodeName(cli.value(name)));
    const QByteArray program = QUILLON_CLI_PATH;
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& arg : args)
        argv.push_back(const_cast<char*>(arg.constData()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const QByteArray& entry : environment)
        envp.push_back(const_cast<char*>(entry.constData()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.handle(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.handle(), 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    int status = 0;
    const QDeadlineTimer deadline(60000);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        QThread::msleep(5);
    }
    out.seek(0);
    err.seek(0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out.readAll(), err.readAll()};
}
