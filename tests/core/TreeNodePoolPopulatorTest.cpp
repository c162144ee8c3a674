// The node pool's pages ahead of its carving point, populated on the background thread.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/PoolFixture.hpp"
#include "core/TreeNodePool.hpp"
#include "core/TreeNodePoolPopulator.hpp"

using namespace ca::core;

namespace {

constexpr std::uintptr_t kChunk = std::uintptr_t{8} << 20;
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

bool systemPopulates() {
    void* p = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
#if defined(MADV_POPULATE_WRITE)
    const bool ok = ::madvise(p, 4096, MADV_POPULATE_WRITE) == 0;
#else
    const bool ok = false;
#endif
    ::munmap(p, 4096);
    return ok;
}

bool resident(std::uintptr_t at) {
    unsigned char v = 0;
    return ::mincore(reinterpret_cast<void*>(at), 4096, &v) == 0 && (v & 1) != 0;
}

// Takes nodes until one lies in the pool's second chunk at `offset` or
// beyond; returns that chunk's base.
std::uintptr_t fillIntoSecondChunk(TreeNodePool& pool, std::uintptr_t offset) {
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(pool.allocateNode()) & ~(kChunk - 1);
    for (;;) {
        const auto at = reinterpret_cast<std::uintptr_t>(pool.allocateNode());
        if ((at & ~(kChunk - 1)) != first && at % kChunk >= offset) return at & ~(kChunk - 1);
    }
}

struct Hold {
    Hold() { detail::holdPopulator(true); }
    ~Hold() { detail::holdPopulator(false); }
};

}  // namespace

// Close to the end of a large page, the next one is populated before any
// node in it is handed out; the one after it is left alone.
TEST(TreeNodePoolPopulator, NextLargePageIsPopulatedAhead) {
    if (!systemPopulates()) GTEST_SKIP() << "the system does not populate on request";
    PoolFixture f(u"x");
    const std::uintptr_t base = fillIntoSecondChunk(f.pool, kLargePage - 200 * 1024);
    detail::waitPopulated();
    EXPECT_TRUE(detail::populatorStarted());
    EXPECT_TRUE(resident(base + kLargePage));
    EXPECT_TRUE(resident(base + 2 * kLargePage - 4096));
    EXPECT_FALSE(resident(base + 2 * kLargePage));
    // The nodes there are fresh all the same.
    for (int i = 0; i < 20000; ++i) {
        TreeNode* n = f.pool.allocateNode();
        ASSERT_EQ(n->kind, TKIND::NOKIND);
        ASSERT_TRUE(n->left->isNull() && n->next->isNull());
    }
}

// The first page of the next chunk is asked for before the pool enters it,
// and the chunk works as if it had been mapped on entry.
TEST(TreeNodePoolPopulator, NextChunkIsMappedAhead) {
    PoolFixture f(u"x");
    std::vector<TreeNode*> made;
    for (std::uint64_t i = 0; i < 131071 + 10; ++i) made.push_back(f.pool.allocateNode());
    f.pool.beginMarking();
    for (TreeNode* n : made) ASSERT_TRUE(f.pool.markNode(n));
    EXPECT_EQ(f.pool.reclaimUnmarked(), made.size());
    const auto second = reinterpret_cast<std::uintptr_t>(made.back()) & ~(kChunk - 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made[131071]), second + 64);
}

// A pool destroyed while its request waits drops the request: the memory
// that takes the pool's place later is not touched.
TEST(TreeNodePoolPopulator, PoolDestroyedWithPendingRequest) {
    if (!systemPopulates()) GTEST_SKIP() << "the system does not populate on request";
    std::uintptr_t ahead = 0;
    {
        const Hold hold;
        auto f = std::make_unique<PoolFixture>(u"x");
        ahead = fillIntoSecondChunk(f->pool, kLargePage - 200 * 1024) + kLargePage;
        f.reset();
        void* p = ::mmap(reinterpret_cast<void*>(ahead), kLargePage, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (p != reinterpret_cast<void*>(ahead)) {
            if (p != MAP_FAILED) ::munmap(p, kLargePage);
            GTEST_SKIP() << "the address was taken again";
        }
    }
    detail::waitPopulated();
    EXPECT_FALSE(resident(ahead));
    ::munmap(reinterpret_cast<void*>(ahead), kLargePage);
    // Pools made and destroyed while requests run stay sound.
    for (int round = 0; round < 3; ++round) {
        PoolFixture f(u"x");
        fillIntoSecondChunk(f.pool, 3 * kLargePage);
    }
}

// A pool told of a large source has the first chunk's first large page
// populated before its first node, and no more; the nodes there are fresh.
TEST(TreeNodePoolPopulator, LargeSourceGetsItsFirstPagesAhead) {
    if (!systemPopulates()) GTEST_SKIP() << "the system does not populate on request";
    PoolFixture f(u"x");
    // Another file's nodes were there: they are gone with clear().
    for (int i = 0; i < 5000; ++i) f.pool.allocateNode()->value = 7;
    f.pool.clear();
    f.pool.expectSource(std::size_t{16} << 20);
    detail::waitPopulated();
    TreeNode* first = f.pool.allocateNode();
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(first) & ~(kChunk - 1);
    EXPECT_TRUE(resident(base + kLargePage - 4096));
    EXPECT_FALSE(resident(base + kLargePage));
    for (int i = 0; i < 50000; ++i) {
        TreeNode* n = f.pool.allocateNode();
        ASSERT_EQ(n->value, 0u);
        ASSERT_TRUE(n->left->isNull() && n->next->isNull());
    }
    // The chunk still knows its place: a collection keeps every node.
    f.pool.beginMarking();
    EXPECT_TRUE(f.pool.markNode(first));
    f.pool.reclaimUnmarked();
}

namespace {

// Carves nodes whose positions follow `positionAt` (of the node's index)
// until the carving point passes `offset` in the first chunk; returns the
// chunk's base.
template <class F>
std::uintptr_t carveTo(TreeNodePool& pool, std::uintptr_t offset, F positionAt) {
    std::uintptr_t base = 0;
    for (std::uint32_t i = 0;; ++i) {
        const auto at = reinterpret_cast<std::uintptr_t>(pool.newNode(TKIND::NOKIND, 0u, positionAt(i)));
        if (base == 0) base = at & ~(kChunk - 1);
        if (at - base >= offset) return base;
    }
}

}  // namespace

// How far ahead pages are asked for follows the nodes' positions: nodes that
// lag far behind the end of the source ask for whole pages further on; a node
// at the source's end, as a second parse or later stages make, stops that, so
// no page the file will not fill is populated.
TEST(TreeNodePoolPopulator, LeadFollowsTheSourcePositions) {
    if (!systemPopulates()) GTEST_SKIP() << "the system does not populate on request";
    constexpr std::uint32_t kUnits = std::uint32_t{1} << 18;  // 2 MB of nodes at the least
    struct Case {
        const char* name;
        std::uint32_t (*positionAt)(std::uint32_t);
        bool thirdPageAhead;
    };
    // Node memory at about 2.3 MB of nodes, carried on to the end.
    const Case cases[] = {
        // A quarter of the text: 8 MB expected, whole pages two ahead.
        {"dense", [](std::uint32_t i) { return 1 + 2 * i; }, true},
        // Half of it: 4 MB expected, the page after the next one not filled.
        {"sparse", [](std::uint32_t i) { return 1 + 4 * i; }, false},
        // The end of the text reached by the first nodes: what comes after
        // is no parse, and nothing more is expected.
        {"end first", [](std::uint32_t i) { return i < 8000 ? kUnits : 1 + 2 * i; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoolFixture f(std::u16string(kUnits, u'x'));
        f.pool.clear();
        f.pool.expectSource(kUnits);
        const std::uintptr_t base = carveTo(f.pool, kLargePage + 320 * 1024, c.positionAt);
        detail::waitPopulated();
        EXPECT_EQ(resident(base + 2 * kLargePage), c.thirdPageAhead);
        EXPECT_FALSE(resident(base + 3 * kLargePage));
    }
}

// A pool that stays in its first chunk, as every small file does, starts no
// thread (checked in a fresh process), told of its source or not.
TEST(TreeNodePoolPopulatorDeathTest, SmallPoolStartsNoThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PoolFixture f(u"x");
            for (int file = 0; file < 3; ++file) {
                if (file != 0) f.pool.expectSource(std::size_t{100000} * file);
                for (int i = 0; i < 100000; ++i) f.pool.allocateNode();
                f.pool.clear();
            }
            std::_Exit(detail::populatorStarted() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
