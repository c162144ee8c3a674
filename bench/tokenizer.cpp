// Tokenizes a large generated source text (about 32 million characters).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/CodeManager.hpp"
#include "core/TreeNodePool.hpp"
#include "parsing/Lexer.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "platform/vtok/Vtok.hpp"

namespace {

// Representative code: functions, loops, matrices, strings, comments,
// commands and continuations, repeated with varying names.
std::u16string generateSource(std::size_t targetLength) {
    // The percent sign after process_data_ is a placeholder for a varying name; in the other
    // fragments it belongs to comments, block comments or sprintf formats and must reach the text
    // unchanged.
    static const char16_t* const kBlock[] = {
        u"function [out, count] = process_data_%(values, options)\n",
        u"% Processes the values and counts the ones above the limit.\n",
        u"arguments\n    values (:,1) double {mustBeFinite}\n    options.Limit (1,1) double = 0.5\nend\n",
        u"count = 0;\nout = zeros(size(values));\n",
        u"for k = 1:numel(values)\n    if values(k) > options.Limit && ~isnan(values(k))\n",
        u"        out(k) = values(k) .^ 2 + 3.5e-2 * k; %#ok<AGROW>\n        count = count + 1;\n",
        u"    elseif values(k) < -options.Limit\n        out(end) = -values(k)';\n    else\n",
        u"        out(k) = mean([values(max(1, k - 1)) values(k) values(min(end, k + 1))]);\n    end\nend\n",
        u"names = {'alpha', 'beta', \"gamma\"};\nlabel = sprintf('%d of %d', count, numel(values));\n",
        u"M = [1 2 3; 4 5 6; 7 8 9] * 0x1F + [1 -2 3\n      4 5 -6\n      7 8 9];\n",
        u"total = sum(out) + ...  continued\n    prod(M(:)) - max(M, [], 2)';\n",
        u"hold on\nformat long g\n",
        u"%{\nA block comment\nwith two lines.\n%}\n",
        u"try\n    result = helper(out, @(x) x + 1);\ncatch err\n    warning(err.identifier, '%s', err.message);\nend\n",
        u"end\n\n",
    };
    std::u16string text;
    // A full round of fragments is shorter than 4096 characters, so the last one fits without a
    // reallocation.
    text.reserve(targetLength + 4096);
    unsigned n = 0;
    while (text.size() < targetLength) {
        // The first letter changes fastest: n = 0 gives naa, n = 1 gives nba and n = 27 gives nbb.
        // The names repeat after 26 * 26 = 676 rounds.
        const std::u16string id = u"n" + std::u16string(1, static_cast<char16_t>(u'a' + n % 26)) +
                                  std::u16string(1, static_cast<char16_t>(u'a' + (n / 26) % 26));
        ++n;
        for (const char16_t* fragment : kBlock) {
            std::u16string p(fragment);
            const auto at = p.find(u'%');
            // Looks at the first percent sign alone and replaces it if an underscore stands before
            // it, so process_data_%( becomes process_data_naa(. The test at > 0 comes first
            // because a comment fragment has its sign at index 0, where at - 1 would wrap around.
            if (at != std::u16string::npos && at > 0 && p[at - 1] == u'_') p.replace(at, 1, id);
            text += p;
        }
    }
    return text;
}

void BM_TokenizeGeneratedSource(benchmark::State& state) {
    // 32u << 20 is 33,554,432, so the length fits the 32-bit count passed to initialize.
    const std::u16string text = generateSource(32u << 20);
    std::uint64_t tokens = 0;
    for (auto _ : state) {
        // A new tokenizer for each iteration, so its setup is timed with the tokens.
        VTOK tok;
        tok.initialize(text.data(), static_cast<std::uint32_t>(text.size()), true);
        std::uint64_t count = 0;
        std::uint64_t length = 0;
        // A word of 0 marks the end of the tokens, so it is neither counted nor measured.
        for (std::uint32_t w = tok.next_token(); w != 0; w = tok.next_token()) {
            ++count;
            // The length is decoded from the token word, and the sum is kept observable below so
            // that this work cannot be dropped.
            length += vtok::wordLength(w);
        }
        benchmark::DoNotOptimize(length);
        // Assigned, not added, so the counter shows the tokens of one pass.
        tokens = count;
    }
    // Bytes: one per source character (the size of the ASCII file); the
    // UTF-16 buffer is twice that.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["chars"] = static_cast<double>(text.size());
    state.counters["tokens"] = static_cast<double>(tokens);
    // The value is megabytes per pass, 2 bytes for each UTF-16 unit; the flag multiplies it by the
    // iterations and divides by the time. About 67 MB at half a second per pass gives roughly 134.
    state.counters["utf16_MBps"] = benchmark::Counter(static_cast<double>(text.size()) * 2 / 1e6,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TokenizeGeneratedSource)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The scanner over the tokenizer: token nodes, diagnostics and pragmas, on a
// text small enough for one node pool.
void BM_ScanGeneratedSource(benchmark::State& state) {
    ca::utils::CodeManager code;
    code.setSourceText(generateSource(8u << 20));
    ca::astapi::LineColumnMap map(code.sourceText);
    ca::core::TreeNodePool pool(&code, &map);
    ca::core::MessagePragmas pragmas;
    ca::core::Lexer lexer(&pool, &code, &pragmas);
    for (auto _ : state) {
        pool.clear();
        pragmas.clear();
        lexer.reset();
        lexer.scanSource();
        benchmark::DoNotOptimize(lexer.getTokenCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * code.length));
    // The pool is cleared at the start of an iteration and not at the end, so this still sees the
    // nodes of the last scan.
    state.counters["nodes"] = static_cast<double>(pool.getNodeCount());
}
BENCHMARK(BM_ScanGeneratedSource)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
