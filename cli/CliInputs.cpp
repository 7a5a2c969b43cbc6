#include "cli/CliInputs.h"

#include "core/ExtractIPsFromFile.h"
#include "core/FolderScanOptions.h"
#include "core/PathTests.h"
#include "core/ScanFolder.h"
#include "core/StreamedText.h"
#include "core/Trim.h"

#include <atomic>
#include <unistd.h>

namespace {

using Warn = void (*)(const QString& text);

Warn g_warn = nullptr;
std::atomic<bool> g_damaged{false};

// Damaged compressed content met by a folder walk; the walk goes on.
void ReportFileProblem(const QByteArray& nativePath, const QString& problem)
{
    g_damaged = true;
    if (g_warn)
        g_warn(PathFromNative(nativePath) + QStringLiteral(": ") + problem);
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

bool ScanCliInputs(const CliArguments& args, ResultList& results, Warn warn, bool& inputUsed, const StopToken& stop,
                   const InputReader& readInput)
{
    stop.Reset();
    inputUsed = false;
    bool usable = true;
    if (args.command == QStringLiteral("text")) {
        StreamedText input(readInput);
        inputUsed = true;
        if (input.HasText())
            input.Extract(results);
        return true;
    }

    g_warn = warn;
    g_damaged = false;
    SetDecompressFiles(args.decompress);
    SetFileProblemReporter(&ReportFileProblem);
    const bool files = args.command == QStringLiteral("file");
    for (const QString& operand : args.operands) {
        if (stop.Stopping())
            break;
        if (files && operand == QStringLiteral("-")) {
            const QString problem = ScanInputStream(STDIN_FILENO, args.decompress, results, readInput);
            inputUsed = true;
            if (!problem.isEmpty()) {
                warn(QStringLiteral("standard input: ") + problem);
                usable = false;
            }
            continue;
        }
        // Blanks around a path are dropped, as the window's path boxes do.
        const QString path = TrimControl(operand);
        if (files) {
            if (!IsExistingFile(path)) {
                warn(operand + QStringLiteral(": File does not exist!"));
                usable = false;
                continue;
            }
            inputUsed = true;
            const QString problem = ScanNativeFile(NativePath(path), results, std::nullopt, args.decompress);
            if (!problem.isEmpty()) {
                warn(path + QStringLiteral(": ") + problem);
                usable = false;
            }
        } else {
            if (!IsExistingDirectory(path)) {
                warn(operand + QStringLiteral(": Directory does not exist!"));
                usable = false;
                continue;
            }
            inputUsed = true;
            const FolderScanOptions options = OptionsFor(args, path);
            ScanFolder(path, options, options.RecursiveScanFolders, results);
        }
    }
    SetFileProblemReporter(nullptr);
    SetDecompressFiles(false);
    return usable && !g_damaged;
}
