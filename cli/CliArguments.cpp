/*
 * Turns the command line into a CliArguments in one pass from left to right, then tests the
 * combinations that can only be judged once the whole line is known. A problem comes back as the
 * text of a usage error, and an empty string means success. Options may stand before or after the
 * command, so the loop only records what it sees and leaves questions of which option fits which
 * command to the tests behind it. Number, order and range-name errors end the pass at once.
 */
#include "cli/CliArguments.h"

#include "core/input/PathTests.h"
#include "core/words/NamedRange.h"

#include <QtNumeric>

#include <cmath>

namespace {
// Far beyond any page, and small enough to count in milliseconds.
constexpr double kMaxTimeSeconds = 1e6;

// A word that starts with '@' was meant as a range name: one that names none
// would silently match nothing.
QString unknownName(const QString& word)
{
    // Covers words typed on the command line only; word files are merely noted by path in this
    // file, so their lines do not pass through here.
    return NamedRange::looksNamed(word) && !NamedRange::find(word)
               ? QStringLiteral("unknown range name '%1' (see --help for the names)").arg(word)
               : QString();
}
} // namespace

// On an error args stays partly filled, so the caller must not use it. Repeated words and word
// files add up, while a repeated --sort, --mask, --max-mb or --max-time keeps its last value.
QString parseCliArguments(int argc, char** argv, CliArguments& args)
{
    // Moves the loop's own index, so the value is not parsed again as an option, even when it
    // starts with '-'. Past the end it gives an empty string.
    const auto next = [&](int& i) { return ++i < argc ? QString::fromLocal8Bit(argv[i]) : QString(); };
    // A path is taken as the bytes it is, which need not be UTF-8.
    const auto nextPath = [&](int& i) { return ++i < argc ? pathFromNative(argv[i]) : QString(); };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // A lone "-" is too short to be an option and so becomes an operand, which stands for
        // standard input.
        const bool option = !optionsEnded && arg.size() > 1 && arg.startsWith(QLatin1Char('-'));
        if (!option) {
            // After "--" nothing can become the command: "-- file a.log" gives two operands and no
            // command.
            if (args.command.isEmpty() && !optionsEnded)
                args.command = arg;
            else
                args.operands.append(pathFromNative(argv[i])); // every operand is a path
        } else if (arg == QStringLiteral("--")) {
            // Only the first "--" is swallowed; a second one is an operand.
            optionsEnded = true;
        } else if (arg == QStringLiteral("--summary")) {
            args.summary = true;
        } else if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            args.help = true;
        } else if (arg == QStringLiteral("--version") || arg == QStringLiteral("-V")) {
            args.version = true;
        } else if (arg == QStringLiteral("--count")) {
            args.count = true;
        } else if (arg == QStringLiteral("--decompress") || arg == QStringLiteral("-z")) {
            args.decompress = true;
        } else if (arg == QStringLiteral("--strict")) {
            args.strict = true;
        } else if (arg == QStringLiteral("--canonical")) {
            args.canonical = true;
        } else if (arg == QStringLiteral("--quiet") || arg == QStringLiteral("-q")) {
            args.quiet = true;
        } else if (arg == QStringLiteral("--refang")) {
            args.refang = true;
        } else if (arg == QStringLiteral("--line-buffered")) {
            args.lineBuffered = true;
        } else if (arg == QStringLiteral("--only") || arg == QStringLiteral("--only-file")) {
            const bool word = arg == QStringLiteral("--only");
            // Tested before next() is called, because its empty result could not be told from a
            // word given as "".
            if (i + 1 >= argc)
                return word ? QStringLiteral("--only needs a WORD") : QStringLiteral("--only-file needs a PATH");
            if (word) {
                args.only.words.append(next(i));
                if (const QString problem = unknownName(args.only.words.last()); !problem.isEmpty())
                    return problem;
            } else {
                args.only.files.append(nextPath(i));
            }
        } else if (arg == QStringLiteral("--exclude") || arg == QStringLiteral("--exclude-file")) {
            const bool word = arg == QStringLiteral("--exclude");
            if (i + 1 >= argc)
                return word ? QStringLiteral("--exclude needs a WORD") : QStringLiteral("--exclude-file needs a PATH");
            if (word) {
                args.exclusion.words.append(next(i));
                if (const QString problem = unknownName(args.exclusion.words.last()); !problem.isEmpty())
                    return problem;
            } else {
                args.exclusion.files.append(nextPath(i));
            }
        } else if (arg == QStringLiteral("--json")) {
            args.json = true;
        } else if (arg == QStringLiteral("--csv")) {
            args.csv = true;
        } else if (arg == QStringLiteral("--sort")) {
            // A missing value arrives as an empty string and ends in the error below, so it needs
            // no test of its own.
            const QString order = next(i);
            if (order == QStringLiteral("first"))
                args.sort = ListOrder::FirstFound;
            else if (order == QStringLiteral("address"))
                args.sort = ListOrder::Address;
            else if (order == QStringLiteral("count"))
                args.sort = ListOrder::Count;
            else
                return QStringLiteral("--sort needs first, address or count");
        } else if (arg == QStringLiteral("--mask")) {
            if (i + 1 >= argc)
                return QStringLiteral("--mask needs a MASK");
            args.mask = next(i); // as typed: blanks are part of the mask
            // Remembered for the test after the loop, as the command may still follow: "--mask
            // *.log folder logs".
            args.folderOptionGiven = true;
        } else if (arg == QStringLiteral("--max-mb")) {
            bool ok = false;
            args.maxMegabytes = next(i).toInt(&ok);
            // The message repeats the range in words, so a change to kSizeLimitOption must be made
            // there too.
            if (!ok || args.maxMegabytes < kSizeLimitOption.minimum || args.maxMegabytes > kSizeLimitOption.maximum)
                return QStringLiteral("--max-mb needs a whole number from 1 to 100000");
            args.folderOptionGiven = true;
        } else if (arg == QStringLiteral("--max-time")) {
            bool ok = false;
            const double seconds = next(i).toDouble(&ok);
            if (!ok || !qIsFinite(seconds) || seconds <= 0 || seconds > kMaxTimeSeconds)
                return QStringLiteral("--max-time needs a number of seconds above 0 and at most 1000000");
            // Rounded up, so 0.0001 seconds becomes 1 ms and not 0, which would read as the option
            // not being given.
            args.maxTime = std::chrono::milliseconds(qMax<qint64>(1, qint64(std::ceil(seconds * 1000))));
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
        } else {
            return QStringLiteral("unknown option '%1'").arg(arg);
        }
    }
    // Skips only the tests below; an error met in the loop has already returned, even with --help
    // on the line.
    if (args.help || args.version)
        return {}; // nothing else matters then
    if (args.folderOptionGiven && args.command != QStringLiteral("folder"))
        return QStringLiteral("folder options apply to the folder command only");
    if (args.maxTime.count() > 0 && args.command != QStringLiteral("urls"))
        return QStringLiteral("--max-time applies to the urls command only");
    const bool fileOrFolder = args.command == QStringLiteral("file") || args.command == QStringLiteral("folder");
    if (args.decompress && !fileOrFolder)
        return QStringLiteral("-z/--decompress applies to the file and folder commands only");
    if (args.count && !fileOrFolder && args.command != QStringLiteral("text"))
        return QStringLiteral("--count applies to the file, folder and text commands only");
    // Each flag adds 1, so a sum of 2 or 3 means that formats were mixed.
    if (int(args.count) + int(args.json) + int(args.csv) > 1)
        return QStringLiteral("--count, --json and --csv cannot be combined");
    // Standard input can be read through only once; runMerge makes the same test for its own
    // operands.
    if (args.command == QStringLiteral("file") && args.operands.count(QStringLiteral("-")) > 1)
        return QStringLiteral("'-' (standard input) can be given only once");
    // Missing operands and unknown commands get this far and are reported by runCli.
    return {};
}
