#include "cli/CliInputs.h"

#include "core/input/ExtractIPsFromFile.h"
#include "core/walk/FolderScanOptions.h"
#include "core/input/PathTests.h"
#include "core/walk/ScanFolder.h"
#include "core/input/StreamedText.h"
#include "core/util/UniqueFd.h"

#include <atomic>
#include <memory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Warn = void (*)(const QString& text);

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A path on the command line that names nothing gets the window's words for it.
bool namesNothing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

// A file operand other than "-": a regular file by the file reader's rules; a
// pipe or device (say <(zcat x.gz) or /dev/stdin) read to its end, as
// standard input is. Returns the problem, empty when there is none; used is
// set once the path names something that can be scanned.
QString scanFileOperand(const QString& path, ResultList& results, const RunContext& context, bool& used)
{
    const QByteArray native = nativePath(path);
    if (native.isEmpty() || native.contains('\0'))
        return QStringLiteral("File does not exist!");
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return namesNothing(errno) ? QStringLiteral("File does not exist!") : systemError(errno);
    if (S_ISDIR(st.st_mode))
        return systemError(EISDIR);
    used = true;
    if (S_ISREG(st.st_mode))
        return scanNativeFile(native, results, context);
    // Opened without O_NONBLOCK: a named pipe waits for its writer, as in grep.
    UniqueFd fd(::open(native.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        return systemError(errno);
    return scanInputStream(fd.get(), results, context);
}

// Why a folder operand is no folder that can be walked.
QString folderOperandProblem(const QString& path)
{
    const QByteArray native = nativePath(path);
    struct stat st;
    if (!native.isEmpty() && !native.contains('\0') && ::stat(native.constData(), &st) != 0 && !namesNothing(errno))
        return systemError(errno);
    return QStringLiteral("Directory does not exist!");
}

FolderScanOptions optionsFor(const CliArguments& args, const QString& folder)
{
    FolderScanOptions options;
    options.Folder = folder;
    options.Mask = args.mask;
    options.RecursiveScanFolders = args.recurse;
    options.SkipFilesBiggerThan = args.sizeLimit;
    options.MBsValue = args.maxMegabytes;
    options.SkipHiddenFiles = !args.includeHidden;
    options.SkipSystemFiles = !args.includeSystem;
    return options;
}

} // namespace

namespace {
bool g_standardInputClosed = false;
}

void holdClosedStandardInput()
{
    if (::fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF)
        return;
    g_standardInputClosed = true;
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); // the lowest free number: 0
    if (fd > STDIN_FILENO)
        ::close(fd);
}

QString standardInputProblem()
{
    if (g_standardInputClosed)
        return systemError(EBADF);
    struct stat st;
    if (::fstat(STDIN_FILENO, &st) != 0)
        return systemError(errno);
    return S_ISDIR(st.st_mode) ? systemError(EISDIR) : QString();
}

bool scanCliInputs(const CliArguments& args, ResultList& results, Warn warn, bool& inputUsed,
                   const RunContext& base, const InputReader& readInput)
{
    const StopToken& stop = base.stop;
    stop.reset();
    inputUsed = false;
    bool usable = true;
    if (args.command == QStringLiteral("text")) {
        if (const QString problem = standardInputProblem(); !problem.isEmpty()) {
            warn(QStringLiteral("standard input: ") + problem);
            return false;
        }
        inputUsed = true;
        results.beginInput(QByteArrayLiteral("-"));
        StreamedText input(readInput);
        if (input.hasText())
            input.extract(results, base);
        return true;
    }

    // A file or folder that a walk could not use, or damaged compressed
    // content, is told; the walk goes on.
    auto fileProblems = std::make_shared<std::atomic<bool>>(false);
    RunContext context = base;
    context.decompress = args.decompress;
    context.reportProblem = [warn, fileProblems](const QByteArray& nativePath, const QString& problem) {
        *fileProblems = true;
        warn(pathFromNative(nativePath) + QStringLiteral(": ") + problem);
    };
    const bool files = args.command == QStringLiteral("file");
    for (const QString& operand : args.operands) {
        if (stop.stopping())
            break;
        if (files && operand == QStringLiteral("-")) {
            results.beginInput(QByteArrayLiteral("-"));
            const QString closed = standardInputProblem();
            const QString problem =
                !closed.isEmpty() ? closed : scanInputStream(STDIN_FILENO, results, context, readInput);
            inputUsed = true;
            if (!problem.isEmpty()) {
                warn(QStringLiteral("standard input: ") + problem);
                usable = false;
            }
            continue;
        }
        // A path is taken exactly as given, blanks included (the window's path boxes trim theirs).
        if (files) {
            results.beginInput(nativePath(operand));
            const QString problem = scanFileOperand(operand, results, context, inputUsed);
            if (!problem.isEmpty()) {
                warn(operand + QStringLiteral(": ") + problem);
                usable = false;
            }
        } else {
            if (!isExistingDirectory(operand)) {
                warn(operand + QStringLiteral(": ") + folderOperandProblem(operand));
                usable = false;
                continue;
            }
            inputUsed = true;
            const FolderScanOptions options = optionsFor(args, operand);
            scanFolder(operand, options, options.RecursiveScanFolders, results, context);
        }
    }
    return usable && !*fileProblems;
}
