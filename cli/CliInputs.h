#pragma once
// The inputs of a file or folder run (and of a text run with --count): each
// operand in argument order into one result list, so each address is listed
// once across all of them, in first-found order. "-" among the files is
// standard input, read by the file reader's rules.

#include "cli/CliArguments.h"
#include "core/input/ExtractIPsFromFile.h"
#include "core/results/ResultList.h"
#include "core/util/RunContext.h"

#include <QString>

// warn prints one message line to standard error. Returns false when an input
// could not be used (a path that is no file or folder, a file or folder that
// cannot be read or listed, standard input that is closed or a folder, text
// emptied by malformed UTF-8 after its mark, damaged compressed content); the
// other inputs are scanned all the same. inputUsed is set when at least one
// input was scanned. context gives the run's stop (its request cleared at the
// start) and filter; decompression and the problem reporter come from args
// and warn. readInput reads standard input when it is a pipe or a terminal
// (see scanInputStream).
bool scanCliInputs(const CliArguments& args, ResultList& results, void (*warn)(const QString& text), bool& inputUsed,
                   const RunContext& context, const InputReader& readInput);

// Why standard input cannot be read (closed, or a folder); empty when it can.
QString standardInputProblem();

// To be called before anything opens a file: a closed standard input gets
// /dev/null on its number, so that no descriptor the run opens passes for
// standard input, and standardInputProblem still tells that it was closed.
void holdClosedStandardInput();
