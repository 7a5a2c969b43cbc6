#include "cli/CliApp.h"

#include "core/AppError.h"
#include "cli/CliArguments.h"
#include "cli/CliExclusion.h"
#include "cli/TerminalView.h"
#include "runs/FolderScan.h"
#include "runs/LocalScans.h"
#include "core/StreamedText.h"
#include "runs/UrlListScan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr char kUsage[] =
    "Usage:\n"
    "  quillon-cli file PATH [options]       scan one file\n"
    "  quillon-cli text [options]            scan standard input as typed text\n"
    "  quillon-cli folder DIR [options]      scan the files of a folder tree\n"
    "  quillon-cli urls LISTFILE [options]   scan the pages named in a URL list, one URL per line\n"
    "\n"
    "Prints each address found once, in first-found order, one per line.\n"
    "Options:\n"
    "  --exclude WORD        leave out addresses that WORD matches as a wildcard mask\n"
    "                        or as a regular expression (repeatable)\n"
    "  --exclude-file PATH   the same for every word (line) of a word file (Exclude.db format)\n"
    "  --summary             after the run, print \"Scan finished. N IP(s) were found.\" to standard error\n"
    "Folder options:\n"
    "  --mask MASK           scan only files whose name matches MASK (* and ?; default \"*.*\", every file)\n"
    "  --no-recurse          scan only the folder's own files, not its sub-folders\n"
    "  --max-mb N            skip files bigger than N MB, 1 to 100000 (default 50)\n"
    "  --no-size-limit       scan files of any size\n"
    "  --include-hidden      also scan hidden files (names beginning with \".\"); hidden folders are never entered\n"
    "  --include-system      do not skip system files (pipes, sockets, devices); they are never read\n"
    "URL list options:\n"
    "  --max-time SECONDS    give up a page after SECONDS (fractions allowed; default 60), keeping\n"
    "                        what it sent until then\n";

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

// What has arrived of the input, as soon as anything has; 0 at its end.
ssize_t ReadSome(int fd, char* buffer, std::size_t len)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, len);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

void Warn(const QString& text)
{
    std::fprintf(stderr, "quillon-cli: %s\n", text.toLocal8Bit().constData());
}

} // namespace

int RunCli(int argc, char** argv)
{
    CliArguments args;
    const QString problem = ParseCliArguments(argc, argv, args);
    if (!problem.isEmpty())
        return Usage(problem.toLocal8Bit().constData());
    if (args.help)
        return Usage(nullptr);

    // The words of every scan command. A word file that cannot be read would
    // leave words out: no run then.
    const QString exclusionError = ApplyCliExclusion(args.exclusion, Warn);
    if (!exclusionError.isEmpty()) {
        Warn(exclusionError);
        return kUnusableInput;
    }

    // The process's flags: the extraction and the walk read them at each match.
    const StopToken stop = ProcessStopToken();
    TerminalView view(args.summary, stop);

    if (args.command == QStringLiteral("file")) {
        if (args.operands.size() != 1)
            return Usage("file needs one PATH");
        RunScanFile(view, args.operands.first(), stop);
    } else if (args.command == QStringLiteral("text")) {
        if (!args.operands.isEmpty())
            return Usage("text reads standard input and takes no operand");
        // Scanned as it arrives; before each wait for more input the addresses
        // found so far go out, so whoever reads them sees them at once.
        StreamedText input([&view](char* buffer, std::size_t len) {
            view.Output().Flush();
            return ReadSome(STDIN_FILENO, buffer, len);
        });
        RunScanTextStream(view, input, stop);
    } else if (args.command == QStringLiteral("urls")) {
        if (args.operands.size() != 1)
            return Usage("urls needs one LISTFILE");
        try {
            RunScanUrls(view, args.operands.first(), stop,
                        args.maxTime.count() > 0 ? args.maxTime : kHttpTotalLimit);
        } catch (const AppError& error) {
            // The list exists but cannot be read: the window would report it.
            view.Output().Flush();
            std::fprintf(stderr, "%s\n", error.Text().toLocal8Bit().constData());
            return kUnusableInput;
        }
    } else if (args.command == QStringLiteral("folder")) {
        if (args.operands.size() != 1)
            return Usage("folder needs one DIR");
        FolderScanOptions options;
        options.Folder = args.operands.first();
        options.Mask = args.mask;
        options.RecursiveScanFolders = args.recurse;
        options.SkipFilesBiggerThan = args.sizeLimit;
        options.MBsValue = args.maxMegabytes;
        options.SkipHiddenFiles = !args.includeHidden;
        options.SkipSystemFiles = !args.includeSystem;
        RunFolderScan(view, options, stop);
    } else {
        return Usage(args.command.isEmpty() ? "no command given" : "unknown command");
    }
    view.Output().Flush();
    if (view.Output().WriteFailed())
        return kOutputFailed; // e.g. the reader of a pipe has gone; nothing to tell it
    return view.WarningShown() ? kUnusableInput : 0;
}
