// Links between nodes of pools, of other threads and outside any pool.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/TreeNodePool.hpp"
#include "core/PoolFixture.hpp"

using namespace ca::core;

TEST(NodeLink, ReachesNodesOfPoolsThreadsStackAndHeap) {
    PoolFixture f(u"x = 1;");
    std::vector<TreeNode*> made;
    // Nodes in several chunks.
    for (std::uint32_t i = 0; i < 40 * TreeNodePool::kNodesPerBlock; ++i) made.push_back(f.pool.allocateNode());
    TreeNode onStack;
    auto onHeap = std::make_unique<TreeNode>();
    TreeNode* otherThreads = nullptr;
    std::unique_ptr<PoolFixture> other;
    std::thread([&] {
        other = std::make_unique<PoolFixture>(u"y");
        otherThreads = other->pool.allocateNode();
        otherThreads->left = made.back();
        otherThreads->right = &onStack;
    }).join();
    for (std::size_t i = 1; i < made.size(); ++i) made[i - 1]->next = made[i];
    made.back()->next = otherThreads;
    onStack.left = onHeap.get();
    onHeap->right = &onStack;
    onHeap->next = made.front();

    std::size_t count = 0;
    for (TreeNode* p = onHeap->next; !p->isNull(); p = p->next) {
        ASSERT_LT(count, made.size() + 1);
        EXPECT_EQ(p, count < made.size() ? made[count] : otherThreads);
        ++count;
    }
    EXPECT_EQ(count, made.size() + 1);
    EXPECT_EQ(otherThreads->left, made.back());
    EXPECT_EQ(otherThreads->right->left->right, &onStack);
    EXPECT_TRUE(otherThreads->next->isNull());
    EXPECT_EQ(onStack.left == onHeap->right->left, true);
    EXPECT_FALSE(onStack.left == onStack.right);

    // Set to the null node, a link is the null node again.
    made[3]->left = made[4];
    made[3]->left = nullNode();
    EXPECT_TRUE(made[3]->left->isNull());
    EXPECT_TRUE(made[3]->left == nullNode()->left);
}

TEST(NodeLink, PoolsMadeAndDroppedOneAfterAnotherDoNotRunOutOfLinks) {
    // More pools than there are region numbers, each with a node linked to
    // one outside the pool.
    TreeNode outside;
    for (int i = 0; i < 2100; ++i) {
        PoolFixture f(u"x");
        TreeNode* n = f.pool.allocateNode();
        TreeNode* m = f.pool.allocateNode();
        n->next = m;
        m->parent = &outside;
        ASSERT_EQ(n->next->parent, &outside);
    }
}
