#pragma once
// The word files of --exclude-file and --only-file, read as the window reads
// Exclude.db at start-up. The command line also tells what the window leaves
// unsaid: a file emptied by malformed UTF-8 after its mark, and words that
// keep the blanks around them.

#include "core/words/ExcludeList.h"

#include <QString>
#include <QStringList>

// Reads each file's lines into list (sorted, case duplicates dropped), then
// rebuilds the list from its words joined and trimmed as a whole, as at
// start-up. Returns an error text when a file cannot be read or holds
// malformed UTF-8 after its mark (none of it would be used), or a word
// starts with '@' but is no range name, else empty.
// A word that kept blanks around it (every such word but the list's first
// and last) is warned about once, naming its file and line: no address has
// blanks. The words stay as they are.
QString loadCliWordFiles(const QStringList& paths, ExcludeList& list, void (*warn)(const QString& text));
