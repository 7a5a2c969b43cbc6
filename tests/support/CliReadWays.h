#pragma once
// Runs quillon-cli on one text read one of the ways the front end reads a
// text, for the tests that check every way against a slow reference:
//   "file"    a file, read in 1 MiB pieces
//   "stdin"   standard input, as the pipe delivers it
//   "gzip"    the file packed with gzip, read with -z
//   "zstd"    the file packed with zstd, read with -z
//   "folder"  the file alone in a folder, read by the folder's readers
// Link the decompression libraries (see Compress.h).

#include "tests/support/CliProcess.h"
#include "tests/support/Compress.h"
#include "tests/support/FixtureFolder.h"

#include <QDir>

// The text goes into dir (random.log, or tree/one.log for "folder"); the
// options follow the arguments that name the input.
inline CliResult runCliReading(const QString& way, const QByteArray& text, const QStringList& options,
                               const FixtureFolder& dir)
{
    QStringList args;
    QByteArray input;
    if (way == QStringLiteral("stdin")) {
        args = {QStringLiteral("text")};
        input = text;
    } else if (way == QStringLiteral("folder")) {
        QDir(dir.path()).mkpath(QStringLiteral("tree"));
        dir.write(QStringLiteral("tree/one.log"), text);
        args = {QStringLiteral("folder"), dir.path() + QStringLiteral("/tree")};
    } else if (way == QStringLiteral("file") || way == QStringLiteral("gzip") || way == QStringLiteral("zstd")) {
        const QByteArray bytes = way == QStringLiteral("file")   ? text
                                 : way == QStringLiteral("gzip") ? compressed(Compression::Gzip, text)
                                                                 : compressed(Compression::Zstd, text);
        args = {QStringLiteral("file"), dir.write(QStringLiteral("random.log"), bytes), QStringLiteral("-z")};
    } else {
        qFatal("runCliReading: no way \"%s\"", qPrintable(way));
    }
    return runCli(args + options, input);
}
