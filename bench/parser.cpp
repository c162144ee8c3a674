// Parser throughput on a large generated source: parsing tokens already
// scanned, and scanning plus parsing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/CodeManager.hpp"
#include "core/TreeNodePool.hpp"
#include "parsing/Lexer.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "parsing/Parser.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "platform/base/Text.hpp"

namespace {

// Varied code of about `size` characters: functions with control flow,
// expressions, matrices, calls, cell arrays, anonymous functions, comments.
std::u16string generate(std::size_t size) {
        std::string s;
        // One block is well under 4096 characters, so the slack holds the final overshoot and the
        // string never reallocates.
        s.reserve(size + 4096);
        // The size is tested between blocks, so the text always ends after a complete function.
        for (int i = 0; s.size() < size; ++i) {
            const std::string n = std::to_string(i);
            s += "function [out" + n + ", count] = worker" + n + "(data, opts)\n";
            s += "% Process one batch of samples.\n";
            s += "    count = 0;\n";
            s += "    out" + n + " = zeros(size(data, 1), 3);\n";
            s += "    for k = 1:numel(data)\n";
            s += "        v = data(k) * opts.scale + " + n + ";\n";
            s += "        if v > 10 && ~isempty(opts.limit)\n";
            s += "            out" + n + "(k, :) = [v, v ^ 2, -v'];\n";
            s += "        elseif v < 0\n";
            s += "            count = count + 1;  % negative\n";
            s += "        else\n";
            s += "            out" + n + "(k, 2) = opts.table{mod(k, 3) + 1}.weight;\n";
            s += "        end\n";
            s += "    end\n";
            s += "    f = @(x) x .* 2 + count;\n";
            s += "    switch opts.mode\n";
            s += "        case 'fast'\n";
            s += "            m = [1 2 3; 4 5 6];\n";
            s += "        otherwise\n";
            s += "            m = {f, \"text\", [1, 2]};\n";
            s += "    end\n";
            s += "    while count > 0\n";
            s += "        count = count - 1;\n";
            s += "    end\n";
            s += "end\n";
        }
        return ca::text::fromUtf8(s);
}

struct Fixture {
    ca::utils::CodeManager code;
    ca::astapi::LineColumnMap map;
    std::unique_ptr<ca::core::TreeNodePool> pool;
    ca::core::MessagePragmas pragmas;
    std::unique_ptr<ca::core::Lexer> lexer;
    std::unique_ptr<ca::core::Parser> parser;

    explicit Fixture(std::size_t size) {
        // The text must be set first, since the map is built from it; the pool, lexer and parser
        // follow, each taking pointers to objects made before it.
        code.setSourceText(generate(size));
        code.attach();
        map.build(code.sourceText);
        pool = std::make_unique<ca::core::TreeNodePool>(&code, &map);
        lexer = std::make_unique<ca::core::Lexer>(pool.get(), &code, &pragmas);
        parser = std::make_unique<ca::core::Parser>(&code, lexer.get(), &map, pool.get());
    }
    // Puts the reused objects back to their starting state and scans the same text again. Nodes
    // from the previous round must not be used after this.
    void scan() {
        pool->clear();
        // Assigned in place rather than replaced by a new object, because the lexer keeps the
        // address of this member.
        pragmas = ca::core::MessagePragmas{};
        lexer->reset();
        lexer->scanSource();
    }
    // Needs a scan before it, as it works on the tokens the lexer holds. The reset comes before
    // setOptions so that the options apply to the coming parse.
    int parse() {
        parser->reset();
        parser->setOptions(true, true);
        return parser->parseTokens(0);
    }
};

// The argument is the file size in KB; the engine's objects are reused
// from file to file as in a run over many files.
void BM_ParseScannedTokens(benchmark::State& state) {
    // Shifting by 10 turns KB into characters: 128 gives 131,072 and 8192 gives 8,388,608.
    Fixture f(static_cast<std::size_t>(state.range(0)) << 10);
    for (auto _ : state) {
        // The scan runs with the clock stopped, yet it is repeated for each iteration so that
        // every parse starts from fresh tokens and a cleared pool.
        state.PauseTiming();
        f.scan();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.parse());
    }
    // Uses the real length of the text, which is a little more than the size asked for.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.code.length));
}
BENCHMARK(BM_ParseScannedTokens)->Arg(128)->Arg(8192)->Unit(benchmark::kMillisecond);

void BM_ScanAndParse(benchmark::State& state) {
    Fixture f(static_cast<std::size_t>(state.range(0)) << 10);
    for (auto _ : state) {
        // Timed here, so clearing the pool and resetting the lexer count as part of scanning.
        f.scan();
        benchmark::DoNotOptimize(f.parse());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.code.length));
}
BENCHMARK(BM_ScanAndParse)->Arg(128)->Arg(8192)->Unit(benchmark::kMillisecond);

// The scanner alone, for the split of the two figures above.
void BM_ScanOnly(benchmark::State& state) {
    Fixture f(static_cast<std::size_t>(state.range(0)) << 10);
    for (auto _ : state) {
        f.scan();
        // scan returns nothing, so the token count serves as the result that is kept observable.
        benchmark::DoNotOptimize(f.lexer->getTokenCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.code.length));
}
BENCHMARK(BM_ScanOnly)->Arg(128)->Arg(8192)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
