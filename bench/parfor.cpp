// The parfor analysis on one long loop body: 20,000 and 40,000 statements
// over 2,000 and 4,000 variables, each as a parfor loop and, for the share of
// the other stages, as a for loop.
#include <benchmark/benchmark.h>

#include <string>

#include "driver/VLNT.hpp"
#include "platform/base/Text.hpp"

namespace {

// Reductions, temporaries read into slices, sliced assignments with a
// broadcast index and shifted slices, spread over the variables.
std::u16string body(int statements, bool parfor) {
    int const variables = statements / 10;
    std::string s = "function out = work(n, b)\nout = 0;\n";
    s += parfor ? "parfor i = 1:n\n" : "for i = 1:n\n";
    for (int k = 0; k < statements; ++k) {
        std::string const v = std::to_string(k % variables);
        std::string const c = std::to_string(k);
        switch (k % variables % 4) {
            case 0: s += "    s" + v + " = s" + v + " + i * " + c + ";\n"; break;
            case 1: s += "    t" + v + " = i + " + c + ";\n    y" + v + "(i) = t" + v + ";\n"; break;
            case 2: s += "    a" + v + "(i, :) = b(i, :) + " + c + ";\n"; break;
            default: s += "    c" + v + "(i + 1) = b(i) - " + c + ";\n"; break;
        }
    }
    s += "end\n";
    for (int v = 0; v < variables; v += 4) s += "out = out + s" + std::to_string(v) + ";\n";
    return ca::text::fromUtf8(s);
}

void BM_ParforBody(benchmark::State& state) {
    std::u16string const text = body(static_cast<int>(state.range(0)), state.range(1) != 0);
    ca::messaging::IO io;
    VLNT engine(&io);
    engine.setVcosQuery(
        std::make_unique<VcosQueryHolder>(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr)));
    ca::AnalysisOptions const options;
    for (auto _ : state) {
        io.reset();
        engine.lintFile(ca::CodeInput::createFromSourceCode(text), options);
        engine.getMSG_OUT().dump_messages();
        benchmark::DoNotOptimize(io.getMessages().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(ca::text::toUtf8(text).size()) * state.iterations());
}
BENCHMARK(BM_ParforBody)
    ->ArgNames({"statements", "parfor"})
    ->Args({20000, 1})
    ->Args({40000, 1})
    ->Args({20000, 0})
    ->Args({40000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
