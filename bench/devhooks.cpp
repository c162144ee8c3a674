// Throughput of the duplicate finder and of the JSON graph export over the
// fixture corpus (source bytes per second) against the analysis alone:
// ca::createAnalysis (a fresh analyzer per file, as the pretty-printer, the
// node count and the export work) and one reused analyzer (as the finder
// analyses). The export also reports its document's size per source byte.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devhooks/Bridges.hpp"
#include "platform/analysis/Analysis.hpp"
#include "platform/base/Text.hpp"

namespace {

struct Corpus {
    std::vector<std::u16string> names;
    std::int64_t bytes = 0;
};

Corpus const& corpus() {
    static Corpus const c = [] {
        Corpus r;
        for (auto const& e : std::filesystem::directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures/corpus")) {
            if (e.path().extension() != ".m") continue;
            r.names.push_back(ca::text::fromUtf8(e.path().string()));
            r.bytes += static_cast<std::int64_t>(e.file_size());
        }
        return r;
    }();
    return c;
}

void BM_CreateAnalysisCorpus(benchmark::State& state) {
    for (auto _ : state)
        for (auto const& n : corpus().names) benchmark::DoNotOptimize(ca::createAnalysis(n));
    state.SetBytesProcessed(corpus().bytes * state.iterations());
}
BENCHMARK(BM_CreateAnalysisCorpus)->Unit(benchmark::kMillisecond);

void BM_ReusedAnalyzerCorpus(benchmark::State& state) {
    auto analyzer = ca::createSingleFileAnalyzer();
    for (auto _ : state)
        for (auto const& n : corpus().names) benchmark::DoNotOptimize(analyzer->analyzeFile(n));
    state.SetBytesProcessed(corpus().bytes * state.iterations());
}
BENCHMARK(BM_ReusedAnalyzerCorpus)->Unit(benchmark::kMillisecond);

void BM_GetCodeChunksCorpus(benchmark::State& state) {
    DuplicateFinderBridge& finder = ca::devhooks::duplicateFinderBridge();
    for (auto _ : state)
        for (auto const& n : corpus().names) benchmark::DoNotOptimize(finder.getCodeChunks(n));
    state.SetBytesProcessed(corpus().bytes * state.iterations());
}
BENCHMARK(BM_GetCodeChunksCorpus)->Unit(benchmark::kMillisecond);

void BM_CollectAsJsonCorpus(benchmark::State& state) {
    ASTDataCollector& collector = ca::devhooks::dataCollector();
    std::int64_t written = 0;
    for (auto _ : state) {
        written = 0;
        for (auto const& n : corpus().names) written += static_cast<std::int64_t>(collector.collectAsJson(n).size());
    }
    state.SetBytesProcessed(corpus().bytes * state.iterations());
    state.counters["json_per_source_byte"] = static_cast<double>(written) / static_cast<double>(corpus().bytes);
}
BENCHMARK(BM_CollectAsJsonCorpus)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
