#pragma once
// The word list of a words test, the filter over it and the test's stop, as
// one test program's own: the tests set the words, run with wordsRun(), and
// give every test a fresh stop.

#include "core/util/RunContext.h"
#include "core/util/StopToken.h"
#include "core/words/ExcludeList.h"
#include "core/words/ExclusionFilter.h"

#include <memory>

inline StopToken kStop;
inline const std::shared_ptr<ExcludeList> g_words = std::make_shared<ExcludeList>();
inline const std::shared_ptr<WordFilter> g_filter = std::make_shared<WordFilter>(g_words);

// A run with the test's stop and the words as its filter.
inline RunContext wordsRun()
{
    RunContext context;
    context.stop = kStop;
    context.filter = g_filter;
    return context;
}
