// End-to-end throughput of the engine on one core: reading, scanning,
// parsing, every stage and the message dump, over the fixture corpus and a
// large generated file. Reports source bytes per second and peak memory,
// with no rules and with twenty query chains on frequent names.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/VLNT.hpp"
#include "messagegen/MessagingRules.hpp"
#include "platform/base/Text.hpp"
#include "rulesystem/RuleSystem.hpp"
#include "CorpusFiles.hpp"

namespace {

// Runs the lint engine over texts held in memory and reports throughput, peak memory and source
// size. The inputs are the fixture corpus, a generated file of functions, generated class files
// and one long loop that grows an array. Each goes through run, which keeps one engine and one
// message IO for all texts and iterations. For every text the IO is reset, the source linted and
// the messages dumped, in that order. With rules on, twenty query chains are registered before the
// first file and add their matches to one counter.
std::vector<std::u16string> const& corpus() { return vlint_bench::corpusTexts(); }

std::u16string generated(std::size_t size) {
    std::string s;
    // Appends whole functions until the size is reached, so the result overshoots by less than one
    // function and a size of 0 gives an empty text. The index goes into the function, output and
    // addend, so no two functions are the same.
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

// Class files with properties, constant properties, a constructor calling
// its superclass, set methods and ordinary methods.
std::vector<std::u16string> generatedClassFiles(int count) {
    std::vector<std::u16string> files;
    for (int i = 0; i < count; ++i) {
        // For i = 3 the class is Item3, its constructor has the same name, and its methods read
        // the constant as Item3.K. A constructor must match its class name, so both come from n.
        std::string const n = "Item" + std::to_string(i);
        std::string s = "classdef " + n + " < Base\n";
        s += "    properties\n        a = zeros(1, 3);\n        b\n        c = 'name';\n    end\n";
        s += "    properties (Constant)\n        K = 10;\n    end\n";
        s += "    methods\n";
        s += "        function obj = " + n + "(x, y)\n";
        s += "            obj = obj@Base(x);\n            obj.b = y;\n        end\n";
        s += "        function obj = set.b(obj, v)\n            obj.b = v + obj.K;\n        end\n";
        // Six methods, method0 to method5, each with a loop that reads a property through obj and
        // the constant through the class name.
        for (int m = 0; m < 6; ++m) {
            std::string const k = std::to_string(m);
            s += "        function r = method" + k + "(obj, data)\n";
            s += "            r = 0;\n";
            s += "            for j = 1:numel(data)\n";
            s += "                r = r + obj.a(1) * data(j) + " + n + ".K;\n";
            s += "            end\n";
            s += "            obj.c = sprintf('%d', r);\n";
            s += "        end\n";
        }
        s += "    end\nend\n";
        files.push_back(ca::text::fromUtf8(s));
    }
    return files;
}

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is the high-water
// mark of the whole process and never falls: a benchmark that runs after a hungrier one reports at
// least that one's peak.
double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Twenty chains of the kinds rules are made of; each counts what it finds.
std::vector<std::shared_ptr<ca::rulesystem::Filter>> queryChains() {
    using namespace ca::rulesystem;
    using ca::core::IdKey;
    using ca::core::LetterCase;
    using ca::usedef::SetterStyle;
    // Each use makes a new chain head, so no two chains share one. The twenty chains are spread
    // evenly over five function names, four chains on each.
    auto calls = [](IdKey k) { return std::make_shared<FunctionCallWithIdKey>(k); };
    // Used by the queries that trace a value, except the isFunctionCall ones, which pass SingleUse
    // instead.
    SetterStyle const s0 = SetterStyle::AnyUseIfNoPartial;
    return {
        calls(IdKey::K_disp)->getInputArgument(1)->evaluatesToLiteral(u"done", s0, LetterCase::CaseInsensitive),
        calls(IdKey::K_disp)->getAllInputArguments()->evaluatesToCharacterLiteral(s0),
        calls(IdKey::K_disp)->getInputArgument(1)->isFunctionCall(IdKey::K_sprintf, SetterStyle::SingleUse),
        calls(IdKey::K_disp)->getAllInputArguments()->isCondition(),
        calls(IdKey::K_set)->getParameterName(u"Mode"),
        calls(IdKey::K_set)->getParameterNameWithValue(u"Mode", std::u16string(u"fast")),
        calls(IdKey::K_set)->getParameterNameWithValue(u"Order", -2),
        calls(IdKey::K_set)->getParameterNameWithValue(u"Visible", IdKey::K_true),
        calls(IdKey::K_sprintf)->getInputArgument(1)->evaluatesToPartialMatch(u"%d", s0),
        calls(IdKey::K_sprintf)->getAllInputArguments()->evaluatesToNumericScalar(s0),
        calls(IdKey::K_sprintf)->resolvesToExpression(),
        calls(IdKey::K_sprintf)->getInputArgument(2)->evaluatesToLiteral(0, s0),
        calls(IdKey::K_isempty)->getInputArgument(1)->isCondition(),
        calls(IdKey::K_isempty)->getInputArgument(1)->isFunctionCall(IdKey::K_strfind, SetterStyle::SingleUse),
        calls(IdKey::K_isempty)->getInputArgument(1)->resolvesToVariableIndexWithField(IdKey::K_message, s0),
        calls(IdKey::K_isempty)->getAllInputArguments()->notSetBySimpleFunctions({IdKey::K_cellstr}, s0),
        calls(IdKey::K_max)->getAllInputArguments()->evaluatesToEmptyDoubleArray(s0),
        calls(IdKey::K_max)->getInputArgument(2)->evaluatesToFunctionHandle(IdKey::K_isempty, s0),
        calls(IdKey::K_max)->getAllInputArguments()->isKnownDataType(),
        calls(IdKey::K_max)->getAllInputArguments()->evaluatesToCellArrayOfCharLiterals(s0, s0),
    };
}

void run(benchmark::State& state, std::vector<std::u16string> const& texts, bool withRules = false) {
    ca::messaging::IO io;
    // The engine is given the address of io, so io is declared first and is destroyed after it.
    VLNT engine(&io);
    std::size_t found = 0;
    // Registration is done once, outside the timed loop. The callback ignores its arguments and
    // writes to found by reference, so found has to stay alive as long as files are linted.
    if (withRules)
        for (auto& chain : queryChains())
            engine.getRuleRegistry().add(
                chain, [&found](ca::messaging::MSG_OUT&, const MessageDictionary&, const ca::core::TreeNode*) { ++found; });
    // Set once before the first lintFile and kept for the whole run; the engine is handed
    // ownership of the holder.
    engine.setVcosQuery(
        std::make_unique<VcosQueryHolder>(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr)));
    std::size_t bytes = 0;
    // Measured in UTF-8 bytes before timing, so the conversion costs nothing in the reported
    // figure.
    for (auto const& t : texts) bytes += ca::text::toUtf8(t).size();
    ca::AnalysisOptions const options;
    for (auto _ : state) {
        for (auto const& t : texts) {
            // The IO is shared by all texts, so each file starts from a reset one and the size
            // read below belongs to that file.
            io.reset();
            engine.lintFile(ca::CodeInput::createFromSourceCode(t), options);
            // Dumping follows linting and is part of the timed work; the message count is read
            // after it.
            engine.getMSG_OUT().dump_messages();
            benchmark::DoNotOptimize(io.getMessages().size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["source_KB"] = static_cast<double>(bytes) / 1024.0;
    // The counter runs over all iterations and is not divided: 50 matches per pass over 4
    // iterations show as 200. Divide by the iteration count before comparing runs.
    if (withRules) state.counters["found"] = static_cast<double>(found);
}

void BM_EngineCorpus(benchmark::State& state) { run(state, corpus()); }
BENCHMARK(BM_EngineCorpus)->Unit(benchmark::kMillisecond);

void BM_EngineLargeFile(benchmark::State& state) {
    // 4u << 20 is 4,194,304 characters, twice the large file of the analysis benchmark. The static
    // keeps generation to one call even if the library calls this function again.
    static std::vector<std::u16string> const big{generated(4u << 20)};
    run(state, big);
}
BENCHMARK(BM_EngineLargeFile)->Unit(benchmark::kMillisecond);

void BM_EngineClassFiles(benchmark::State& state) {
    // The 300 classes are separate texts, so one iteration lints 300 small files rather than one
    // big one.
    static std::vector<std::u16string> const classes = generatedClassFiles(300);
    run(state, classes);
}
BENCHMARK(BM_EngineClassFiles)->Unit(benchmark::kMillisecond);

// One loop of 10,000 indexed assignments to one variable: every one asks
// for a preallocation along the same definition chain.
void BM_EngineGrowingLoop(benchmark::State& state) {
    // The assignments run from x(i + 0) = i; to x(i + 9999) = i;, so each line is distinct while
    // the variable stays the same. The single end closes the loop; the function ends with the
    // text.
    static std::vector<std::u16string> const loop{[] {
        std::string s = "function x = grow(n)\nfor i = 1:n\n";
        for (int k = 0; k < 10000; ++k) s += "    x(i + " + std::to_string(k) + ") = i;\n";
        s += "end\n";
        return ca::text::fromUtf8(s);
    }()};
    run(state, loop);
}
BENCHMARK(BM_EngineGrowingLoop)->Unit(benchmark::kMillisecond);

// Same input as BM_EngineCorpus, so the difference between the two is the cost of the chains and
// their callbacks.
void BM_EngineCorpusQueryChains(benchmark::State& state) { run(state, corpus(), true); }
BENCHMARK(BM_EngineCorpusQueryChains)->Unit(benchmark::kMillisecond);

void BM_EngineLargeFileQueryChains(benchmark::State& state) {
    static std::vector<std::u16string> const big{generated(4u << 20)};
    run(state, big, true);
}
BENCHMARK(BM_EngineLargeFileQueryChains)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
