#include "cli/CliArguments.h"

#include "core/PathTests.h"

#include <QtNumeric>

#include <cmath>

namespace {
// Far beyond any page, and small enough to count in milliseconds.
constexpr double kMaxTimeSeconds = 1e6;
} // namespace

QString ParseCliArguments(int argc, char** argv, CliArguments& args)
{
    const auto next = [&](int& i) { return ++i < argc ? QString::fromLocal8Bit(argv[i]) : QString(); };
    // A path is taken as the bytes it is, which need not be UTF-8.
    const auto nextPath = [&](int& i) { return ++i < argc ? PathFromNative(argv[i]) : QString(); };
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--summary")) {
            args.summary = true;
        } else if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            args.help = true;
        } else if (arg == QStringLiteral("--exclude") || arg == QStringLiteral("--exclude-file")) {
            const bool word = arg == QStringLiteral("--exclude");
            if (i + 1 >= argc)
                return word ? QStringLiteral("--exclude needs a WORD") : QStringLiteral("--exclude-file needs a PATH");
            if (word)
                args.exclusion.words.append(next(i));
            else
                args.exclusion.files.append(nextPath(i));
        } else if (arg == QStringLiteral("--mask")) {
            if (i + 1 >= argc)
                return QStringLiteral("--mask needs a MASK");
            args.mask = next(i); // as typed: blanks are part of the mask
            args.folderOptionGiven = true;
        } else if (arg == QStringLiteral("--max-mb")) {
            bool ok = false;
            args.maxMegabytes = next(i).toInt(&ok);
            if (!ok || args.maxMegabytes < kSizeLimitOption.minimum || args.maxMegabytes > kSizeLimitOption.maximum)
                return QStringLiteral("--max-mb needs a whole number from 1 to 100000");
            args.folderOptionGiven = true;
        } else if (arg == QStringLiteral("--max-time")) {
            bool ok = false;
            const double seconds = next(i).toDouble(&ok);
            if (!ok || !qIsFinite(seconds) || seconds <= 0 || seconds > kMaxTimeSeconds)
                return QStringLiteral("--max-time needs a number of seconds above 0 and at most 1000000");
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
        } else if (arg.startsWith(QStringLiteral("--"))) {
            return QStringLiteral("unknown option");
        } else if (args.command.isEmpty()) {
            args.command = arg;
        } else {
            args.operands.append(PathFromNative(argv[i])); // every operand is a path
        }
    }
    if (args.folderOptionGiven && args.command != QStringLiteral("folder"))
        return QStringLiteral("folder options apply to the folder command only");
    if (args.maxTime.count() > 0 && args.command != QStringLiteral("urls"))
        return QStringLiteral("--max-time applies to the urls command only");
    return {};
}
