#include "cli/CliApp.h"

#include "cli/CliArguments.h"
#include "cli/CliExclusion.h"
#include "cli/CliInputs.h"
#include "cli/CliOnly.h"
#include "cli/CountingResultList.h"
#include "cli/ListMerger.h"
#include "cli/OutputWatch.h"
#include "cli/TerminalView.h"
#include "core/util/AppError.h"
#include "core/input/PathTests.h"
#include "core/input/StreamedText.h"
#include "core/util/UniqueFd.h"
#include "runs/FolderScan.h"
#include "runs/LocalScans.h"
#include "runs/UrlListScan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kUsage[] =
    "Usage:\n"
    "  quillon-cli file PATH... [options]     scan files in the order given; - is standard input\n"
    "  quillon-cli text [options]             scan standard input as typed text, as it arrives\n"
    "  quillon-cli folder DIR... [options]    scan the files of folder trees\n"
    "  quillon-cli urls LISTFILE [options]    scan the pages named in a URL list, one URL per line\n"
    "  quillon-cli merge FILE... [--sort O]   combine the lists of several runs (plain, --count,\n"
    "                                         --json or --csv, all of one kind; - is standard input)\n"
    "                                         into the list one run over all their inputs would print\n"
    "\n"
    "Prints each address found once, in first-found order across all inputs, one per line.\n"
    "Options:\n"
    "  --exclude WORD        leave out addresses that WORD matches as a wildcard mask, as a\n"
    "                        regular expression, or as a network block A.B.C.D/N (repeatable)\n"
    "  --exclude-file PATH   the same for every word (line) of a word file (Exclude.db format)\n"
    "  --only WORD           keep only addresses that WORD matches (mask, expression or block),\n"
    "                        after exclusion; repeatable, any one word keeps an address\n"
    "  --only-file PATH      the same for every word (line) of a word file\n"
    "                        A word may also name a range (any letter case; any other word\n"
    "                        starting with @ is a usage error):\n"
    "                          @this-network  0.0.0.0/8\n"
    "                          @private       10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16\n"
    "                          @cgnat         100.64.0.0/10\n"
    "                          @loopback      127.0.0.0/8\n"
    "                          @link-local    169.254.0.0/16\n"
    "                          @protocol      192.0.0.0/24\n"
    "                          @documentation 192.0.2.0/24, 198.51.100.0/24, 203.0.113.0/24\n"
    "                          @6to4-relay    192.88.99.0/24\n"
    "                          @benchmark     198.18.0.0/15\n"
    "                          @multicast     224.0.0.0/4\n"
    "                          @reserved      240.0.0.0/4 (255.255.255.255 included)\n"
    "                          @bogon         every block above\n"
    "                          @public        every address outside @bogon\n"
    "  --count               print ADDRESS<TAB>N at the end instead, N being how often the\n"
    "                        address was found (file, folder and text)\n"
    "  --json                print JSON Lines at the end instead, one object per address:\n"
    "                        {\"address\":\"1.2.3.4\",\"count\":3,\"first\":{\"input\":\"logs/a.log\",\n"
    "                        \"line\":12,\"column\":7}} (where it was first found; - is standard\n"
    "                        input, a page its URL; line and column count from 1, the column\n"
    "                        in characters)\n"
    "  --csv                 the same as CSV: address,count,input,line,column, a header first\n"
    "  --sort ORDER          the order of the list: first (first found, the default), address\n"
    "                        (by value; forms of one value in first-found order) or count (most\n"
    "                        finds first, ties in first-found order); printed at the end\n"
    "  --strict              list an address only when it stands alone: not when an ASCII letter,\n"
    "                        digit or _ is next to it, nor a dot with a digit beyond it\n"
    "                        (v1.2.3.4, 1.2.3.4.5 and 1.3.6.1.4.1.311 give nothing; 1.2.3.4. does)\n"
    "  --canonical           print each address without leading zeros (010.000.000.001 prints\n"
    "                        10.0.0.1, the numbers read as decimal), and count the forms of one\n"
    "                        address as one, listed where its first form was found; the words\n"
    "                        test that form\n"
    "  --refang              read defanged separators as dots: [.] (.) {.} [dot] (dot) {dot}\n"
    "                        (dot in any case) and \\. (1[.]2(dot)3\\.4 prints 1.2.3.4); with\n"
    "                        --strict the characters around the address as written count\n"
    "  -z, --decompress      read gzip, bzip2, xz and zstd files (known by their first bytes)\n"
    "                        decompressed (file and folder)\n"
    "  --summary             after the run, print \"Scan finished. N IP(s) were found.\" to standard error\n"
    "  --line-buffered       write each address as soon as it is found, not a buffer at a time\n"
    "  -q, --quiet           print nothing; end at the first address that would be listed\n"
    "  -h, --help            print this help and exit\n"
    "  -V, --version         print the version and exit\n"
    "Folder options:\n"
    "  --mask MASK           scan only files whose name matches MASK (* and ?; default \"*.*\", every file)\n"
    "  --no-recurse          scan only the folder's own files, not its sub-folders\n"
    "  --max-mb N            skip files bigger than N MB as stored, 1 to 100000 (default 50)\n"
    "  --no-size-limit       scan files of any size\n"
    "  --include-hidden      also scan hidden files (names beginning with \".\"); hidden folders are never entered\n"
    "  --include-system      do not skip system files (pipes, sockets, devices); they are never read\n"
    "URL list options:\n"
    "  --max-time SECONDS    give up a page after SECONDS (fractions allowed; default 60), keeping\n"
    "                        what it sent until then\n"
    "\n"
    "Exit status (as grep's): 0 when at least one address was listed (with -q: found), 1 when\n"
    "none was, 2 for a usage error, an input that could not be used (the others are still\n"
    "scanned) or output that could not be written.\n"
    "\n"
    "Examples:\n"
    "  quillon-cli file access.log                          the addresses, first-found order\n"
    "  quillon-cli file access.log --count --sort count | head\n"
    "                                                       the top addresses\n"
    "  quillon-cli file access.log --only 10.0.0.0/8 --only 192.168.0.0/16\n"
    "                                                       only those inside our networks\n"
    "  quillon-cli file access.log --exclude 10.0.0.0/8 --exclude 192.168.0.0/16\n"
    "                                                       only those outside them\n"
    "  quillon-cli file -z access.log access.log.1 access.log.*.gz\n"
    "                                                       this week's rotated logs, compressed or not\n"
    "  zcat old.log.gz | quillon-cli file - --count         standard input\n";

constexpr int kUsageError = 2;
constexpr int kUnusableInput = 2;
constexpr int kOutputFailed = 2;
constexpr int kNothingListed = 1;

// As grep's: an error outweighs what was listed.
int runStatus(bool listed, bool usable)
{
    if (!usable)
        return kUnusableInput;
    return listed ? 0 : kNothingListed;
}

// --json and --csv: records with counts and first finds.
bool wantsRecords(const CliArguments& args)
{
    return args.json || args.csv;
}

ListFormat formatOf(const CliArguments& args)
{
    if (args.json)
        return ListFormat::Json;
    if (args.csv)
        return ListFormat::Csv;
    return args.count ? ListFormat::Counts : ListFormat::Lines;
}

// A usage error: one line naming the problem, one pointing to the help.
int usage(const char* problem)
{
    std::fprintf(stderr, "quillon-cli: %s\nTry 'quillon-cli --help' for more information.\n", problem);
    return kUsageError;
}

// The output could not be written: the system's reason, except for a pipe
// whose reader has gone, which nobody is left to tell.
int outputFailed(int error)
{
    if (error != 0 && error != EPIPE)
        std::fprintf(stderr, "quillon-cli: write error: %s\n", std::strerror(error));
    return kOutputFailed;
}

// Help and version go to standard output, as asked for.
int print(const char* text)
{
    errno = 0;
    const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : outputFailed(errno);
}

// The run's output list while a run is under way: a warning writes out what
// was found before it, so that the two keep their order in one terminal or file.
StdoutResultList* g_output = nullptr;

// A path in the text is printed in its own bytes, also where they are no UTF-8.
void warn(const QString& text)
{
    // What was found before goes out first, so the order of both streams holds.
    if (g_output)
        g_output->flush();
    std::fflush(stdout);
    std::fprintf(stderr, "quillon-cli: %s\n", nativePath(text).constData());
}

// Tells of a word that is no valid mask having ended a scan; true when one did.
bool tellScanEndedEarly(const CliWordsFilter* words)
{
    const QString endedBy = words ? words->endedBy() : QString();
    if (!endedBy.isEmpty())
        warn(QStringLiteral("scan ended early: ") + endedBy);
    return !endedBy.isEmpty();
}

// The file and folder runs, and text with --count: every input into one list,
// printed as it grows or, with --count, counted and printed at the end.
int runInputs(const CliArguments& args, const RunContext& context, const CliWordsFilter* words)
{
    const StopToken& stop = context.stop;
    StdoutResultList plain(stdout, stop, args.lineBuffered);
    plain.setQuiet(args.quiet);
    // Counts, records or another order than first-found need the whole list before it is printed.
    const bool atTheEnd = !args.quiet && (args.count || wantsRecords(args) || args.sort != ListOrder::FirstFound);
    CountingResultList counted(args.count || wantsRecords(args) || args.sort == ListOrder::Count);
    if (wantsRecords(args))
        counted.keepPlaces();
    ResultList& results = atTheEnd ? static_cast<ResultList&>(counted) : plain;
    bool inputUsed = false;
    bool usable = true;
    bool gone = false;
    {
        OutputWatch watch(STDOUT_FILENO, stop);
        g_output = &plain;
        // What was found goes out before each read of a pipe, which may wait.
        usable = scanCliInputs(args, results, warn, inputUsed, context, [&](char* buffer, std::size_t len) {
            plain.flush();
            return watch.readInput(STDIN_FILENO, buffer, len);
        });
        g_output = nullptr;
        plain.flush();
        gone = watch.gone();
    }
    const bool listed = results.count() > 0;
    if (args.quiet && listed)
        return 0; // as grep -q: the find is the answer asked for, whatever went wrong beside it
    if (plain.writeFailed())
        return outputFailed(plain.writeError());
    if (gone)
        return kOutputFailed; // the run may have ended early; nobody reads it anyway
    if (atTheEnd) {
        errno = 0;
        if (!counted.print(stdout, args.sort, formatOf(args)))
            return outputFailed(errno);
    }
    if (tellScanEndedEarly(words))
        usable = false;
    if (args.summary && inputUsed && !args.quiet)
        std::fprintf(stderr, "Scan finished. %lld IP(s) were found.\n", static_cast<long long>(results.count()));
    return runStatus(listed, usable);
}

// merge: the lists several runs printed, as one run over all their inputs
// would have printed it.
int runMerge(const CliArguments& args)
{
    if (args.operands.isEmpty())
        return usage("merge needs at least one FILE");
    if (args.operands.count(QStringLiteral("-")) > 1)
        return usage("'-' (standard input) can be given only once");
    if (args.json || args.csv || args.strict || args.canonical || args.refang || args.summary || args.lineBuffered
        || args.quiet || !args.exclusion.words.isEmpty() || !args.exclusion.files.isEmpty()
        || !args.only.words.isEmpty() || !args.only.files.isEmpty())
        return usage("merge takes no option but --sort");
    CountingResultList list;
    ListMerger merger(list);
    for (const QString& operand : args.operands) {
        QString problem;
        if (operand == QStringLiteral("-")) {
            problem = standardInputProblem();
            problem =
                problem.isEmpty() ? merger.addList(operand, STDIN_FILENO) : operand + QStringLiteral(": ") + problem;
        } else {
            const QByteArray native = nativePath(operand);
            UniqueFd fd(native.isEmpty() || native.contains('\0')
                            ? -1
                            : ::open(native.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
            if (!fd.isOpen())
                problem = operand + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            else
                problem = merger.addList(operand, fd.get());
        }
        // A list that cannot be read whole would make a wrong sum: nothing is printed.
        if (!problem.isEmpty()) {
            warn(problem);
            return kUnusableInput;
        }
    }
    errno = 0;
    if (!list.print(stdout, args.sort, merger.format()))
        return outputFailed(errno);
    return list.count() > 0 ? 0 : kNothingListed;
}

} // namespace

int runCli(int argc, char** argv)
{
    CliArguments args;
    const QString problem = parseCliArguments(argc, argv, args);
    if (!problem.isEmpty())
        return usage(problem.toLocal8Bit().constData());
    if (args.help)
        return print(kUsage);
    if (args.version)
        return print("quillon-cli " QUILLON_VERSION "\n");

    if (args.command == QStringLiteral("merge"))
        return runMerge(args);

    // The words of every scan command. A word file that cannot be read would
    // leave words out: no run then.
    std::shared_ptr<const CliWordsFilter> words;
    const QString exclusionError = makeCliExclusion(args.exclusion, warn, words);
    if (!exclusionError.isEmpty()) {
        warn(exclusionError);
        return kUnusableInput;
    }
    std::shared_ptr<const AddressFilter> filter = words;
    const QString onlyError = makeCliOnly(args.only, warn, filter);
    if (!onlyError.isEmpty()) {
        warn(onlyError);
        return kUnusableInput;
    }
    // Every run of this process: its stop (set when the output has gone) and its words.
    RunContext context;
    context.filter = filter;
    context.rules.strict = args.strict;
    context.rules.canonical = args.canonical;
    context.rules.refang = args.refang;

    if (args.command == QStringLiteral("file") || args.command == QStringLiteral("folder")
        || (args.command == QStringLiteral("text")
            && (args.count || wantsRecords(args) || args.sort != ListOrder::FirstFound))) {
        if (args.operands.isEmpty() && args.command != QStringLiteral("text"))
            return usage(args.command == QStringLiteral("file") ? "file needs at least one PATH"
                                                                : "folder needs at least one DIR");
        if (args.command == QStringLiteral("text") && !args.operands.isEmpty())
            return usage("text reads standard input and takes no operand");
        return runInputs(args, context, words.get());
    }

    const StopToken& stop = context.stop;
    TerminalView view(args.summary && !args.quiet, args.lineBuffered, stop);
    view.output().setQuiet(args.quiet);
    CountingResultList sorted(args.sort == ListOrder::Count || wantsRecords(args));
    if (wantsRecords(args))
        sorted.keepPlaces();
    if (!args.quiet && (wantsRecords(args) || args.sort != ListOrder::FirstFound))
        view.collectInto(&sorted);
    OutputWatch watch(STDOUT_FILENO, stop);

    if (args.command == QStringLiteral("text")) {
        if (!args.operands.isEmpty())
            return usage("text reads standard input and takes no operand");
        if (const QString problem = standardInputProblem(); !problem.isEmpty()) {
            warn(QStringLiteral("standard input: ") + problem);
            return kUnusableInput;
        }
        // Scanned as it arrives; before each wait for more input the addresses
        // found so far go out, so whoever reads them sees them at once.
        StreamedText input([&view, &watch](char* buffer, std::size_t len) {
            view.output().flush();
            return watch.readInput(STDIN_FILENO, buffer, len);
        });
        runScanTextStream(view, input, context);
    } else if (args.command == QStringLiteral("urls")) {
        if (args.operands.size() != 1)
            return usage("urls needs one LISTFILE");
        if (!isExistingFile(args.operands.first())) {
            warn(args.operands.first() + QStringLiteral(": File does not exist!"));
            return kUnusableInput;
        }
        try {
            const QString problem = runScanUrls(view, args.operands.first(), context,
                                                args.maxTime.count() > 0 ? args.maxTime : kHttpTotalLimit);
            if (!problem.isEmpty()) {
                warn(args.operands.first() + QStringLiteral(": ") + problem);
                return kUnusableInput;
            }
        } catch (const AppError& error) {
            // The list exists but cannot be read: the window would report it.
            view.output().flush();
            warn(error.text());
            return kUnusableInput;
        }
    } else {
        return usage(args.command.isEmpty() ? "no command given"
                                            : qPrintable(QStringLiteral("unknown command '%1'").arg(args.command)));
    }
    view.output().flush();
    const bool gone = watch.gone();
    const bool listed = view.results().count() > 0;
    if (args.quiet && listed)
        return 0; // as grep -q: the find is the answer asked for, whatever went wrong beside it
    if (view.output().writeFailed())
        return outputFailed(view.output().writeError());
    if (gone)
        return kOutputFailed; // the run may have ended early; nobody reads it anyway
    if (&view.results() == &sorted) {
        errno = 0;
        if (!sorted.print(stdout, args.sort, formatOf(args)))
            return outputFailed(errno);
    }
    const bool endedEarly = tellScanEndedEarly(words.get());
    return runStatus(listed, !view.warningShown() && !endedEarly);
}
