#include "CliApp.h"

#include "AppError.h"
#include "CliWindow.h"
#include "FolderScan.h"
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
    "  quillon-cli file PATH [--summary]   scan one file\n"
    "  quillon-cli text [--summary]        scan standard input as typed text\n"
    "  quillon-cli urls LISTFILE [--summary]\n"
    "                                      scan the pages named in a URL list, one URL per line\n"
    "  quillon-cli folder DIR [options]    scan the files of a folder tree\n"
    "\n"
    "Prints each address found once, in first-found order, one per line.\n"
    "--summary         after the run, print \"Scan finished. N IP(s) were found.\" to standard error\n"
    "\n"
    "folder options:\n"
    "  --mask MASK       scan only files whose name matches MASK (* and ?; default \"*.*\", every file)\n"
    "  --no-recurse      scan only the folder's own files, not its sub-folders\n"
    "  --max-mb N        skip files bigger than N MB, 1 to 100000 (default 50)\n"
    "  --no-size-limit   scan files of any size\n"
    "  --include-hidden  also scan hidden files (names beginning with \".\"); hidden folders are never entered\n"
    "  --include-system  do not skip system files (pipes, sockets, devices); they are never read\n";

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
    // Folder options, as the Settings tab's defaults have them.
    bool folderOptionGiven = false;
    QString mask = QStringLiteral("*.*");
    bool recurse = true;
    bool sizeLimit = true;
    int maxMegabytes = 50;
    bool includeHidden = false;
    bool includeSystem = false;
};

constexpr int kMinMegabytes = 1;
constexpr int kMaxMegabytes = 100000;

} // namespace

int RunCli(int argc, char** argv)
{
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--summary")) {
            args.summary = true;
        } else if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            return Usage(nullptr);
        } else if (arg == QStringLiteral("--mask")) {
            if (++i >= argc)
                return Usage("--mask needs a MASK");
            args.mask = QString::fromLocal8Bit(argv[i]); // as typed: blanks are part of the mask
            args.folderOptionGiven = true;
        } else if (arg == QStringLiteral("--max-mb")) {
            if (++i >= argc)
                return Usage("--max-mb needs a number");
            bool ok = false;
            args.maxMegabytes = QString::fromLocal8Bit(argv[i]).toInt(&ok);
            if (!ok || args.maxMegabytes < kMinMegabytes || args.maxMegabytes > kMaxMegabytes)
                return Usage("--max-mb needs a whole number from 1 to 100000");
            args.folderOptionGiven = true;
        } else if (arg == QStringLiteral("--no-recurse")) {
            args.recurse = false;
            args.folderOptionGiven = true;
        } else if (arg == QStringLiteral("--no-size-limit")) {
            args.sizeLimit = false;
            args.folderOptionGiven = true;
        } else if (arg == QStringLiteral("--include-hidden")) {
            args.includeHidden = true;
            args.folderOptionGiven = true;
        } else if (arg == QStringLiteral("--include-system")) {
            args.includeSystem = true;
            args.folderOptionGiven = true;
        } else if (arg.startsWith(QStringLiteral("--"))) {
            return Usage("unknown option");
        } else if (args.command.isEmpty()) {
            args.command = arg;
        } else {
            args.operands.append(arg);
        }
    }
    if (args.folderOptionGiven && args.command != QStringLiteral("folder"))
        return Usage("folder options apply to the folder command only");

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
    } else if (args.command == QStringLiteral("folder")) {
        if (args.operands.size() != 1)
            return Usage("folder needs one DIR");
        window.SetText(Control::Edit2, args.operands.first());
        window.SetText(Control::Edit3, args.mask);
        window.SetChecked(Control::CheckBox1, args.recurse);
        window.SetChecked(Control::CheckBox6, args.sizeLimit);
        window.SetValue(Control::SpinEdit1, args.maxMegabytes);
        window.SetChecked(Control::CheckBox8, !args.includeHidden);
        window.SetChecked(Control::CheckBox7, !args.includeSystem);
        RunFolderScan(window);
    } else {
        return Usage(args.command.isEmpty() ? "no command given" : "unknown command");
    }
    window.Output().Flush();
    if (window.Output().WriteFailed())
        return kOutputFailed; // e.g. the reader of a pipe has gone; nothing to tell it
    return window.WarningShown() ? kUnusableInput : 0;
}
