// Pools made together take first chunks of their own, from the shared
// mapping while it lasts and from mappings of their own after it. Each case
// runs in a fresh process, so the shared mapping is whole when it starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "core/PoolFixture.hpp"
#include "core/TreeNodePool.hpp"
#include "core/TreeNodePoolFirstChunks.hpp"

using namespace ca::core;

namespace {

constexpr std::uintptr_t kChunk = detail::kFirstChunkBytes;

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
}

void takeEveryChunk() {
    std::vector<unsigned char*> taken;
    std::set<std::uintptr_t> seen;
    while (unsigned char* c = detail::takeFirstChunk()) {
        const auto at = reinterpret_cast<std::uintptr_t>(c);
        if (at % kChunk != 0) fail("unaligned chunk");
        if (!seen.insert(at).second) fail("chunk handed out twice");
        if (taken.size() >= 65) fail("more chunks than the mapping holds");
        taken.push_back(c);
    }
    if (taken.size() < 2) fail("fewer than two chunks");
    if (detail::takeFirstChunk() != nullptr) fail("a chunk after the last");
    // Each is whole and writable; writing one leaves the others alone.
    for (std::size_t i = 0; i < taken.size(); ++i) {
        taken[i][0] = static_cast<unsigned char>(i);
        taken[i][kChunk - 1] = static_cast<unsigned char>(i + 1);
    }
    for (std::size_t i = 0; i < taken.size(); ++i)
        if (taken[i][0] != static_cast<unsigned char>(i) || taken[i][kChunk - 1] != static_cast<unsigned char>(i + 1))
            fail("chunks overlap");
    // Pools made afterwards map their own.
    PoolFixture f(u"x");
    if (f.pool.newNode(TKIND::ID, 7, 1)->value != 7) fail("pool after the mapping");
}

// 80 pools on 8 threads at once, more than the mapping holds; twice, the
// second time after the first ones were destroyed.
void makePoolsTogether() {
    constexpr int kThreads = 8;
    constexpr int kPoolsEach = 10;
    constexpr int kNodes = 3 * TreeNodePool::kNodesPerBlock;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<PoolFixture>> pools(kThreads * kPoolsEach);
        std::vector<std::vector<TreeNode*>> nodes(pools.size());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int p = t * kPoolsEach; p < (t + 1) * kPoolsEach; ++p) {
                    pools[p] = std::make_unique<PoolFixture>(u"x");
                    for (int i = 0; i < kNodes; ++i) {
                        TreeNode* n = pools[p]->pool.newNode(TKIND::ID, static_cast<std::uint32_t>(p), 1);
                        if (!nodes[p].empty()) n->left = nodes[p].back();
                        nodes[p].push_back(n);
                    }
                }
            });
        }
        for (std::thread& t : threads) t.join();
        std::set<std::uintptr_t> chunks;
        for (std::size_t p = 0; p < pools.size(); ++p) {
            if (!chunks.insert(reinterpret_cast<std::uintptr_t>(nodes[p].front()) & ~(kChunk - 1)).second)
                fail("two pools share a first chunk");
            std::size_t count = 0;
            for (TreeNode* n = nodes[p].back(); !n->isNull(); n = n->left) {
                if (n->value != p) fail("a node of another pool");
                ++count;
            }
            if (count != nodes[p].size()) fail("a chain cut short");
        }
        if (round == 0 && detail::takeFirstChunk() != nullptr) fail("the pools left a shared chunk");
    }
}

// Runs f in a fresh process, where no shared chunk is taken yet; a failure
// there ends that process with another code.
void expectInFreshProcess(void (*f)()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            f();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

TEST(TreeNodePoolFirstChunksDeathTest, ChunksAreAlignedDistinctAndWhole) { expectInFreshProcess(takeEveryChunk); }

TEST(TreeNodePoolFirstChunksDeathTest, PoolsMadeTogetherKeepTheirNodes) { expectInFreshProcess(makePoolsTogether); }
