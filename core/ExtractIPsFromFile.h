#pragma once
// Scans one file as text: the same text LoadFromFile would give (the mark's
// encoding or the system code page, ending at the first NUL), streamed through
// the extraction run in pieces so a file of any size needs little memory.

#include "core/MatchSink.h"
#include "core/ResultList.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/types.h>

// A path that is no file, a file that cannot be opened or read, and a
// malformed file after a UTF-8 mark all yield nothing. Only the command line
// hears of it (see SetFileProblemReporter); the window shows nothing.
// A file is read no further than the size it had when it was opened, so what
// is written to it during the scan is not seen. With byteLimit, only the file's first byteLimit bytes are read, as if
// it ended there (a folder walk's size limit holds even for a file that grew after it was listed); a character cut off
// by the limit is no malformed text.
void ExtractIPsFromFile(const QString& path, ResultList& results,
                        std::optional<std::uint64_t> byteLimit = std::nullopt);
// The same for a path in the file system's own bytes, which need not be UTF-8.
void ExtractIPsFromNativeFile(const QByteArray& nativePath, ResultList& results,
                              std::optional<std::uint64_t> byteLimit = std::nullopt);

// With -z on the command line: a file whose content begins with a gzip,
// bzip2, xz or zstd signature is decompressed as a stream and its text read
// by the same rules. Off by default; the window never turns it on.
void SetDecompressFiles(bool decompress);
bool DecompressFiles();

// A file's problem: damaged compressed content (the addresses found before the
// damage stay listed), a file that cannot be opened (the system's reason), or
// kMalformedAfterMarkProblem. Only the command line installs one; it must be
// safe on any thread.
using FileProblemReporter = void (*)(const QByteArray& nativePath, const QString& problem);
void SetFileProblemReporter(FileProblemReporter reporter);

// Tells the installed reporter of a file's problem; nothing when problem is empty.
void NotifyFileProblem(const QByteArray& nativePath, const QString& problem);

// The same as ExtractIPsFromNativeFile, returning the problem instead of
// reporting it (empty when there is none; a pipe, socket, device or folder is
// left alone without one).
QString ScanNativeFile(const QByteArray& nativePath, ResultList& results, std::optional<std::uint64_t> byteLimit,
                       bool decompress);

// The same with each match handed to sink as it is found, before any of a
// run's steps (exclusion, duplicate test): a folder walk's readers
// record the matches of files ahead so they pass those steps later, in order.
QString ScanNativeFileInto(const QByteArray& nativePath, MatchSink& sink, std::optional<std::uint64_t> byteLimit,
                           bool decompress);

// Reads up to len bytes of a pipe or terminal as soon as some have arrived:
// the count, 0 at the end, -1 on an error (which ends the text too).
using InputReader = std::function<ssize_t(char* buffer, std::size_t len)>;

// Standard input (fd), by the file reader's rules. A regular file is read
// from its start; a pipe as it comes, except that content with a UTF-8 mark
// (checked whole before anything is listed) or compressed content is first
// kept in an unnamed temporary file. Plain text from a pipe is scanned as it
// arrives: before each read, which may wait, every address the text so far
// decides is offered. read, when given, reads the pipe instead of fd (a caller
// that writes out what was found, or stops waiting, before a read). Returns a
// problem as ScanNativeFile does, and the system's reason when fd is closed, a
// folder, or fails a read.
QString ScanInputStream(int fd, bool decompress, ResultList& results, const InputReader& read = {});
