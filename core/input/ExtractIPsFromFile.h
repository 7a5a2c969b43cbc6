#pragma once
// Scans one file as text: the same text loadFromFile would give (the mark's
// encoding or the system code page, ending at the first NUL), streamed through
// the extraction run in pieces so a file of any size needs little memory.

#include "core/scan/MatchSink.h"
#include "core/results/ResultList.h"
#include "core/util/RunContext.h"
#include "core/util/StopToken.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/types.h>

// A path that is no file, a file that cannot be opened or read, and a
// malformed file after a UTF-8 mark all yield nothing; the problem goes to the
// context's reporter (the command line's; the window shows nothing).
// A file is read no further than the size it had when it was opened, so what
// is written to it during the scan is not seen. With byteLimit, only the file's first byteLimit bytes are read, as if
// it ended there (a folder walk's size limit holds even for a file that grew after it was listed); a character cut off
// by the limit is no malformed text.
void extractIPsFromFile(const QString& path, ResultList& results, const RunContext& context,
                        std::optional<std::uint64_t> byteLimit = std::nullopt);
// The same for a path in the file system's own bytes, which need not be UTF-8.
void extractIPsFromNativeFile(const QByteArray& nativePath, ResultList& results, const RunContext& context,
                              std::optional<std::uint64_t> byteLimit = std::nullopt);

// The same as extractIPsFromNativeFile, returning the problem instead of
// reporting it (empty when there is none; a pipe, socket, device or folder is
// left alone without one).
QString scanNativeFile(const QByteArray& nativePath, ResultList& results, const RunContext& context,
                       std::optional<std::uint64_t> byteLimit = std::nullopt);

// The same with each match handed to sink as it is found, before any of a
// run's steps (exclusion, duplicate test): a folder walk's readers record the
// matches of files ahead so they pass those steps later, in order. stop ends
// the reading early; rules: what is done with the matches first (RunContext::rules).
QString scanNativeFileInto(const QByteArray& nativePath, MatchSink& sink, std::optional<std::uint64_t> byteLimit,
                           bool decompress, const StopToken& stop, MatchRules rules = {});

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
// problem as scanNativeFile does, and the system's reason when fd is closed, a
// folder, or fails a read.
QString scanInputStream(int fd, ResultList& results, const RunContext& context, const InputReader& read = {});
