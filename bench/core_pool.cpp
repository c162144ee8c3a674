// Allocates and links ten million core nodes (a full pool) per iteration.
#include <benchmark/benchmark.h>

#include "core/TreeNodePool.hpp"

using namespace ca::core;

// Times taking ID nodes from a TreeNodePool and joining them into a doubly linked list through
// next and backLink. The first benchmark makes a new pool in each iteration, so its construction
// and destruction are timed; the second keeps one pool and clears it before each list.
static void BM_AllocateAndLinkTenMillionNodes(benchmark::State& state) {
    ca::utils::CodeManager code;
    code.setSourceText(u"x = a + b;\n");
    ca::astapi::LineColumnMap map(code.sourceText);
    const std::uint64_t total = TreeNodePool::kNodesPerBlock * TreeNodePool::kMaxBlocks;
    for (auto _ : state) {
        TreeNodePool pool(&code, &map);
        TreeNode* head = pool.newNode(TKIND::ID, 0, 5, 1);
        TreeNode* prev = head;
        for (std::uint64_t i = 1; i < total; ++i) {
            // The third argument cycles from 1 to 11: i = 10 gives 11 and i = 11 gives 1 again.
            // The source text is 11 characters long, newline included.
            TreeNode* n = pool.newNode(TKIND::ID, 0, 1 + static_cast<std::uint32_t>(i % 11), 1);
            prev->next = n;
            n->backLink = prev;
            prev = n;
        }
        benchmark::DoNotOptimize(head);
        benchmark::DoNotOptimize(prev);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
// The fixed count replaces the library's own search for an iteration count.
BENCHMARK(BM_AllocateAndLinkTenMillionNodes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The steady state of one engine: a file of 100,000 nodes, the pool cleared
// between files, so the blocks' memory is already mapped.
static void BM_MakeAndLinkNodesOfOneFile(benchmark::State& state) {
    ca::utils::CodeManager code;
    code.setSourceText(u"x = a + b;\n");
    ca::astapi::LineColumnMap map(code.sourceText);
    TreeNodePool pool(&code, &map);
    constexpr std::uint32_t kNodes = 100000;
    for (auto _ : state) {
        // Without this the nodes of successive iterations would pile up in the one pool.
        pool.clear();
        TreeNode* prev = pool.newNode(TKIND::ID, 0, 5, 1);
        for (std::uint32_t i = 1; i < kNodes; ++i) {
            TreeNode* n = pool.newNode(TKIND::ID, 0, 1 + i % 11, 1);
            prev->next = n;
            n->backLink = prev;
            prev = n;
        }
        benchmark::DoNotOptimize(prev);
    }
    // kNodes includes the first node, which is made before the inner loop.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kNodes);
}
BENCHMARK(BM_MakeAndLinkNodesOfOneFile)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
