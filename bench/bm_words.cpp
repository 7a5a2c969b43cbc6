// The exclusion words at scale: 1,000, 100,000 and 1,000,000 words, either
// masks ("11.0.5.*", in no order), the same addresses as network blocks
// ("11.0.5.0/24"), or the hostile regular expression "(.*){20}[x-z](?#N)"
// (each word distinct through its comment).
//
//   BM_LoadWords        the list as start-up makes it from a word file: the
//                       lines added, the normalised text put back (the word
//                       box's change handler rebuilds the list from it).
//   BM_Keystroke        one rebuild from the word box's text after a
//                       keystroke: a character typed at the end of the text,
//                       or at its very start (first word out of order).
//   BM_FirstAddress     the first address tested against a list just built
//                       (the words are compiled as the test reaches them).
//   BM_NextAddress      each further new address against the same list.
//
// Counters: words; rss_MB, the process's resident memory after the step
// (its peak is printed at the end). Run without a pump, as quillon-cli does.

#include "core/words/ExcludeList.h"
#include "core/words/ExclusionFilter.h"
#include "core/words/WordFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The words of the benchmarks and their filter.
ExcludeList& wordList()
{
    static const std::shared_ptr<ExcludeList> words = std::make_shared<ExcludeList>();
    return *words;
}
const WordFilter& filter()
{
    static const WordFilter filter(std::shared_ptr<const ExcludeList>(std::shared_ptr<ExcludeList>(), &wordList()));
    return filter;
}

enum Kind { Masks = 0, Hostile = 1, Blocks = 2 };

QStringList makeWords(int kind, int count)
{
    QStringList words;
    words.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (kind == Masks)
            words.append(QStringLiteral("%1.%2.%3.*").arg(11 + i / 65536).arg((i / 256) % 256).arg(i % 256));
        else if (kind == Blocks)
            words.append(QStringLiteral("%1.%2.%3.0/24").arg(11 + i / 65536).arg((i / 256) % 256).arg(i % 256));
        else
            words.append(QStringLiteral("(.*){20}[x-z](?#%1)").arg(i + 1));
    }
    // A file in no particular order; deterministic.
    QRandomGenerator random(7);
    for (qsizetype i = words.size() - 1; i > 0; --i)
        words.swapItemsAt(i, qsizetype(random.bounded(quint64(i + 1))));
    return words;
}

double statusMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// The list as start-up leaves it.
void load(const QStringList& words)
{
    ExcludeList& list = wordList();
    list.clear();
    list.addLines(words);
    rebuildFromBoxText(list, normalisedWords(list));
}

// The n-th distinct address that no test word matches (10.x.y.z).
std::string address(int n)
{
    return "10." + std::to_string((n >> 16) & 255) + '.' + std::to_string((n >> 8) & 255) + '.'
           + std::to_string(n & 255);
}

void setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (!qEnvironmentVariableIsSet("BM_SYSTEM_LOCALE"))
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void BM_LoadWords(benchmark::State& state)
{
    setup();
    const QStringList words = makeWords(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        load(words);
    state.counters["words"] = double(wordList().count());
    state.counters["rss_MB"] = statusMb("VmRSS:");
    wordList().clear();
}

void BM_Keystroke(benchmark::State& state)
{
    setup();
    load(makeWords(int(state.range(0)), int(state.range(1))));
    const QString text = normalisedWords(wordList());
    const QString typed = state.range(2) == 0 ? text + QStringLiteral("x") : QStringLiteral("z") + text;
    bool flip = false;
    for (auto _ : state) {
        rebuildFromBoxText(wordList(), flip ? text : typed);
        flip = !flip;
    }
    state.counters["words"] = double(wordList().count());
    state.counters["rss_MB"] = statusMb("VmRSS:");
    wordList().clear();
}

void BM_FirstAddress(benchmark::State& state)
{
    setup();
    const QStringList words = makeWords(int(state.range(0)), int(state.range(1)));
    int n = 1;
    for (auto _ : state) {
        state.PauseTiming();
        wordList().clear();
        load(words);
        state.ResumeTiming();
        benchmark::DoNotOptimize(filter().isExcluded(address(n++)));
    }
    state.counters["words"] = double(wordList().count());
    state.counters["rss_MB"] = statusMb("VmRSS:");
    wordList().clear();
}

void BM_NextAddress(benchmark::State& state)
{
    setup();
    load(makeWords(int(state.range(0)), int(state.range(1))));
    int n = 1;
    filter().isExcluded(address(n++)); // the words compiled
    for (auto _ : state)
        benchmark::DoNotOptimize(filter().isExcluded(address(n++)));
    state.counters["words"] = double(wordList().count());
    state.counters["rss_MB"] = statusMb("VmRSS:");
    wordList().clear();
}

void sizes(benchmark::internal::Benchmark* b, bool hostile, bool keystroke = false)
{
    const std::vector<int> kinds = hostile ? std::vector<int>{Masks, Hostile} : std::vector<int>{Masks};
    const std::vector<int> places = keystroke ? std::vector<int>{0, 1} : std::vector<int>{0};
    for (int kind : kinds)
        for (int count : {1000, 100000, 1000000})
            for (int where : places)
                b->Args(keystroke ? std::vector<int64_t>{kind, count, where} : std::vector<int64_t>{kind, count});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_LoadWords)->Apply([](auto* b) { sizes(b, true); }) -> Iterations(1);
BENCHMARK(BM_Keystroke)->Apply([](auto* b) { sizes(b, false, true); }) -> Iterations(4);
BENCHMARK(BM_FirstAddress)->Apply([](auto* b) { sizes(b, false); }) -> Iterations(1);
BENCHMARK(BM_NextAddress)->Apply([](auto* b) { sizes(b, false); }) -> Iterations(20);
// A block word against the mask word for the same addresses.
BENCHMARK(BM_FirstAddress)->Args({Blocks, 1000})->Args({Blocks, 100000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NextAddress)
    ->Args({Blocks, 1000})
    ->Args({Blocks, 100000})
    ->Args({Blocks, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
// Each hostile word costs up to its search limit for every address: only the
// smallest list has a run time worth waiting for in a routine run (pass
// --benchmark_filter to try the larger ones).
BENCHMARK(BM_FirstAddress)->Args({Hostile, 1000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NextAddress)->Args({Hostile, 1000})->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak resident memory: %.0f MB\n", statusMb("VmHWM:"));
    return 0;
}
