/*
 * Pins the behaviour of single nodes built on the stack, with no pool behind them. Links end at a
 * shared null node rather than at a null pointer, and the walks tested here rely on that node
 * linking back to itself. The flag tests check a packed word in which node flags, use flags and
 * the presence of an alternate text must change independently. The remaining tests fix the numbers
 * of node kinds and the mapping from a text position to line and column.
 */
#include <gtest/gtest.h>

#include "core/TreeNode.hpp"
#include "platform/base/Exception.hpp"

using namespace ca::core;

TEST(TreeNode, NullNodeLinksToItselfAndHasNoKind) {
    TreeNode* n = nullNode();
    EXPECT_TRUE(n->isNull());
    // Self-links let code follow several links in a row without testing each one: a missing
    // child's child is again the null node.
    for (TreeNode* link : {n->left, n->right, n->next, n->parent, n->backLink, n->nextOccurrence, n->definition})
        EXPECT_EQ(link, n);
    EXPECT_EQ(n->kind, TKIND::NOKIND);
    EXPECT_EQ(static_cast<unsigned>(n->kind), 109u);
    EXPECT_EQ(n->dataType, DT_UNKNOWN);
    EXPECT_EQ(n->text.size(), 0u);
    EXPECT_EQ(n->position.getPosition(), 0u);
    EXPECT_FALSE(n->position.hasMap());
}

TEST(TreeNode, FreshNodeHasDefaults) {
    TreeNode n;
    EXPECT_EQ(n.kind, TKIND::NOKIND);
    EXPECT_EQ(n.dataType, 21u);
    for (TreeNode* link : {n.left, n.right, n.next, n.parent, n.backLink, n.nextOccurrence, n.definition})
        EXPECT_TRUE(isNull(link));
    EXPECT_EQ(n.value, 0u);
    EXPECT_EQ(n.nodeFlags.bits(), 0u);
    EXPECT_TRUE(n.contextSet.empty());
    EXPECT_EQ(n.idKey, IdKey::NO_MATCH);
    EXPECT_EQ(n.idUse, idUse::None);
}

TEST(TreeNode, AlternateTextNamesTheNodeUntilClearedByAnEmptyOne) {
    TreeNode a;
    TreeNode b;
    a.text = u"a.b";
    b.text = u"c";
    EXPECT_FALSE(a.hasAlternateText());
    EXPECT_EQ(a.getName().view(), u"a.b");
    a.setAlternateText(u"ab");
    EXPECT_TRUE(a.hasAlternateText());
    EXPECT_EQ(a.getAlternateText().view(), u"ab");
    EXPECT_EQ(a.getName().view(), u"ab");
    // Setting and replacing names on two nodes in turn shows that neither overwrites the other's.
    EXPECT_EQ(b.getName().view(), u"c");  // other nodes keep their own name
    b.setAlternateText(u"d");
    a.setAlternateText(u"xy");
    EXPECT_EQ(a.getName().view(), u"xy");
    EXPECT_EQ(b.getName().view(), u"d");
    // An empty text removes the alternate one instead of becoming the name, so getName() falls
    // back to the node's own text, "a.b".
    a.setAlternateText(ca::utils::StringReference());
    EXPECT_FALSE(a.hasAlternateText());
    EXPECT_TRUE(a.getAlternateText().empty());
    EXPECT_EQ(a.getName().view(), u"a.b");
    EXPECT_EQ(nullNode()->getName().size(), 0u);
}

TEST(TreeNode, ListWalkFromNullNodeVisitsNothing) {
    int visited = 0;
    // The loop must test isNull(): the null node's next is itself, so a test against nullptr would
    // never end it.
    for (TreeNode* p = nullNode(); !p->isNull(); p = p->next) ++visited;
    EXPECT_EQ(visited, 0);
}

TEST(TreeNode, FlagSettersSetOnlyTheirBit) {
    struct Case {
        void (TreeNode::*set)();
        bool (TreeNode::*test)() const;
        unsigned bit;
    };
    const Case cases[] = {
        {&TreeNode::setPragma, &TreeNode::isPragma, 0},
        {&TreeNode::setContinuationComment, &TreeNode::isContinuationComment, 1},
        {&TreeNode::setOuterVariable, &TreeNode::isOuterVariable, 2},
        {&TreeNode::setClosedFunction, &TreeNode::isClosedFunction, 3},
        {&TreeNode::setNoComma, &TreeNode::isNoComma, 4},
        {&TreeNode::setTypeErr, &TreeNode::isTypeErr, 5},
        {&TreeNode::setMock, &TreeNode::isMock, 6},
        {&TreeNode::setEndIndex, &TreeNode::isEndIndex, 7},
        {&TreeNode::setNonTrivialStmtInList, &TreeNode::isNonTrivialStmtInList, 8},
        {&TreeNode::setErrorOnFirstLineOfList, &TreeNode::isErrorOnFirstLineOfList, 9},
        {&TreeNode::setErrorInList, &TreeNode::isErrorInList, 10},
    };
    for (const Case& c : cases) {
        TreeNode n;
        (n.*c.set)();
        // Comparing the whole word also proves that no other bit was touched; setMock, for
        // instance, must give exactly 1 << 6 = 64.
        EXPECT_EQ(n.nodeFlags.bits(), 1u << c.bit) << c.bit;
        EXPECT_TRUE((n.*c.test)()) << c.bit;
    }
    TreeNode n;
    n.setEndIndex();
    n.setNoComma();
    n.clearEndIndex();
    EXPECT_FALSE(n.isEndIndex());
    EXPECT_TRUE(n.isNoComma());
    // An index out of range throws rather than reading as an unset flag.
    EXPECT_THROW(n.nodeFlags.test(static_cast<NodeFlag>(16)), std::out_of_range);
}

// The use flags and the alternate text's presence share the flags word.
TEST(TreeNode, UseFlagsAndNodeFlagsDoNotMix) {
    const std::uint32_t words[] = {useFlag::USE1, useFlag::USE2, useFlag::FULL, useFlag::UP,
                                   useFlag::USE1 | useFlag::UP, useFlag::USE1 | useFlag::USE2 | useFlag::FULL | useFlag::UP};
    for (const std::uint32_t w : words) {
        TreeNode n;
        n.setUseFlags(w);
        EXPECT_EQ(n.getUseFlags(), w);
        EXPECT_FALSE(n.isMock() || n.isErrorInList() || n.isPragma() || n.hasAlternateText()) << w;
        n.setMock();
        n.setErrorInList();
        n.setAlternateText(u"alt");
        n.addUseFlags(useFlag::USE2);
        EXPECT_EQ(n.getUseFlags(), w | useFlag::USE2);
        n.clearUseFlags(useFlag::USE1 | useFlag::UP);
        // With w = USE1 | UP, adding USE2 gives all three, and this clear leaves USE2 alone.
        EXPECT_EQ(n.getUseFlags(), (w | useFlag::USE2) & ~(useFlag::USE1 | useFlag::UP));
        // Writing zero replaces the use flags only. If it wiped the presence bit too, getName()
        // would no longer return "alt".
        n.setUseFlags(0);
        EXPECT_EQ(n.getUseFlags(), 0u);
        EXPECT_TRUE(n.isMock() && n.isErrorInList() && n.hasAlternateText()) << w;
        EXPECT_EQ(n.getName().view(), u"alt");
    }
}

TEST(TreeNode, SetValueFromMockNodeInheritsMock) {
    TreeNode inserted;
    inserted.setMock();
    TreeNode plain;
    TreeNode a, b;
    a.setValue(7, &plain);
    // The second argument is the node the value comes from; its mock mark passes to the receiver
    // along with the value.
    b.setValue(9, &inserted);
    EXPECT_EQ(a.value, 7u);
    EXPECT_FALSE(a.isMock());
    EXPECT_EQ(b.value, 9u);
    EXPECT_TRUE(b.isMock());
}

TEST(TreeNode, EnclosingLoopAndLastDescendants) {
    TreeNode loop, ifNode, stmt, a, b, c;
    loop.kind = TKIND::FOR;
    ifNode.kind = TKIND::IF;
    ifNode.parent = &loop;
    stmt.parent = &ifNode;
    EXPECT_EQ(stmt.getEnclosingLoop(), &loop);
    // The search starts at the parent, so a loop does not enclose itself.
    EXPECT_TRUE(loop.getEnclosingLoop()->isNull());
    // A parent chain that comes back to the node ends the walk.
    TreeNode x, y;
    x.parent = &y;
    y.parent = &x;
    // From x the walk reaches y, which is no loop, then x again, and must stop there with the null
    // node instead of circling.
    EXPECT_TRUE(x.getEnclosingLoop()->isNull());

    a.left = &b;
    b.left = &c;
    a.right = &c;
    // Left links are followed to the last real node, a to b to c; a node without a left child is
    // its own answer.
    EXPECT_EQ(a.getLastLeftDescendant(), &c);
    EXPECT_EQ(a.getLastRightDescendant(), &c);
    EXPECT_EQ(c.getLastLeftDescendant(), &c);
    EXPECT_TRUE(nullNode()->getLastLeftDescendant()->isNull());
}

TEST(TreeNode, KindNames) {
    EXPECT_STREQ(nodeKindName(TKIND::YYEOI), "YYEOI");
    EXPECT_STREQ(nodeKindName(TKIND::ID), "ID");
    EXPECT_STREQ(nodeKindName(TKIND::NAMEVALUE), "NAMEVALUE");
    EXPECT_STREQ(nodeKindName(TKIND::EEND), "");
    // Names are looked up by number, so a kind inserted in the middle would shift those after it.
    EXPECT_EQ(static_cast<unsigned>(TKIND::ID), 53u);
    EXPECT_EQ(static_cast<unsigned>(TKIND::NAMEVALUE), 106u);
    EXPECT_STREQ(kNodeKindNames[99], "SPMD");
}

TEST(NodePosition, LineAndColumnNeedAMap) {
    ca::astapi::LineColumnMap map(u"ab\ncd");
    const NodePosition p(4, &map);
    EXPECT_EQ(p.getLine(), 2u);
    EXPECT_EQ(p.getColumn(), 1u);
    const NodePosition none(4, nullptr);
    EXPECT_THROW(none.getLine(), ca::utils::FatalInternalException);
    EXPECT_THROW(none.getColumn(), ca::utils::FatalInternalException);
}
