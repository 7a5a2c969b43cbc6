#include "CliApp.h"

#include "AppError.h"
#include "CliExclusion.h"
#include "CliWindow.h"
#include "LocalScans.h"
#include "UrlListScan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr char kUsage[] =
    "Usage:\n"
    "  quillon-cli file PATH [options]       scan one file\n"
    "  quillon-cli text [options]            scan standard input as typed text\n"
    "  quillon-cli urls LISTFILE [options]   scan the pages named in a URL list, one URL per line\n"
    "\n"
    "Prints each address found once, in first-found order, one per line.\n"
    "Options:\n"
    "  --exclude WORD        leave out addresses that WORD matches as a wildcard mask\n"
    "                        or as a regular expression (repeatable)\n"
    "  --exclude-file PATH   the same for every word (line) of a word file (Exclude.db format)\n"
    "  --summary             after the run, print \"Scan finished. N IP(s) were found.\" to standard error\n";

constexpr int kUsageError = 2;
constexpr int kUnusableInput = 2;
constexpr int kOutputFailed = 1;

int Usage(const char* problem)
{
    if (problem)
        std::fprintf(stderr, "quillon-cli: %s\n", problem);
    std::fputs(kUsage, stderr);
    return kUsageError;
}

QByteArray ReadAll(int fd)
{
    QByteArray bytes;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(chunk, n);
    }
    return bytes;
}

struct Arguments
{
    QString command;
    QStringList operands;
    bool summary = false;
    CliExclusion exclusion;
};

void Warn(const QString& text)
{
    std::fprintf(stderr, "quillon-cli: %s\n", text.toLocal8Bit().constData());
}

} // namespace

int RunCli(int argc, char** argv)
{
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--summary")) {
            args.summary = true;
        } else if (arg == QStringLiteral("--exclude") || arg == QStringLiteral("--exclude-file")) {
            const bool word = arg == QStringLiteral("--exclude");
            if (++i >= argc)
                return Usage(word ? "--exclude needs a WORD" : "--exclude-file needs a PATH");
            (word ? args.exclusion.words : args.exclusion.files).append(QString::fromLocal8Bit(argv[i]));
        } else if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            return Usage(nullptr);
        } else if (arg.startsWith(QStringLiteral("--"))) {
            return Usage("unknown option");
        } else if (args.command.isEmpty()) {
            args.command = arg;
        } else {
            args.operands.append(arg);
        }
    }

    // The words of every scan command. A word file that cannot be read would
    // leave words out: no run then.
    const QString exclusionError = ApplyCliExclusion(args.exclusion, Warn);
    if (!exclusionError.isEmpty()) {
        Warn(exclusionError);
        return kUnusableInput;
    }

    CliWindow window;
    window.SetChecked(Control::CheckBox5, args.summary);

    if (args.command == QStringLiteral("file")) {
        if (args.operands.size() != 1)
            return Usage("file needs one PATH");
        window.SetText(Control::Edit1, args.operands.first());
        RunScanFile(window);
    } else if (args.command == QStringLiteral("text")) {
        if (!args.operands.isEmpty())
            return Usage("text reads standard input and takes no operand");
        window.SetText(Control::Memo4, QString::fromUtf8(ReadAll(STDIN_FILENO)));
        RunScanText(window);
    } else if (args.command == QStringLiteral("urls")) {
        if (args.operands.size() != 1)
            return Usage("urls needs one LISTFILE");
        window.SetText(Control::Edit4, args.operands.first());
        try {
            RunScanUrls(window);
        } catch (const AppError& error) {
            // The list exists but cannot be read: the window would report it.
            window.Output().Flush();
            std::fprintf(stderr, "%s\n", error.Text().toLocal8Bit().constData());
            return kUnusableInput;
        }
    } else {
        return Usage(args.command.isEmpty() ? "no command given" : "unknown command");
    }
    window.Output().Flush();
    if (window.Output().WriteFailed())
        return kOutputFailed; // e.g. the reader of a pipe has gone; nothing to tell it
    return window.WarningShown() ? kUnusableInput : 0;
}
