#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/TreeNodePool.hpp"
#include "core/PoolFixture.hpp"

using namespace ca::core;

TEST(TreeNodePool, BlocksOf4000) {
    PoolFixture f(u"x = 1;");
    EXPECT_EQ(f.pool.getBlockCount(), 1u);
    EXPECT_EQ(f.pool.getNodeCount(), 0u);
    for (int i = 0; i < 4000; ++i) f.pool.allocateNode();
    EXPECT_EQ(f.pool.getBlockCount(), 1u);
    TreeNode* n = f.pool.allocateNode();
    EXPECT_EQ(f.pool.getBlockCount(), 2u);
    EXPECT_EQ(f.pool.getNodeCount(), 4001u);
    // Untouched nodes keep their defaults.
    EXPECT_EQ(n->kind, TKIND::NOKIND);
    EXPECT_EQ(n->dataType, DT_UNKNOWN);
    EXPECT_TRUE(n->left->isNull() && n->next->isNull() && n->definition->isNull());
}

TEST(TreeNodePool, LimitThrowsAndLeavesStateAlone) {
    PoolFixture f(u"x");
    TreeNode* first = f.pool.newNode(TKIND::ID, 0, 1, 1);
    const std::uint64_t total = TreeNodePool::kNodesPerBlock * TreeNodePool::kMaxBlocks;
    for (std::uint64_t i = 1; i < total; ++i) f.pool.allocateNode();
    EXPECT_EQ(f.pool.getBlockCount(), 2500u);
    EXPECT_EQ(f.pool.getNodeCount(), 10000000u);
    EXPECT_THROW(f.pool.allocateNode(), TooManyNodesAllocatedException);
    EXPECT_THROW(f.pool.newNode(TKIND::ID, 0, 1), TooManyNodesAllocatedException);
    EXPECT_EQ(f.pool.getBlockCount(), 2500u);
    EXPECT_EQ(f.pool.getNodeCount(), 10000000u);
    EXPECT_EQ(first->kind, TKIND::ID);
    EXPECT_EQ(first->text.view(), u"x");
    // After clearing, counting restarts with a fresh block.
    f.pool.clear();
    EXPECT_EQ(f.pool.getBlockCount(), 0u);
    EXPECT_EQ(f.pool.getNodeCount(), 0u);
    TreeNode* n = f.pool.allocateNode();
    EXPECT_EQ(n->kind, TKIND::NOKIND);
    EXPECT_EQ(f.pool.getBlockCount(), 1u);
    EXPECT_EQ(f.pool.getNodeCount(), 1u);
}

TEST(TreeNodePool, ClearRightAfterConstructionThenAllocate) {
    PoolFixture f(u"abc");
    f.pool.clear();
    f.pool.clear();
    TreeNode* n = f.pool.newNode(TKIND::ID, 0, 2, 1);
    EXPECT_EQ(n->text.view(), u"b");
    EXPECT_EQ(f.pool.getBlockCount(), 1u);
}

TEST(TreeNodePool, PositionAndLengthAreBoundedByTheText) {
    PoolFixture f(u"abcdef");
    struct Case {
        std::uint32_t position, length;
        std::uint32_t wantPos;
        std::u16string_view wantText;
    };
    const Case cases[] = {
        {2, 3, 2, u"bcd"},
        {1, 6, 1, u"abcdef"},
        {4, 0, 4, u""},       // no length: empty text at the position
        {5, 10, 5, u"ef"},    // runs past the end: cut at the last character
        {6, 1, 6, u"f"},
        {9, 2, 6, u"f"},      // a position beyond the text: the last character
        {0, 0, 1, u""},       // position 0 is brought to the first character
    };
    for (const Case& c : cases) {
        TreeNode* n = f.pool.newNode(TKIND::ID, 0, c.position, c.length);
        EXPECT_EQ(n->position.getPosition(), c.wantPos) << c.position << "," << c.length;
        EXPECT_EQ(n->text.view(), c.wantText) << c.position << "," << c.length;
        EXPECT_EQ(n->position.getLineColumnMap(), &f.map);
    }
}

TEST(TreeNodePool, EmptySourceGivesEmptyTexts) {
    PoolFixture f(u"");
    TreeNode* n = f.pool.newNode(TKIND::ID, 0, 1, 5);
    EXPECT_EQ(n->text.size(), 0u);
}

TEST(TreeNodePool, MakersFillTheirFields) {
    PoolFixture f(u"a+b");
    TreeNode* a = f.pool.newNode(TKIND::ID, 0, 1, 1);
    TreeNode* b = f.pool.newNode(TKIND::ID, 7, 3, 1);
    TreeNode* plus = f.pool.newNode(TKIND::PLUS, a, b, 2);
    EXPECT_EQ(plus->left, a);
    EXPECT_EQ(plus->right, b);
    EXPECT_EQ(plus->value, 0u);
    EXPECT_EQ(plus->text.size(), 0u);
    EXPECT_EQ(b->value, 7u);
    EXPECT_TRUE(b->left->isNull() && b->right->isNull());
    EXPECT_FALSE(a->isMock());
    EXPECT_TRUE(plus->next->isNull() && plus->parent->isNull() && plus->backLink->isNull());
    EXPECT_EQ(plus->dataType, DT_UNKNOWN);

    TreeNode* inserted = f.pool.newLeafNode(TKIND::END, 0, 3);
    EXPECT_TRUE(inserted->isMock());
    EXPECT_TRUE(inserted->left->isNull() && inserted->right->isNull());
    EXPECT_EQ(inserted->nodeFlags.bits(), 1u << 6);
}

TEST(TreeNodePool, AddedStringsStayValid) {
    PoolFixture f(u"");
    ca::utils::StringReference first = f.pool.addString(u"a.b.c");
    for (int i = 0; i < 2000; ++i) f.pool.addString(std::u16string(40, u'x'));
    EXPECT_EQ(first.view(), u"a.b.c");
}

TEST(TreeNodePool, NodesAfterClearHaveTheirDefaultsAgain) {
    PoolFixture f(u"abc");
    // Files of different sizes, one of them larger than the memory the pool
    // keeps from file to file; every node handed out starts from the defaults.
    for (const std::uint64_t nodes : {std::uint64_t{10}, std::uint64_t{200000}, std::uint64_t{9000}, std::uint64_t{1}}) {
        f.pool.clear();
        for (std::uint64_t i = 0; i < nodes; ++i) {
            TreeNode* n = f.pool.allocateNode();
            ASSERT_EQ(n->kind, TKIND::NOKIND);
            ASSERT_EQ(n->nodeFlags.bits(), 0u);
            ASSERT_TRUE(n->next->isNull() && n->parent->isNull() && n->left->isNull());
            ASSERT_EQ(n->text.size(), 0u);
            ASSERT_TRUE(n->getAlternateText().empty() && n->getName().empty());
            // Leave marks behind for the next file.
            n->setAlternateText(u"stale");
            n->kind = TKIND::ID;
            n->setMock();
            n->next = n;
            n->serial = 7;
        }
        EXPECT_EQ(f.pool.getNodeCount(), nodes);
        EXPECT_EQ(f.pool.getBlockCount(), (nodes + TreeNodePool::kNodesPerBlock - 1) / TreeNodePool::kNodesPerBlock);
        TreeNode* made = f.pool.newNode(TKIND::PLUS, 3, 2, 1);
        EXPECT_EQ(made->next, nullNode());
        EXPECT_EQ(made->serial, 0u);
        EXPECT_FALSE(made->isMock());
        EXPECT_EQ(made->text.view(), u"b");
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The memory kept over clear() is closed to reads until a new block is carved
// from it, so a node of the previous file is caught like freed memory.
TEST(TreeNodePoolDeathTest, NodeOfAClearedPoolIsNotReadable) {
    PoolFixture f(u"abc");
    TreeNode* n = f.pool.newNode(TKIND::ID, 0, 1, 1);
    f.pool.clear();
    EXPECT_DEATH({ volatile TKIND k = n->kind; (void)k; }, "use-after-poison");
}
#endif

// Reclaimed nodes go first to short-lived requests, as many as came since
// the collection before; ordinary requests take the rest before fresh memory.
TEST(TreeNodePool, ReclaimedNodesAreSharedBetweenShortLivedAndOrdinaryNodes) {
    PoolFixture f(u"abcdefghij");
    std::vector<TreeNode*> made;
    for (std::uint32_t i = 0; i < 10; ++i) made.push_back(f.pool.newNode(TKIND::ID, 0, i + 1, 1));
    for (TreeNode* n : made) n->setAlternateText(u"alt");
    f.pool.beginMarking();
    for (std::size_t i = 0; i < made.size(); i += 2) EXPECT_TRUE(f.pool.markNode(made[i]));
    EXPECT_FALSE(f.pool.markNode(made[0]));  // marked already
    EXPECT_EQ(f.pool.reclaimUnmarked(), 5u);
    EXPECT_EQ(f.pool.getLiveNodeCount(), 5u);
    EXPECT_EQ(f.pool.getFreeNodeCount(), 5u);
    for (std::size_t i = 0; i < made.size(); i += 2) {
        EXPECT_EQ(made[i]->serial, 0u);
        EXPECT_EQ(made[i]->text.view(), std::u16string(1, static_cast<char16_t>(u'a' + i)));
    }
    // No short-lived request before this collection: none is kept for them,
    // and ordinary nodes take the reclaimed ones in address order.
    auto checkFresh = [&](TreeNode* n) {
        EXPECT_EQ(n->kind, TKIND::LIST);
        EXPECT_EQ(n->right, made[0]);
        EXPECT_FALSE(n->hasAlternateText());
        EXPECT_TRUE(n->getAlternateText().empty());
        EXPECT_TRUE(n->next->isNull() && n->left->isNull());
        EXPECT_EQ(n->serial, 0u);
    };
    TreeNode* first = f.pool.newNode(TKIND::LIST, nullNode(), made[0], 3);
    ASSERT_EQ(first, made[1]);
    checkFresh(first);
    TreeNode* short1 = f.pool.newShortLivedNode(TKIND::LIST, nullNode(), made[0], 3);
    TreeNode* short2 = f.pool.newShortLivedNode(TKIND::LIST, nullNode(), made[0], 3);
    EXPECT_EQ(short1, made.back() + 1);
    EXPECT_EQ(short2, made.back() + 2);
    for (std::size_t i = 3; i < made.size(); i += 2) {
        TreeNode* n = f.pool.newNode(TKIND::LIST, nullNode(), made[0], 3);
        ASSERT_EQ(n, made[i]);
        checkFresh(n);
    }
    EXPECT_EQ(f.pool.getFreeNodeCount(), 0u);
    TreeNode* ordinary = f.pool.newNode(TKIND::ID, 0, 1, 1);
    EXPECT_EQ(ordinary, made.back() + 3);
    // Every request counts against the limit, reclaimed memory or not.
    EXPECT_EQ(f.pool.getNodeCount(), 18u);
    EXPECT_EQ(f.pool.getLiveNodeCount(), 13u);
    EXPECT_EQ(f.pool.getMemoryBlockCount(), 1u);
    // A second collection keeps what is marked and frees what is not, nodes
    // taken again included. Two short-lived requests came since the first,
    // so the two lowest reclaimed nodes wait for short-lived ones.
    f.pool.beginMarking();
    for (TreeNode* n : made) EXPECT_TRUE(f.pool.markNode(n));
    EXPECT_EQ(f.pool.reclaimUnmarked(), 10u);
    EXPECT_EQ(f.pool.getFreeNodeCount(), 3u);
    EXPECT_EQ(f.pool.newNode(TKIND::ID, 0, 1, 1), ordinary);
    EXPECT_EQ(f.pool.newNode(TKIND::ID, 0, 1, 1), ordinary + 1);
    EXPECT_EQ(f.pool.newShortLivedNode(TKIND::LIST, nullNode(), nullNode(), 1), short1);
    EXPECT_EQ(f.pool.newShortLivedNode(TKIND::LIST, nullNode(), nullNode(), 1), short2);
    EXPECT_EQ(f.pool.newShortLivedNode(TKIND::LIST, nullNode(), nullNode(), 1), ordinary + 2);
    EXPECT_EQ(f.pool.getFreeNodeCount(), 0u);
    f.pool.clear();
    EXPECT_EQ(f.pool.getFreeNodeCount(), 0u);
    EXPECT_EQ(f.pool.getLiveNodeCount(), 0u);
    // Nothing of the old free list is handed out again.
    EXPECT_EQ(f.pool.newShortLivedNode(TKIND::LIST, nullNode(), nullNode(), 1), made[0]);
    EXPECT_EQ(f.pool.newNode(TKIND::ID, 0, 1, 1), made[1]);
}

// Nodes still on the free list at the next collection stay free, each once;
// nodes taken from it are kept or freed again by their marks.
TEST(TreeNodePool, UntakenFreeNodesStayFreeAcrossCollections) {
    PoolFixture f(u"abcdefgh");
    std::vector<TreeNode*> made;
    for (std::uint32_t i = 0; i < 8; ++i) made.push_back(f.pool.newNode(TKIND::ID, 0, i + 1, 1));
    f.pool.beginMarking();
    f.pool.markNode(made[0]);
    EXPECT_EQ(f.pool.reclaimUnmarked(), 1u);
    TreeNode* kept = f.pool.newNode(TKIND::LIST, nullNode(), nullNode(), 1);
    TreeNode* dropped = f.pool.newNode(TKIND::LIST, nullNode(), nullNode(), 1);
    ASSERT_EQ(kept, made[1]);
    ASSERT_EQ(dropped, made[2]);
    EXPECT_EQ(f.pool.getFreeNodeCount(), 5u);
    f.pool.beginMarking();
    f.pool.markNode(made[0]);
    f.pool.markNode(kept);
    EXPECT_EQ(f.pool.reclaimUnmarked(), 2u);
    EXPECT_EQ(f.pool.getFreeNodeCount(), 6u);
    EXPECT_EQ(f.pool.getLiveNodeCount(), 2u);
    for (std::size_t i = 2; i < made.size(); ++i) EXPECT_EQ(f.pool.newNode(TKIND::ID, 0, 1, 1), made[i]);
    EXPECT_EQ(f.pool.getFreeNodeCount(), 0u);
    EXPECT_EQ(f.pool.newNode(TKIND::ID, 0, 1, 1), made.back() + 1);
    // A collection needs its marking first.
    EXPECT_THROW(f.pool.reclaimUnmarked(), ca::utils::FatalInternalException);
}

// The free list of each collection holds exactly its unmarked nodes, in
// address order, whether it is longer or shorter than the one before.
TEST(TreeNodePool, FreeListGrowsAndShrinksAcrossCollections) {
    PoolFixture f(u"abcdefgh");
    std::vector<TreeNode*> made;
    for (std::uint32_t i = 0; i < 300; ++i) made.push_back(f.pool.newNode(TKIND::ID, 0, 1, 1));
    auto collect = [&](auto keep) {
        f.pool.beginMarking();
        std::vector<TreeNode*> dropped;
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (keep(i)) f.pool.markNode(made[i]);
            else dropped.push_back(made[i]);
        }
        EXPECT_EQ(f.pool.reclaimUnmarked(), made.size() - dropped.size());
        EXPECT_EQ(f.pool.getFreeNodeCount(), dropped.size());
        return dropped;
    };
    // Three free, none taken; then 200 over several words; then two.
    collect([](std::size_t i) { return i != 5 && i != 70 && i != 299; });
    const std::vector<TreeNode*> many = collect([](std::size_t i) { return i % 3 == 0; });
    ASSERT_EQ(many.size(), 200u);
    for (TreeNode* n : many) ASSERT_EQ(f.pool.newNode(TKIND::ID, 0, 1, 1), n);
    const std::vector<TreeNode*> two = collect([](std::size_t i) { return i != 64 && i != 200; });
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(f.pool.newNode(TKIND::ID, 0, 1, 1), made[64]);
    EXPECT_EQ(f.pool.newNode(TKIND::ID, 0, 1, 1), made[200]);
    // Nothing of the longer list before is handed out again.
    EXPECT_EQ(f.pool.getFreeNodeCount(), 0u);
    EXPECT_EQ(f.pool.newNode(TKIND::ID, 0, 1, 1), made.back() + 1);
}

TEST(TreeNodePool, MarkingTakesOnlyItsOwnNodes) {
    PoolFixture f(u"x");
    PoolFixture other(u"y");
    std::vector<TreeNode*> made;
    // Nodes in several blocks and chunks.
    for (std::uint32_t i = 0; i < 20 * TreeNodePool::kNodesPerBlock; ++i) made.push_back(f.pool.allocateNode());
    TreeNode* foreign = other.pool.allocateNode();
    f.pool.beginMarking();
    EXPECT_THROW(f.pool.markNode(foreign), ca::utils::FatalInternalException);
    EXPECT_THROW(f.pool.markNode(reinterpret_cast<TreeNode*>(reinterpret_cast<char*>(made[5]) + 8)),
                 ca::utils::FatalInternalException);
    for (std::size_t i = 0; i < made.size(); i += 3) ASSERT_TRUE(f.pool.markNode(made[i]));
    EXPECT_EQ(f.pool.reclaimUnmarked(), (made.size() + 2) / 3);
    EXPECT_EQ(f.pool.getFreeNodeCount(), made.size() - (made.size() + 2) / 3);
    // Reclaimed nodes come back in address order.
    EXPECT_EQ(f.pool.allocateNode(), made[1]);
    EXPECT_EQ(f.pool.allocateNode(), made[2]);
    EXPECT_EQ(f.pool.allocateNode(), made[4]);
}

// Marking by link agrees with marking by node, across chunks, and refuses
// every link that is not to a node this pool handed out.
TEST(TreeNodePool, LinkMarkingTakesOnlyItsOwnNodes) {
    PoolFixture f(u"x");
    PoolFixture other(u"y");
    std::vector<TreeNode*> made;
    for (std::uint64_t i = 0; i < 131071 + 100; ++i) made.push_back(f.pool.allocateNode());
    const auto at = [](TreeNode* n, std::ptrdiff_t bytes) {
        return NodeLink(reinterpret_cast<TreeNode*>(reinterpret_cast<char*>(n) + bytes));
    };
    f.pool.beginMarking();
    TreeNodePool::LinkMarker marker(f.pool);
    const NodeLink bad[] = {
        NodeLink(other.pool.allocateNode()),  // another pool's node
        at(made[0], -64),                     // the first chunk's header
        at(made[131071], -64),                // the second chunk's header
        at(made[5], 8),                       // inside a node
        at(made.back(), 64),                  // not handed out yet
    };
    for (const NodeLink& link : bad) EXPECT_THROW(marker.mark(link), ca::utils::FatalInternalException);
    for (std::size_t i = 0; i < made.size(); i += 2) ASSERT_TRUE(marker.mark(NodeLink(made[i])));
    EXPECT_FALSE(marker.mark(NodeLink(made[131070])));
    EXPECT_FALSE(f.pool.markNode(made[131072]));
    EXPECT_TRUE(f.pool.isMarked(made.back()) == ((made.size() - 1) % 2 == 0));
    EXPECT_EQ(f.pool.reclaimUnmarked(), (made.size() + 1) / 2);
}

// The first marking by link comes before the pool's later chunks: links to
// those are taken, and once clear() drops one, a link into the region it
// held (now another pool's) is refused.
TEST(TreeNodePool, LinkMarkingFollowsChunksAddedAndDropped) {
    constexpr std::uint64_t kPerChunk = 131071;
    PoolFixture f(u"x");
    f.pool.beginMarking();
    { TreeNodePool::LinkMarker marker(f.pool); }
    f.pool.reclaimUnmarked();
    std::vector<TreeNode*> made;
    for (std::uint64_t i = 0; i < 2 * kPerChunk + 10; ++i) made.push_back(f.pool.allocateNode());
    f.pool.beginMarking();
    {
        TreeNodePool::LinkMarker marker(f.pool);
        EXPECT_TRUE(marker.mark(NodeLink(made[kPerChunk + 3])));
        EXPECT_TRUE(marker.mark(NodeLink(made.back())));
        EXPECT_FALSE(marker.mark(NodeLink(made.back())));
    }
    EXPECT_EQ(f.pool.reclaimUnmarked(), 2u);
    f.pool.clear();  // the third chunk goes, and its region with it
    PoolFixture other(u"y");
    std::vector<TreeNode*> theirs;
    for (std::uint64_t i = 0; i < kPerChunk + 10; ++i) theirs.push_back(other.pool.allocateNode());
    for (std::uint64_t i = 0; i < 2 * kPerChunk + 10; ++i) f.pool.allocateNode();
    f.pool.beginMarking();
    TreeNodePool::LinkMarker marker(f.pool);
    for (TreeNode* n : {theirs[0], theirs[5], theirs[kPerChunk + 5]})
        EXPECT_THROW(marker.mark(NodeLink(n)), ca::utils::FatalInternalException);
}

TEST(TreeNodePool, ReclaimedMemoryDoesNotRaiseTheLimit) {
    PoolFixture f(u"x");
    f.pool.setBlockLimit(1);
    for (std::uint32_t i = 0; i < TreeNodePool::kNodesPerBlock; ++i) f.pool.allocateNode();
    f.pool.beginMarking();
    EXPECT_EQ(f.pool.reclaimUnmarked(), 0u);
    EXPECT_EQ(f.pool.getFreeNodeCount(), TreeNodePool::kNodesPerBlock);
    EXPECT_THROW(f.pool.newShortLivedNode(TKIND::LIST, nullNode(), nullNode(), 1), TooManyNodesAllocatedException);
    EXPECT_THROW(f.pool.chargeNode(), TooManyNodesAllocatedException);
    EXPECT_EQ(f.pool.getNodeCount(), TreeNodePool::kNodesPerBlock);
    EXPECT_EQ(f.pool.getFreeNodeCount(), TreeNodePool::kNodesPerBlock);
}

// A long text lives beside the node; a node made later in the same memory,
// after a collection or after clear(), must not see it.
TEST(TreeNodePool, LongTextIsNotSeenByTheNextNodeInItsSlot) {
    const std::u16string source = std::u16string(70000, u'a') + u"bc";
    PoolFixture f(source);
    TreeNode* keep = f.pool.newNode(TKIND::ID, 0, 70001, 2);
    TreeNode* longer = f.pool.newNode(TKIND::COMMENT, 0, 1, 70000);
    ASSERT_TRUE(longer->text.isLong());
    EXPECT_TRUE(longer->getText().view() == std::u16string_view(source).substr(0, 70000));
    longer->setAlternateText(u"alt");  // kept apart from the long text
    EXPECT_EQ(longer->getName().view(), u"alt");
    EXPECT_EQ(longer->text.size(), 70000u);

    f.pool.beginMarking();
    f.pool.markNode(keep);
    f.pool.reclaimUnmarked();
    TreeNode* again = f.pool.newNode(TKIND::LIST, nullNode(), nullNode(), 0);
    ASSERT_EQ(again, longer);
    again->text = ca::utils::StringReference();
    EXPECT_FALSE(again->text.isLong());
    EXPECT_EQ(again->getText().size(), 0u);
    EXPECT_EQ(again->getName().size(), 0u);
    // A long text written over a short one and back.
    again->text = keep->text;
    EXPECT_EQ(again->getText().view(), u"bc");
    again->text = ca::utils::StringReference(source);
    EXPECT_EQ(again->text.size(), source.size());
    again->text = keep->text;
    EXPECT_EQ(again->text.size(), 2u);
    EXPECT_EQ(keep->getText().view(), u"bc");

    again->text = ca::utils::StringReference(source);
    f.pool.clear();
    TreeNode* fresh = f.pool.allocateNode();
    ASSERT_EQ(fresh, keep);  // the kept memory is carved again from its start
    TreeNode* second = f.pool.allocateNode();
    ASSERT_EQ(second, again);
    EXPECT_EQ(second->text.size(), 0u);
    EXPECT_FALSE(second->text.isLong());
}

// Nodes are 64-byte slots; a chunk's first slot is its header. Places run on
// over the short last block of a chunk into the next chunk.
TEST(TreeNodePool, MarkingAcrossChunks) {
    PoolFixture f(u"x");
    std::vector<TreeNode*> made;
    for (std::uint32_t i = 0; i < 40 * TreeNodePool::kNodesPerBlock; ++i) made.push_back(f.pool.allocateNode());
    constexpr std::uintptr_t kChunk = std::uintptr_t{8} << 20;
    std::size_t boundary = 0;  // first node of the second chunk
    for (std::size_t i = 0; i < made.size(); ++i) {
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(made[i]) % 64, 0u);
        if (i > 0 && made[i] != made[i - 1] + 1) {
            ASSERT_EQ(boundary, 0u);
            boundary = i;
        }
    }
    ASSERT_GT(boundary, 0u);
    const auto second = reinterpret_cast<std::uintptr_t>(made[boundary]);
    EXPECT_EQ(second % kChunk, 64u);
    f.pool.beginMarking();
    EXPECT_THROW(f.pool.markNode(reinterpret_cast<TreeNode*>(second - 64)), ca::utils::FatalInternalException);
    EXPECT_THROW(f.pool.markNode(made.back() + 1), ca::utils::FatalInternalException);  // not handed out
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (i + 2 < boundary || i > boundary + 1) {
            ASSERT_TRUE(f.pool.markNode(made[i]));
        }
    }
    EXPECT_TRUE(f.pool.isMarked(made.back()));
    EXPECT_FALSE(f.pool.isMarked(made[boundary]));
    EXPECT_EQ(f.pool.reclaimUnmarked(), made.size() - 4);
    for (std::size_t i = boundary - 2; i < boundary + 2; ++i)
        EXPECT_EQ(f.pool.allocateNode(), made[i]) << i;
}

// Sealed nodes stay marked through many later collections, across chunks;
// nodes marked in one collection only, and the marks of a marking begun
// again, are reclaimed by the next one; no live node is handed out again.
TEST(TreeNodePool, SealedNodesSurviveManyCollections) {
    PoolFixture f(u"x");
    std::set<TreeNode*> sealed;
    std::set<TreeNode*> held;      // from the first round, marked in every collection, never sealed
    std::vector<TreeNode*> lately; // marked in the last collection only
    TreeNode* firstMade = nullptr;
    for (int round = 0; round < 60; ++round) {
        std::vector<TreeNode*> made;
        for (int i = 0; i < 5000; ++i) {
            TreeNode* n = i % 4 == 0 ? f.pool.newShortLivedNode(TKIND::LIST, nullNode(), nullNode(), 1)
                                     : f.pool.allocateNode();
            ASSERT_FALSE(sealed.count(n) || held.count(n)) << round;
            if (made.empty() && round == 0) firstMade = n;
            made.push_back(n);
        }
        if (round % 10 == 5) {
            // A marking begun again forgets its first marks, not the seals.
            f.pool.beginMarking();
            f.pool.markNode(made[1]);
        }
        f.pool.beginMarking();
        for (TreeNode* n : sealed) ASSERT_FALSE(f.pool.markNode(n)) << round;
        for (std::size_t i = 0; i < made.size(); i += 2) ASSERT_TRUE(f.pool.markNode(made[i]));
        f.pool.sealMarked();
        for (std::size_t i = 0; i < made.size(); i += 2) sealed.insert(made[i]);
        if (round == 0)
            for (std::size_t i = 1; i < made.size(); i += 50) held.insert(made[i]);
        for (TreeNode* n : held) f.pool.markNode(n);
        lately.clear();
        for (std::size_t i = 3; i < made.size(); i += 6) {
            f.pool.markNode(made[i]);
            lately.push_back(made[i]);
        }
        std::set<TreeNode*> all(sealed);
        all.insert(held.begin(), held.end());
        all.insert(lately.begin(), lately.end());
        const std::uint64_t live = all.size();
        ASSERT_EQ(f.pool.reclaimUnmarked(), live) << round;
        ASSERT_EQ(f.pool.getLiveNodeCount(), live);
    }
    EXPECT_GT(f.pool.getMemoryBlockCount() * TreeNodePool::kNodesPerBlock, std::uint64_t{131071});
    // Without the seals nothing marked is kept.
    f.pool.dropSealed();
    f.pool.beginMarking();
    f.pool.markNode(*held.begin());
    EXPECT_EQ(f.pool.reclaimUnmarked(), 1u);
    EXPECT_EQ(f.pool.getLiveNodeCount(), 1u);
    EXPECT_EQ(f.pool.allocateNode(), firstMade);  // the lowest place is free again
}
