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

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A path on the command line that names nothing gets the window's words for it.
bool NamesNothing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

// A file operand other than "-": a regular file by the file reader's rules; a
// pipe or device (say <(zcat x.gz) or /dev/stdin) read to its end, as
// standard input is. Returns the problem, empty when there is none; used is
// set once the path names something that can be scanned.
QString ScanFileOperand(const QString& path, ResultList& results, const RunContext& context, bool& used)
{
    const QByteArray native = NativePath(path);
    if (native.isEmpty() || native.contains('\0'))
        return QStringLiteral("File does not exist!");
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return NamesNothing(errno) ? QStringLiteral("File does not exist!") : SystemError(errno);
    if (S_ISDIR(st.st_mode))
        return SystemError(EISDIR);
    used = true;
    if (S_ISREG(st.st_mode))
        return ScanNativeFile(native, results, context);
    // Opened without O_NONBLOCK: a named pipe waits for its writer, as in grep.
    UniqueFd fd(::open(native.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd.IsOpen())
        return SystemError(errno);
    return ScanInputStream(fd.Get(), results, context);
}

// Why a folder operand is no folder that can be walked.
QString FolderOperandProblem(const QString& path)
{
    const QByteArray native = NativePath(path);
    struct stat st;
    if (!native.isEmpty() && !native.contains('\0') && ::stat(native.constData(), &st) != 0 && !NamesNothing(errno))
        return SystemError(errno);
    return QStringLiteral("Directory does not exist!");
}

FolderScanOptions OptionsFor(const CliArguments& args, const QString& folder)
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

void HoldClosedStandardInput()
{
    if (::fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF)
        return;
    g_standardInputClosed = true;
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); // the lowest free number: 0
    if (fd > STDIN_FILENO)
        ::close(fd);
}

QString StandardInputProblem()
{
    if (g_standardInputClosed)
        return SystemError(EBADF);
    struct stat st;
    if (::fstat(STDIN_FILENO, &st) != 0)
        return SystemError(errno);
    return S_ISDIR(st.st_mode) ? SystemError(EISDIR) : QString();
}

bool ScanCliInputs(const CliArguments& args, ResultList& results, Warn warn, bool& inputUsed,
                   const RunContext& base, const InputReader& readInput)
{
    const StopToken& stop = base.stop;
    stop.reset();
    inputUsed = false;
    bool usable = true;
    if (args.command == QStringLiteral("text")) {
        if (const QString problem = StandardInputProblem(); !problem.isEmpty()) {
            warn(QStringLiteral("standard input: ") + problem);
            return false;
        }
        inputUsed = true;
        results.beginInput(QByteArrayLiteral("-"));
        StreamedText input(readInput);
        if (input.HasText())
            input.Extract(results, base);
        return true;
    }

    // A file or folder that a walk could not use, or damaged compressed
    // content, is told; the walk goes on.
    auto fileProblems = std::make_shared<std::atomic<bool>>(false);
    RunContext context = base;
    context.decompress = args.decompress;
    context.reportProblem = [warn, fileProblems](const QByteArray& nativePath, const QString& problem) {
        *fileProblems = true;
        warn(PathFromNative(nativePath) + QStringLiteral(": ") + problem);
    };
    const bool files = args.command == QStringLiteral("file");
    for (const QString& operand : args.operands) {
        if (stop.stopping())
            break;
        if (files && operand == QStringLiteral("-")) {
            results.beginInput(QByteArrayLiteral("-"));
            const QString closed = StandardInputProblem();
            const QString problem =
                !closed.isEmpty() ? closed : ScanInputStream(STDIN_FILENO, results, context, readInput);
            inputUsed = true;
            if (!problem.isEmpty()) {
                warn(QStringLiteral("standard input: ") + problem);
                usable = false;
            }
            continue;
        }
        // A path is taken exactly as given, blanks included (the window's path boxes trim theirs).
        if (files) {
            results.beginInput(NativePath(operand));
            const QString problem = ScanFileOperand(operand, results, context, inputUsed);
            if (!problem.isEmpty()) {
                warn(operand + QStringLiteral(": ") + problem);
                usable = false;
            }
        } else {
            if (!IsExistingDirectory(operand)) {
                warn(operand + QStringLiteral(": ") + FolderOperandProblem(operand));
                usable = false;
                continue;
            }
            inputUsed = true;
            const FolderScanOptions options = OptionsFor(args, operand);
            ScanFolder(operand, options, options.RecursiveScanFolders, results, context);
        }
    }
    return usable && !*fileProblems;
}
