#pragma once
// The extraction routine: finds every dotted-quad address in a text and appends
// each one not yet listed to the caller's result list, in the order found.

#include "core/results/ResultList.h"
#include "core/util/RunContext.h"

#include <QString>

// Never reports an error: any failure ends the run silently and keeps what was
// added. Returns when the text is exhausted, a stop or close is seen, or on error.
void extractIPs(QStringView text, ResultList& results, const RunContext& context);
void extractIPsFromText(QStringView text, ResultList& results, const RunContext& context);

// The same run with PCRE2 as the search engine: the reference for tests and
// for checking the fast search on real data.
void extractIPsWithPcre2(QStringView text, ResultList& results, const RunContext& context);
