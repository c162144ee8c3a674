// Throughput of the analysis object: the engine run, the syntax tree and the
// analyses carried over to it (identifier uses, symbol table, use-definition
// and reachability), over the fixture corpus and a large generated file;
// also with the values of every expression computed at construction; with
// call resolution and code-generation readiness requested; and with the
// lazily built analyses requested, all of them or all but the cyclomatic and
// unresolved-name analyses (their cost is the difference).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/codegeneration/CodeGenerationAnalysis.hpp"
#include "clients/AnalysisImpl.hpp"
#include "platform/analysis/Analysis.hpp"
#include "platform/analysis/CodeInput.hpp"
#include "platform/base/Text.hpp"
#include "CorpusFiles.hpp"

namespace {

// Measures how many source bytes per second the analyzer handles, on the fixture corpus and on one
// generated text of about 2 MB. Benchmarks pass their texts to run, which varies the value
// computation and the lazily built analyses, or to runWithReadiness, which fixes a three-target
// code-generation support and varies whether two analyses are requested. Both create the analyzer
// and options before the timed loop and reuse them for every text. A timed pass therefore covers
// building the input, the analysis, the requested getters and the destruction of the result.
std::vector<std::u16string> const& corpus() { return vlint_bench::corpusTexts(); }

// Functions with local names, nested anonymous functions and imports.
std::u16string generated(std::size_t size) {
    std::string s;
    // The size is tested before a whole function is appended, so the text never ends mid-function
    // and passes size by less than one block. With i = 7 the block declares out7 and worker7 and
    // adds 7, which keeps function names distinct.
    for (int i = 0; s.size() < size; ++i) {
        std::string const n = std::to_string(i);
        s += "function [out" + n + ", count] = worker" + n + "(data, opts)\n";
        s += "    import pkg.sub.*\n";
        s += "    count = 0;\n";
        s += "    for k = 1:numel(data)\n";
        s += "        v = data(k) * opts.scale + " + n + ";\n";
        s += "        if v > 10 && ~isempty(opts.limit)\n";
        s += "            out" + n + "(k, :) = [v, v ^ 2, -v'];\n";
        s += "        else\n";
        s += "            count = count + 1;\n";
        s += "        end\n";
        s += "    end\n";
        s += "    f = @(x, ~) x .* 2 + count + opts.scale(1);\n";
        s += "    g = @(y) f(y, @(z) z{1});\n";
        s += "end\n";
    }
    // The pieces are plain ASCII, so the byte count tested in the loop is also the number of
    // UTF-16 units returned.
    return ca::text::fromUtf8(s);
}

// The values are ordered by amount of work: each one requests what the one before it does, and
// more.
enum class Lazy { None, AllButComplexityAndNames, All };

// Forces the lazily built analyses by calling their getters on the concrete class. The cast is to
// a reference, so an analysis of another class throws std::bad_cast instead of giving null.
void request(ca::Analysis const& analysis, Lazy lazy) {
    if (lazy == Lazy::None) return;
    auto const& impl = dynamic_cast<ca::clients::AnalysisImpl const&>(analysis);
    // Handing the pointer to DoNotOptimize keeps the compiler from treating the result as unused.
    benchmark::DoNotOptimize(impl.getCallResolutionAnalysis().get());
    benchmark::DoNotOptimize(impl.getTypeValueAnalysis().get());
    benchmark::DoNotOptimize(impl.getCodeGenerationAnalysis().get());
    // The two getters below run for All alone, so the time of All minus that of
    // AllButComplexityAndNames is their cost.
    if (lazy != Lazy::All) return;
    benchmark::DoNotOptimize(impl.getCyclomaticAnalysis().get());
    benchmark::DoNotOptimize(impl.getUnresolvedNameAnalysis({}).get());
}

// With the default arguments this is the plain analysis: no values computed up front and no getter
// called.
void run(benchmark::State& state, std::vector<std::u16string> const& texts, bool allValues = false,
         Lazy lazy = Lazy::None) {
    auto analyzer = ca::createSingleFileAnalyzer();
    ca::AnalysisOptions const options(std::make_shared<ca::CodeGenerationSupport>(), nullptr, false, allValues,
                                      std::make_shared<ca::Config>());
    std::size_t bytes = 0;
    // Counts UTF-8 bytes, not UTF-16 units: an accented Latin letter adds 2 here though it is one
    // unit in the text. The sum is taken before timing starts.
    for (auto const& t : texts) bytes += ca::text::toUtf8(t).size();
    for (auto _ : state) {
        for (auto const& t : texts) {
            auto analysis = analyzer->analyze(ca::CodeInput::createFromSourceCode(t), options);
            // Must come while analysis is alive; the object is destroyed at the end of this inner
            // pass, so its destruction is timed too.
            request(*analysis, lazy);
            benchmark::DoNotOptimize(analysis.get());
        }
    }
    // bytes covers one pass over the texts, so three iterations over 2 MB report 6 MB processed.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

// Code generation on, over three targets.
class ThreeTargets : public ca::CodeGenerationSupport {
public:
    bool isCodeGen() const override { return true; }
    // Builds a new vector on each call, so a caller may keep or change its copy.
    std::vector<std::u16string> getPossibleForgeTarget() const override { return {u"VELMOR", u"alpha", u"beta"}; }
};

// With the same options, the two analyses requested or not.
void runWithReadiness(benchmark::State& state, std::vector<std::u16string> const& texts, bool request) {
    auto analyzer = ca::createSingleFileAnalyzer();
    // These options differ from the defaults in run by the support object alone.
    ca::AnalysisOptions const options(std::make_shared<ThreeTargets>(), nullptr, false, false,
                                      std::make_shared<ca::Config>());
    std::size_t bytes = 0;
    for (auto const& t : texts) bytes += ca::text::toUtf8(t).size();
    for (auto _ : state) {
        for (auto const& t : texts) {
            auto analysis = analyzer->analyze(ca::CodeInput::createFromSourceCode(t), options);
            // The cast and the final DoNotOptimize happen whether or not readiness is requested,
            // so the two variants differ by just the two getter calls.
            auto const& impl = dynamic_cast<ca::clients::AnalysisImpl const&>(*analysis);
            // The bool parameter hides the function of the same name in this scope.
            if (request) {
                benchmark::DoNotOptimize(impl.getCallResolutionAnalysis().get());
                benchmark::DoNotOptimize(impl.getCodeGenerationAnalysis().get());
            }
            benchmark::DoNotOptimize(&impl);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

void BM_AnalysisCorpus(benchmark::State& state) { run(state, corpus()); }
BENCHMARK(BM_AnalysisCorpus)->Unit(benchmark::kMillisecond);

void BM_AnalysisLargeFile(benchmark::State& state) {
    // The library may call a benchmark function several times while it settles the iteration
    // count; the static makes the text once, outside the timed loop. 2u << 20 is 2,097,152
    // characters.
    static std::vector<std::u16string> const big{generated(2u << 20)};
    run(state, big);
}
BENCHMARK(BM_AnalysisLargeFile)->Unit(benchmark::kMillisecond);

void BM_AnalysisCorpusAllValues(benchmark::State& state) { run(state, corpus(), true); }
BENCHMARK(BM_AnalysisCorpusAllValues)->Unit(benchmark::kMillisecond);

void BM_AnalysisLargeFileAllValues(benchmark::State& state) {
    // Each large-file benchmark has its own static, but the generator is deterministic, so they
    // measure identical text.
    static std::vector<std::u16string> const big{generated(2u << 20)};
    run(state, big, true);
}
BENCHMARK(BM_AnalysisLargeFileAllValues)->Unit(benchmark::kMillisecond);

void BM_AnalysisCorpusCodeGeneration(benchmark::State& state) { runWithReadiness(state, corpus(), false); }
BENCHMARK(BM_AnalysisCorpusCodeGeneration)->Unit(benchmark::kMillisecond);

void BM_AnalysisCorpusWithReadiness(benchmark::State& state) { runWithReadiness(state, corpus(), true); }
BENCHMARK(BM_AnalysisCorpusWithReadiness)->Unit(benchmark::kMillisecond);

void BM_AnalysisLargeFileCodeGeneration(benchmark::State& state) {
    static std::vector<std::u16string> const big{generated(2u << 20)};
    runWithReadiness(state, big, false);
}
BENCHMARK(BM_AnalysisLargeFileCodeGeneration)->Unit(benchmark::kMillisecond);

void BM_AnalysisLargeFileWithReadiness(benchmark::State& state) {
    static std::vector<std::u16string> const big{generated(2u << 20)};
    runWithReadiness(state, big, true);
}
BENCHMARK(BM_AnalysisLargeFileWithReadiness)->Unit(benchmark::kMillisecond);

void BM_AnalysisCorpusLazyButTwo(benchmark::State& state) {
    run(state, corpus(), false, Lazy::AllButComplexityAndNames);
}
BENCHMARK(BM_AnalysisCorpusLazyButTwo)->Unit(benchmark::kMillisecond);

void BM_AnalysisCorpusAllLazy(benchmark::State& state) { run(state, corpus(), false, Lazy::All); }
BENCHMARK(BM_AnalysisCorpusAllLazy)->Unit(benchmark::kMillisecond);

void BM_AnalysisLargeFileLazyButTwo(benchmark::State& state) {
    static std::vector<std::u16string> const big{generated(2u << 20)};
    run(state, big, false, Lazy::AllButComplexityAndNames);
}
BENCHMARK(BM_AnalysisLargeFileLazyButTwo)->Unit(benchmark::kMillisecond);

void BM_AnalysisLargeFileAllLazy(benchmark::State& state) {
    static std::vector<std::u16string> const big{generated(2u << 20)};
    run(state, big, false, Lazy::All);
}
BENCHMARK(BM_AnalysisLargeFileAllLazy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
