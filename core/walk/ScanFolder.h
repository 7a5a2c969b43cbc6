#pragma once
// The folder walk. Each folder gives first its own files that match the mask,
// in the order the file system lists them, then (when recursing) its
// sub-folders, each walked completely before the next. Names are taken in the
// file system's own bytes, so every entry is seen, also names that are not
// valid UTF-8.
//
// Rules per file: empty files are never scanned; with the size option a file
// bigger than MBsValue MB is skipped (one of exactly that size is scanned, and
// a file that grew since it was listed is read only up to the limit); with the
// hidden or system option a file whose attribute word is exactly hidden or
// exactly system is skipped. Pipes, sockets and devices are never opened.
// Hidden sub-folders are never entered. Links are followed, but no folder is
// entered twice in one walk, so link loops end. A folder that cannot be listed
// adds nothing; it and a file that cannot be read go, with the system's
// reason, to the run's problem reporter (the command line's).
//
// Files are read several at once on threads of the walk's own, but their
// finds pass the run's steps (exclusion, the list) on the calling
// thread, file by file in walk order: the list ends exactly as if each file
// were scanned there in turn.

#include "core/walk/FolderScanOptions.h"
#include "core/results/ResultList.h"
#include "core/util/RunContext.h"

#include <QString>

// Ends early, before the next directory entry or at the next match, once
// the run's stop is asked for. Never throws.
void scanFolder(const QString& folder, const FolderScanOptions& options, bool recurse, ResultList& results,
                const RunContext& context);
