// End-to-end throughput of the engine on one core: reading, scanning,
// parsing, every stage and the message dump, over the fixture corpus and a
// large generated file. Reports source bytes per second and peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/VLNT.hpp"
#include "platform/base/Text.hpp"
#include "CorpusFiles.hpp"

namespace {

std::vector<std::u16string> const& corpus() { return vlint_bench::corpusTexts(); }

std::u16string generated(std::size_t size) {
    std::string s;
    for (int i = 0; s.size() < size; ++i) {
        std::string const n = std::to_string(i);
        s += "function [out" + n + ", count] = worker" + n + "(data, opts)\n";
        s += "% Process one batch.\n";
        s += "    count = 0;\n";
        s += "    for k = 1:numel(data)\n";
        s += "        v = data(k) * opts.scale + " + n + ";\n";
        s += "        if v > 10 && ~isempty(opts.limit)\n";
        s += "            out" + n + "(k, :) = [v, v ^ 2, -v'];\n";
        s += "        else\n";
        s += "            count = count + 1;  % other\n";
        s += "        end\n";
        s += "    end\n";
        s += "    f = @(x) x .* 2 + count;\n";
        s += "    msg = sprintf('%d done', count);\n";
        s += "end\n";
    }
    return ca::text::fromUtf8(s);
}

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void run(benchmark::State& state, std::vector<std::u16string> const& texts) {
    ca::messaging::IO io;
    VLNT engine(&io);
    engine.setVcosQuery(
        std::make_unique<VcosQueryHolder>(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr)));
    std::size_t bytes = 0;
    for (auto const& t : texts) bytes += ca::text::toUtf8(t).size();
    ca::AnalysisOptions const options;
    for (auto _ : state) {
        for (auto const& t : texts) {
            io.reset();
            engine.lintFile(ca::CodeInput::createFromSourceCode(t), options);
            engine.getMSG_OUT().dump_messages();
            benchmark::DoNotOptimize(io.getMessages().size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["source_KB"] = static_cast<double>(bytes) / 1024.0;
}

void BM_EngineCorpus(benchmark::State& state) { run(state, corpus()); }
BENCHMARK(BM_EngineCorpus)->Unit(benchmark::kMillisecond);

void BM_EngineLargeFile(benchmark::State& state) {
    static std::vector<std::u16string> const big{generated(4u << 20)};
    run(state, big);
}
BENCHMARK(BM_EngineLargeFile)->Unit(benchmark::kMillisecond);

// One loop of 10,000 indexed assignments to one variable: every one asks
// for a preallocation along the same definition chain.
void BM_EngineGrowingLoop(benchmark::State& state) {
    static std::vector<std::u16string> const loop{[] {
        std::string s = "function x = grow(n)\nfor i = 1:n\n";
        for (int k = 0; k < 10000; ++k) s += "    x(i + " + std::to_string(k) + ") = i;\n";
        s += "end\n";
        return ca::text::fromUtf8(s);
    }()};
    run(state, loop);
}
BENCHMARK(BM_EngineGrowingLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
