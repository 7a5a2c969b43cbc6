// extractIPs on text held in memory: the fast search against the PCRE2
// reference, on a log-like, a prose-like and a dense text.

#include "core/scan/ExtractIPs.h"
#include "core/results/MemoryResultList.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QString>

namespace {

// The fixed seed gives the same text for a kind on every call, so both searches are timed on
// identical input.
QString makeText(int kind, int bytes)
{
    QRandomGenerator rng(42);
    QString text;
    // The loop may overshoot by its last pass, which adds under 200 characters, so the buffer
    // never has to grow.
    text.reserve(bytes + 200);
    const auto address = [&](unsigned pool) {
        const unsigned k = rng.bounded(pool);
        return QStringLiteral("%1.%2.%3.%4").arg(10 + k % 200).arg((k >> 3) & 0xFF).arg((k >> 7) & 0xFF).arg(k & 0xFF);
    };
    while (text.size() < bytes) {
        switch (kind) {
        case 0: // log
            text += address(100000)
                    + QStringLiteral(" - - [15/Dec/2026:10:00:00 +0000] \"GET /index.html HTTP/1.1\" 200 5120 "
                                     "\"-\" \"Mozilla/5.0 Chrome/120.0.6099.109\"\n");
            break;
        case 1: // prose
            text += QStringLiteral("the quick brown fox jumps over the lazy dog, version 2.4.1 of the tool.\n");
            if (rng.bounded(300) == 0)
                text += QStringLiteral("host ") + address(233) + QLatin1Char('\n');
            break;
        default: // dense
            text += QStringLiteral("node ") + address(1u << 24) + QStringLiteral(" up\n");
        }
    }
    return text;
}

void run(benchmark::State& state, void (*extract)(QStringView, ResultList&))
{
    const QString text = makeText(int(state.range(0)), 16 << 20);
    for (auto _ : state) {
        // A fresh list each pass keeps earlier results from affecting the next; its destruction is
        // timed too.
        MemoryResultList list;
        extract(text, list);
        benchmark::DoNotOptimize(list.count());
    }
    // Counts UTF-16 units, one per character of this ASCII text, not the two bytes each takes in
    // memory.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

void BM_ExtractIPs(benchmark::State& state)
{
    // The lambda must stay captureless to convert to run's function pointer.
    run(state, [](QStringView text, ResultList& list) { extractIPs(text, list, RunContext()); });
}
void BM_ExtractIPsWithPcre2(benchmark::State& state)
{
    run(state, [](QStringView text, ResultList& list) { extractIPsWithPcre2(text, list, RunContext()); });
}

} // namespace

// The argument 0 to 2 reaches makeText as its kind.
BENCHMARK(BM_ExtractIPs)->ArgName("log0_prose1_dense2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractIPsWithPcre2)->ArgName("log0_prose1_dense2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
