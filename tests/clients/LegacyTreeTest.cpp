/*
 * Checks the node extents and the flat ASTNode vector against a six-node tree built by hand, so no
 * parser run is involved. HandTree supplies the source text, line map, node pool and a table
 * indexed by serial number. computeNodeExtents turns that table into numbers, and
 * buildASTNodeVector turns it into linked records that BasicTree hands out. Individual tests alter
 * the tree first, then build, since the results are computed from the table as it stands at the
 * call.
 */
#include <gtest/gtest.h>

#include "clients/BasicTree.hpp"
#include "clients/NodeExtents.hpp"
#include "core/CodeManager.hpp"
#include "core/TreeNodePool.hpp"
#include "nameresolution/CoreSymbolTable.hpp"

namespace {

using ca::core::TreeNode;

// "x = 1;\ny = 2;\n" as two assignments, numbered and linked by hand the way
// the engine leaves them: e1(x, 1) -> e2(y, 2).
class HandTree : public ::testing::Test {
protected:
    // pool is given the addresses of code and lines. Members are destroyed in reverse order, so
    // declaring these two first keeps them alive until the pool is gone.
    ca::utils::CodeManager code;
    ca::astapi::LineColumnMap lines;
    std::unique_ptr<ca::core::TreeNodePool> pool;
    std::vector<TreeNode*> table;
    TreeNode *e1, *x, *one, *e2, *y, *two;

    TreeNode* leaf(TKIND k, std::uint32_t pos) { return pool->newNode(k, 0, pos, 1); }
    // Both children are dereferenced, so neither may be null. A child gets its owner as parent and
    // as back link; a following statement differs in having the back link alone.
    void own(TreeNode* owner, TreeNode* left, TreeNode* right) {
        owner->setLeft(left);
        owner->setRight(right);
        left->parent = right->parent = owner;
        left->backLink = right->backLink = owner;
    }
    void SetUp() override {
        code.setSourceText(u"x = 1;\ny = 2;\n");
        // The line map is built from the text, so the text has to be set first.
        lines.build(code.sourceText);
        pool = std::make_unique<ca::core::TreeNodePool>(&code, &lines);
        // Positions count from 1 through the whole text: the first line takes 7 units with its
        // line end, so y is at 8 and its '=' at 10.
        e1 = leaf(TKIND::EQUALS, 3);
        x = leaf(TKIND::ID, 1);
        one = leaf(TKIND::INT, 5);
        e2 = leaf(TKIND::EQUALS, 10);
        y = leaf(TKIND::ID, 8);
        two = leaf(TKIND::INT, 12);
        own(e1, x, one);
        own(e2, y, two);
        e1->setNext(e2);
        e2->backLink = e1;
        // An owner comes directly before its subtree, so a subtree is an unbroken run of serials:
        // e1 has 0 to 2, e2 has 3 to 5.
        table = {e1, x, one, e2, y, two};
        for (std::uint32_t i = 0; i < table.size(); ++i) table[i]->serial = i;
    }
};

TEST_F(HandTree, ExtentsCoverSubtreesAndChains) {
    // This local x is the result and hides the fixture's node x.
    ca::clients::NodeExtents const x = ca::clients::computeNodeExtents(table, 6);
    EXPECT_EQ(x.start, (std::vector<std::uint32_t>{1, 1, 5, 8, 8, 12}));
    EXPECT_EQ(x.end, (std::vector<std::uint32_t>{5, 1, 5, 12, 8, 12}));
    // Parents are given as serial + 1, with 0 for none: the 4 for y means e2, whose serial is 3.
    EXPECT_EQ(x.parent, (std::vector<std::uint32_t>{0, 1, 1, 0, 4, 4}));
    EXPECT_EQ(x.ownLast, (std::vector<std::uint32_t>{3, 2, 3, 6, 5, 6}));
    // ownLast stops at the node's own subtree while chainLast follows the next links, so e1 has 3
    // in one and 6 in the other.
    EXPECT_EQ(x.chainLast, (std::vector<std::uint32_t>{6, 2, 3, 6, 5, 6}));

    // Five columns of six rows: index 6 + 3 is the end of e2, and 4 * 6 is the chainLast of e1.
    std::vector<std::uint32_t> columns(30);
    compute_node_extents(columns.data(), table, 6);
    EXPECT_EQ(columns[0], 1u);
    EXPECT_EQ(columns[6 + 3], 12u);
    EXPECT_EQ(columns[4 * 6], 6u);
}

TEST_F(HandTree, JoinNodesGetZeroExtentsAndTheirPlainIndex) {
    TreeNode* j = pool->newNode(TKIND::JOIN, y, two, 8);
    j->serial = 6;
    table.push_back(j);
    ca::clients::NodeExtents const x = ca::clients::computeNodeExtents(table, 7);
    EXPECT_EQ(x.start[6], 0u);
    EXPECT_EQ(x.end[6], 0u);
    EXPECT_EQ(x.parent[6], 0u);
    // An ordinary node at this index would give at least 7, its index + 1; a JOIN node gives the
    // bare index.
    EXPECT_EQ(x.ownLast[6], 6u);
    EXPECT_EQ(x.chainLast[6], 6u);
}

TEST_F(HandTree, FlatRecordsLinkIntoTheSameVector) {
    ca::core::SymbolTable symbols(&code, nullptr);
    // Starts at the opposite value, so the check proves that the call writes the flag.
    bool failed = true;
    auto nodes = ca::clients::buildASTNodeVector(table, 6, lines, code, symbols, &failed);
    EXPECT_FALSE(failed);
    // The tree shares this vector, which is why its root can be compared by address with links
    // taken from nodes.
    zizudavirudo::BasicTree tree(nodes, false);
    ASSERT_EQ(tree.getNumberOfNodes(), 6u);
    ca::clients::ASTNode const* root = tree.getRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getSerialNumber(), 0u);
    EXPECT_EQ(root->getTrueParent(), nullptr);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(root->getNodeKind(), static_cast<std::uint32_t>(TKIND::EQUALS));
    ca::clients::ASTNode const& second = (*nodes)[3];
    EXPECT_EQ(second.getParent(), root);  // its back link: the previous statement
    EXPECT_EQ(second.getTrueParent(), nullptr);
    EXPECT_EQ(second.getLine(), 2u);
    EXPECT_EQ(second.getColumn(), 3u);
    ca::clients::ASTNode const& id = (*nodes)[4];
    EXPECT_EQ(id.getTrueParent(), &second);
    EXPECT_EQ(id.getParent(), &second);
    EXPECT_EQ(id.getString(), u"y");
    EXPECT_TRUE(id.isIdOrCellmark());
    EXPECT_EQ(id.getIdType(), 0u);  // not linked to a symbol
    EXPECT_EQ(root->getLeftLeafCodePosition(), 1u);
    EXPECT_EQ(root->getRightLeafCodePosition(), 5u);
    // These are indexes from 0, one less than the ownLast and chainLast values 3 and 6.
    EXPECT_EQ(root->getRightSemanticLeafIndex(), 2u);
    EXPECT_EQ(root->getRightTreeLeafIndex(), 5u);
    EXPECT_EQ(root->getLeft(), &(*nodes)[1]);
    EXPECT_EQ(root->getNext(), &second);
}

TEST_F(HandTree, IgnoredKindIsExportedAs52AndDefaultRecordsAreEmpty) {
    one->setKind(TKIND::IGNORED);
    ca::core::SymbolTable symbols(&code, nullptr);
    auto nodes = ca::clients::buildASTNodeVector(table, 6, lines, code, symbols);
    EXPECT_EQ((*nodes)[2].getNodeKind(), 52u);
    ca::clients::ASTNode blank;
    EXPECT_EQ(blank.getNodeKind(), 109u);
    zizudavirudo::BasicTree none;
    EXPECT_EQ(none.getNumberOfNodes(), 0u);
    EXPECT_EQ(none.getRootNode(), nullptr);
    EXPECT_TRUE(none.begin() == none.end());
}

TEST_F(HandTree, AnInconsistentTreeIsNotHandedOutInPart) {
    // A definition link to an ordinary node outside the table.
    TreeNode* stray = pool->newNode(TKIND::ID, 0, 1, 1);
    stray->serial = 99;
    y->definition = stray;
    ca::core::SymbolTable symbols(&code, nullptr);
    bool failed = false;
    auto nodes = ca::clients::buildASTNodeVector(table, 6, lines, code, symbols, &failed);
    EXPECT_TRUE(failed);
    // nodes is dereferenced here, so a failed build has to return an empty vector, not a null
    // pointer.
    EXPECT_TRUE(nodes->empty());
}

TEST(ClosingPosition, LineBreaksAreSteppedOverOnce) {
    ca::utils::CodeManager code;
    code.setSourceText(u"ab\r\ncd\n\rx");
    // Positions count from 1, so 2 is 'b' and stays. CR LF and LF CR each count as one break: 4
    // goes back to 2, and 8 goes back to 'd' at 6.
    EXPECT_EQ(ca::clients::adjustClosingPosition(code, 2), 2u);
    EXPECT_EQ(ca::clients::adjustClosingPosition(code, 4), 2u);  // LF of CR LF
    EXPECT_EQ(ca::clients::adjustClosingPosition(code, 3), 2u);  // the CR itself
    EXPECT_EQ(ca::clients::adjustClosingPosition(code, 8), 6u);  // CR of LF CR
}

}  // namespace
