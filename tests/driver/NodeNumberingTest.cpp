#include <gtest/gtest.h>

#include "core/CodeManager.hpp"
#include "core/TreeNodePool.hpp"
#include "driver/NodeNumbering.hpp"
#include "platform/base/Exception.hpp"

namespace {

using ca::core::TreeNode;

class NodeNumberingTest : public ::testing::Test {
protected:
    ca::utils::CodeManager code;
    ca::astapi::LineColumnMap lines;
    ca::core::TreeNodePool pool{&code, &lines};

    TreeNode* node(TKIND kind) { return pool.newNode(kind, ca::core::nullNode(), ca::core::nullNode(), 1); }
    TreeNode* join(std::uint32_t serial) {
        TreeNode* j = node(TKIND::JOIN);
        j->serial = serial;
        return j;
    }

    // a(left: b -> c, right: d) -> e
    TreeNode *a, *b, *c, *d, *e;
    void SetUp() override {
        a = node(TKIND::EQUALS);
        b = node(TKIND::ID);
        c = node(TKIND::ID);
        d = node(TKIND::INT);
        e = node(TKIND::EXPR);
        a->setLeft(b);
        b->setNext(c);
        a->setRight(d);
        a->setNext(e);
    }
};

TEST_F(NodeNumberingTest, OrdinaryNodesArePreOrder) {
    ca::driver::NodeNumbering n;
    n.number(a);
    EXPECT_EQ(n.nodeCount, 5u);
    EXPECT_EQ(n.joinCount, 0u);
    ASSERT_EQ(n.table.size(), 5u);
    TreeNode* expected[] = {a, b, c, d, e};
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(n.table[i], expected[i]) << i;
        EXPECT_EQ(expected[i]->serial, i);
    }
}

TEST_F(NodeNumberingTest, OrdinaryDefinitionsAreNotWalked) {
    // Definitions between ordinary nodes, a leaf's its only link left, and
    // one of them back up the tree: each node is numbered once, in pre-order.
    b->definition = d;
    c->definition = b;
    d->definition = a;
    for (bool steps : {false, true}) {
        for (TreeNode* x : {a, b, c, d, e}) x->serial = 0;
        ca::driver::NodeNumbering n;
        if (steps) {
            n.begin();
            n.numberStatement(a);
            n.numberFrom(e);
            n.finish();
        } else {
            n.number(a);
        }
        EXPECT_EQ(n.nodeCount, 5u);
        TreeNode* expected[] = {a, b, c, d, e};
        ASSERT_EQ(n.table.size(), 5u);
        for (std::uint32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(n.table[i], expected[i]) << i;
            EXPECT_EQ(expected[i]->serial, i);
        }
    }
}

TEST_F(NodeNumberingTest, JoinNodesFollowOnceEachEvenWhenSharedByTwoDefinitions) {
    TreeNode* outer = join(1000);
    TreeNode* inner = join(1001);
    outer->setLeft(inner);
    outer->setRight(c);  // an ordinary definition: not walked again
    inner->setLeft(b);
    inner->setRight(d);
    b->definition = outer;
    d->definition = outer;
    ca::driver::NodeNumbering n;
    n.number(a);
    EXPECT_EQ(n.joinCount, 2u);
    EXPECT_EQ(n.nodeCount, 7u);
    ASSERT_EQ(n.table.size(), 7u);
    EXPECT_EQ(a->serial, 0u);
    EXPECT_EQ(e->serial, 4u);
    EXPECT_EQ(n.table[5], outer);
    EXPECT_EQ(n.table[6], inner);
    EXPECT_EQ(outer->serial, 5u);
    EXPECT_EQ(inner->serial, 6u);
}

TEST_F(NodeNumberingTest, StatementsInStepsGiveTheWholeWalk) {
    TreeNode* j = join(7);
    d->definition = j;
    j->setLeft(b);
    j->setRight(c);
    TreeNode* f = node(TKIND::EXPR);
    e->setNext(f);
    ca::driver::NodeNumbering whole;
    whole.number(a);
    std::vector<std::uint32_t> serials;
    for (TreeNode* x : {a, b, c, d, e, f, j}) serials.push_back(x->serial);

    for (TreeNode* x : {a, b, c, d, e, f}) x->serial = 0;
    j->serial = 7;
    ca::driver::NodeNumbering steps;
    steps.begin();
    steps.numberStatement(a);  // not e after it
    EXPECT_EQ(e->serial, 0u);
    steps.numberStatement(e);
    steps.numberFrom(f);
    steps.finish();
    EXPECT_EQ(steps.table, whole.table);
    EXPECT_EQ(steps.nodeCount, whole.nodeCount);
    EXPECT_EQ(steps.joinCount, 1u);
    std::size_t i = 0;
    for (TreeNode* x : {a, b, c, d, e, f, j}) EXPECT_EQ(x->serial, serials[i++]) << i;
}

TEST_F(NodeNumberingTest, StatementsInStepsGiveTheWholeWalkWhereverTheirNodesLie) {
    // Statements in order: one whose next statement was made before it, one
    // close to its next, one far from its next (more room than a cache
    // holds), and a last one; two of them reach a JOIN.
    TreeNode* second = node(TKIND::EXPR);
    TreeNode* first = node(TKIND::EQUALS);
    TreeNode* firstLeft = node(TKIND::ID);
    first->setLeft(firstLeft);
    firstLeft->definition = join(20);
    first->setNext(second);
    TreeNode* third = node(TKIND::EQUALS);
    third->setRight(node(TKIND::INT));
    second->setNext(third);
    for (int i = 0; i < 4200; ++i) node(TKIND::INT);
    TreeNode* last = node(TKIND::EXPR);
    TreeNode* lastLeft = node(TKIND::ID);
    last->setLeft(lastLeft);
    lastLeft->definition = join(21);
    third->setNext(last);

    ca::driver::NodeNumbering whole;
    whole.number(first);
    std::vector<TreeNode*> nodes(whole.table.begin(), whole.table.end());
    std::vector<std::uint32_t> serials;
    for (TreeNode* x : nodes) serials.push_back(x->serial);
    for (TreeNode* x : nodes) x->serial = x->is(TKIND::JOIN) ? 20 : 0;

    ca::driver::NodeNumbering steps;
    steps.begin();
    for (TreeNode* statement : {first, second, third, last}) steps.numberStatement(statement);
    steps.finish();
    EXPECT_EQ(steps.table, whole.table);
    EXPECT_EQ(steps.nodeCount, whole.nodeCount);
    EXPECT_EQ(steps.joinCount, 2u);
    for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->serial, serials[i]) << i;
}

TEST_F(NodeNumberingTest, DeepTreesGrowTheStackAndKeepThePreOrder) {
    // Each level leaves its right child, its definition's JOIN and its next
    // sibling waiting while its left child is walked: far more entries than
    // the stack starts with.
    constexpr int kLevels = 300;
    TreeNode* root = node(TKIND::EQUALS);
    std::vector<TreeNode*> expected{root};
    std::vector<TreeNode*> joins;
    std::vector<TreeNode*> rest;  // right children and next siblings, deepest level first
    TreeNode* at = root;
    for (int i = 0; i < kLevels; ++i) {
        TreeNode* left = node(TKIND::PLUS);
        TreeNode* right = node(TKIND::ID);
        TreeNode* next = node(TKIND::INT);
        TreeNode* j = join(100 + i);
        right->definition = j;
        at->setLeft(left);
        left->setRight(right);
        left->setNext(next);
        expected.push_back(left);
        rest.push_back(right);
        rest.push_back(next);
        joins.push_back(j);
        at = left;
    }
    // Pre-order: the left chain down, then on the way back up each level's
    // right child and then its next sibling.
    expected.insert(expected.end(), rest.rbegin(), rest.rend());
    for (int i = 0; i < 2 * kLevels; i += 2) std::swap(expected[kLevels + 1 + i], expected[kLevels + 2 + i]);
    for (bool steps : {false, true}) {
        for (TreeNode* x : expected) x->serial = 0;
        for (int i = 0; i < kLevels; ++i) joins[i]->serial = 100 + i;
        ca::driver::NodeNumbering n;
        if (steps) {
            n.begin();
            n.numberStatement(root);
            n.finish();
        } else {
            n.number(root);
        }
        ASSERT_EQ(n.nodeCount, expected.size() + joins.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i]->serial, i) << i;
        // The JOIN nodes in the order first reached: the deepest right child first.
        for (int i = 0; i < kLevels; ++i) EXPECT_EQ(joins[kLevels - 1 - i]->serial, expected.size() + i) << i;
    }
}

TEST_F(NodeNumberingTest, AnEmptyTreeHasNoNodes) {
    ca::driver::NodeNumbering n;
    n.number(ca::core::nullNode());
    EXPECT_EQ(n.nodeCount, 0u);
    EXPECT_TRUE(n.table.empty());
}

TEST_F(NodeNumberingTest, BrokenCountsAreInternalFailures) {
    ca::driver::NodeNumbering twice;
    twice.number(a);
    EXPECT_THROW(twice.number(a), ca::utils::FatalInternalException);

    // A JOIN node that never got its creation number cannot be counted.
    b->definition = join(0);
    ca::driver::NodeNumbering n;
    EXPECT_THROW(n.number(a), ca::utils::FatalInternalException);
}

}  // namespace
