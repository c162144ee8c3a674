/*
 * Checks the helpers that walk, search, compare and classify syntax-tree nodes. Each test hands
 * CoreTreeBuilder a source string, describes a tree over it in bracketed text, and compares what
 * the helpers return with nodes, positions or numbers worked out by hand. A node that does not
 * exist is the nullNode() sentinel, recognised by isNull(). Where a helper rejects a node,
 * FatalInternalException is expected. Several tests set value, idKey, idUse or definition by hand
 * first, because the lookups read those fields.
 */
#include <gtest/gtest.h>

#include "core/CoreTreeBuilder.hpp"
#include "core/TreeUtils.hpp"
#include "platform/base/Exception.hpp"

using namespace ca::core;
using ca::utils::FatalInternalException;
using vlint::test::CoreTreeBuilder;

TEST(TreeUtils, ListWalks) {
    CoreTreeBuilder t(u"a b c");
    TreeNode* a = t.buildLinked("[(ID a) (ID b) (ID c)]");
    TreeNode* c = t.byText(u"c");
    EXPECT_EQ(countSiblings(nullNode()), 0u);
    EXPECT_EQ(countSiblings(c), 1u);
    EXPECT_EQ(countSiblings(a), 3u);
    // Places in a list count from 1, and 0 is taken as 1: both give a. With three nodes, 3 gives c
    // and 4 runs off the end to the null node.
    EXPECT_EQ(getNthInList(a, 0), a);
    EXPECT_EQ(getNthInList(a, 1), a);
    EXPECT_EQ(getNthInList(a, 3), c);
    EXPECT_TRUE(getNthInList(a, 4)->isNull());
    EXPECT_EQ(getLastInList(a), c);
    EXPECT_TRUE(getLastInList(nullNode())->isNull());
    EXPECT_EQ(getFirstInList(c), a);
    EXPECT_EQ(getFirstInList(a), a);
}

TEST(TreeUtils, AssignedTargetsAndAncestors) {
    CoreTreeBuilder t(u"[x, y] = f(); z = 2; for i = 1:3 if i (w) end end");
    TreeNode* multi = t.buildLinked("(EQUALS (LB [(ID x) (ID y)]) (CALL (ID f)))");
    TreeNode* single = t.buildLinked("(EQUALS (ID z) (INT 2))");
    EXPECT_EQ(countAssignedTargets(multi), 2u);
    EXPECT_EQ(countAssignedTargets(single), 1u);
    EXPECT_EQ(getNthAssignedTarget(multi, 2)->text.view(), u"y");
    EXPECT_TRUE(getNthAssignedTarget(multi, 0)->isNull());
    EXPECT_TRUE(getNthAssignedTarget(multi, 3)->isNull());
    // A plain left side counts as one target above, yet only a bracketed list can be indexed:
    // asking the single assignment for target 1 gives the null node.
    EXPECT_TRUE(getNthAssignedTarget(single, 1)->isNull());

    TreeNode* loop = t.buildLinked(
        "(FOR (ETC (ID i) (COLON (INT 1) (INT 3))) (IF (IFHEAD (ID i) (EXPR (PARENS (PARENS (ID w)))))))");
    TreeNode* w = t.byText(u"w");
    EXPECT_EQ(getEnclosingOfKind(w, TKIND::FOR), loop);
    EXPECT_EQ(getEnclosingOfKind(loop, TKIND::FOR), loop);
    EXPECT_TRUE(getEnclosingOfKind(w, TKIND::WHILE)->isNull());
    EXPECT_EQ(getEnclosingOfKinds(w, {TKIND::WHILE, TKIND::IF})->kind, TKIND::IF);
    EXPECT_TRUE(getEnclosingOfKinds(w, {})->isNull());
    EXPECT_EQ(w->getEnclosingLoop(), loop);
    // From w the three parent steps pass the inner and the outer PARENS and reach EXPR.
    // getExpression then gives the outer PARENS, and skipParens has to strip both levels to get
    // back to w.
    EXPECT_EQ(skipParens(statement::getExpression(w->parent->parent->parent)), w);
}

TEST(TreeUtils, SignsAndCalledNames) {
    CoreTreeBuilder t(u"- - + 5; -x; f(1)");
    struct Case {
        const char* tree;
        const char16_t* operand;
        bool positive;
    };
    const Case cases[] = {
        {"(UMINUS (UMINUS (UPLUS (INT 5))))", u"5", true},
        {"(UMINUS (ID x))", u"x", false},
        {"(INT 5)", u"5", true},
    };
    for (const Case& c : cases) {
        // A minus flips the sign and a plus leaves it: - - + 5 flips twice and ends positive with
        // operand 5, -x flips once and ends negative. A node without a sign comes back itself, as
        // positive.
        auto [operand, positive] = stripUnarySign(t.build(c.tree));
        EXPECT_EQ(operand->text.view(), std::u16string_view(c.operand)) << c.tree;
        EXPECT_EQ(positive, c.positive) << c.tree;
    }
    TreeNode* call = t.build("(CALL (ID f) (INT 1))");
    EXPECT_EQ(getCalledNameOrSelf(call)->text.view(), u"f");
    EXPECT_EQ(getCalledNameOrSelf(call->right), call->right);
}

TEST(TreeUtils, Positions) {
    CoreTreeBuilder t(u"a b\nif abc  x = y; end");
    TreeNode* a = t.build("(ID a)");
    TreeNode* b = t.build("(ID b)");
    // The gap is the number of characters between the two: a is at 1 and b at 3, so 3 - 1 - 1 = 1,
    // in either order. A node against itself gives 1 - 1 - 1 = -1.
    EXPECT_EQ(getGapBetween(a, b), 1);
    EXPECT_EQ(getGapBetween(b, a), 1);
    EXPECT_EQ(getGapBetween(a, a), -1);
    TreeNode* abc = t.build("(ID abc)");
    EXPECT_EQ(abc->getPos(), 8u);
    // Both ends are inclusive: three characters from 8 end at 8 + 3 - 1 = 10.
    EXPECT_EQ(getPositionRange(abc), (PositionRange{8, 10}));

    // The IF block ends at its END, after its last statement.
    TreeNode* ifBlock = t.build("(IF (IFHEAD (ID abc) (EQUALS (ID x) (ID y))))");
    // A nonzero value on the IF is taken as its end and wins over the statements inside. With 0
    // the result falls back to the last node below, y at 17.
    ifBlock->value = 21;
    EXPECT_EQ(subtreeLastPosition(ifBlock), 21u);
    ifBlock->value = 0;
    EXPECT_EQ(subtreeLastPosition(ifBlock), 17u);
    EXPECT_EQ(subtreeFirstPosition(ifBlock), 8u);
    EXPECT_EQ(subtreeLastPosition(nullNode()), 0u);

    // Positions of 0 are ignored; a subtree without any gives 0.
    TreeNode zero;
    EXPECT_EQ(subtreeFirstPosition(&zero), 0u);
    EXPECT_EQ(subtreeLastPosition(&zero), 0u);
    TreeNode parent;
    parent.right = b;
    EXPECT_EQ(subtreeFirstPosition(&parent), 3u);
    EXPECT_EQ(subtreePositionRange(&parent), (PositionRange{3, 3}));
}

TEST(TreeUtils, AnonymousFunctionEnd) {
    CoreTreeBuilder t(u"@(x) x + g(x, 1)");
    TreeNode* anon = t.build("(ANON (ID x) (PLUS (ID x) (CALL (ID g) [(ID x) (INT 1)])))");
    // The end is that of the last argument, the 1 at 15; the closing parenthesis at 16 is not
    // counted.
    EXPECT_EQ(anonymousFunctionEndPosition(anon), 15u);
    EXPECT_THROW(anonymousFunctionEndPosition(anon->left), FatalInternalException);
}

TEST(TreeUtils, Searches) {
    CoreTreeBuilder t(u"a = b + c; d");
    TreeNode* list = t.build("[(EQUALS (ID a) (PLUS (ID b) (ID c))) (EXPR (ID d))]");
    t.byText(u"c")->value = 7;
    t.byText(u"d")->value = 7;
    EXPECT_EQ(findIdWithValue(list, 7), t.byText(u"c"));
    EXPECT_TRUE(findIdWithValue(list, 8)->isNull());

    TreeNode* row = t.build("(ROW [(ID b) (ID c)])");
    // Identifiers match by value, not by spelling or by node. The row holds 1 and 7, so c and d
    // with 7 are found and a with 2 is not.
    row->left->value = 1;
    row->left->next->value = 7;
    t.byText(u"a")->value = 2;
    EXPECT_TRUE(listContainsId(row->left, t.byText(u"c")));
    EXPECT_FALSE(listContainsId(row->left, t.byText(u"a")));
    EXPECT_THROW(listContainsId(row->left, row), FatalInternalException);
    EXPECT_TRUE(rowContainsId(row, t.byText(u"d")));  // same record as c
    EXPECT_FALSE(rowContainsId(nullNode(), t.byText(u"c")));
    EXPECT_THROW(rowContainsId(list, t.byText(u"c")), FatalInternalException);

    TreeNode* lp = t.build("(LP)");
    TreeNode* id = t.build("(ID a)");
    TreeNode* stack[] = {lp, lp, id, lp, id};
    // The second argument points at the top slot, which is itself examined, and the search goes
    // down from there. From slot 4 the ID is passed over and the LP in slot 3 is found; from slot
    // 3 the LP is found at once.
    EXPECT_EQ(findLastOfKind(stack, stack + 4, TKIND::LP), lp);
    EXPECT_EQ(findLastOfKind(stack, stack + 3, TKIND::LP), lp);
    EXPECT_TRUE(findLastOfKind(stack, stack + 2, TKIND::LP)->isNull());  // slots 0 and 1 are not examined
    EXPECT_TRUE(findLastOfKind(stack, stack + 1, TKIND::ID)->isNull());
}

TEST(TreeUtils, StructuralEquality) {
    CoreTreeBuilder t(u"f(a, b, c) f(a, b, c) f(a, b) f(a, x, c)");
    TreeNode* three1 = t.build("[(ID a) (ID b) (ID c)]");
    TreeNode* three2 = t.build("[(ID a) (ID b) (ID c)]");
    TreeNode* two = t.build("[(ID a) (ID b)]");
    TreeNode* other = t.build("[(ID a) (ID x) (ID c)]");
    // The last argument says whether the siblings after the two roots are compared too. With true,
    // a b c against a b differs at the third node; with false only the two a nodes and what hangs
    // below them count.
    EXPECT_TRUE(isSameSubtree(three1, three2, true));
    EXPECT_FALSE(isSameSubtree(three1, two, true));
    EXPECT_TRUE(isSameSubtree(three1, two, false));
    EXPECT_FALSE(isSameSubtree(three1, other, true));
    EXPECT_TRUE(isSameSubtree(nullNode(), nullNode(), true));
    EXPECT_FALSE(isSameSubtree(three1, nullNode(), false));
    EXPECT_TRUE(isSameTree(three1, three2));
    EXPECT_FALSE(isSameTree(three1, two));
    EXPECT_TRUE(isSameTree(nullNode(), nullNode()));
    EXPECT_TRUE(isSameText(three1, three2));
    EXPECT_FALSE(isSameText(three1, three1->next));

    // Children are compared with their lists.
    TreeNode* c1 = t.build("(CALL (ID f) [(ID a) (ID b) (ID c)])");
    TreeNode* c2 = t.build("(CALL (ID f) [(ID a) (ID b)])");
    // The flag covers only the roots. The argument lists below the two calls are compared whole
    // even with false, so three arguments against two still differ.
    EXPECT_FALSE(isSameSubtree(c1, c2, false));
}

TEST(TreeUtils, DeepTreesDoNotRecurse) {
    // A chain of 200,000 additions: the walks must not exhaust the stack.
    CoreTreeBuilder t(u"a+a");
    TreeNode* left = t.build("(ID a)");
    for (int i = 0; i < 200000; ++i) left = t.pool().newNode(TKIND::PLUS, left, t.build("(ID a)"), 2);
    // A second tree with nodes of its own makes the comparison go through the whole chain; one
    // tree against itself could not show that.
    TreeNode* copy = t.build("(ID a)");
    for (int i = 0; i < 200000; ++i) copy = t.pool().newNode(TKIND::PLUS, copy, t.build("(ID a)"), 2);
    EXPECT_TRUE(isSameTree(left, copy));
    EXPECT_TRUE(isSameSubtree(left, copy, true));
    // No identifier holds 99, so the search has to visit the whole tree before it gives the null
    // node.
    EXPECT_TRUE(findIdWithValue(left, 99)->isNull());
    EXPECT_EQ(maxStartPositionInSubtree(left), 3u);
    EXPECT_EQ(subtreeFirstPosition(left), 1u);
    EXPECT_EQ(subtreeLastPosition(left), 3u);
}

TEST(TreeUtils, Classifications) {
    struct Case {
        TKIND kind;
        std::uint32_t block, value, result;
    };
    // Columns are the kind, then the expected block kind, value class and result class. The last
    // two are independent: COLON has value class 1 and result class 0, ANON has 0 and 2. In this
    // table NE, NOT and ANDAND are the kinds with result class 1.
    const Case cases[] = {
        {TKIND::IF, 0, 2, 2},       {TKIND::ARGUMENTS, 0, 2, 2}, {TKIND::CASE, 1, 2, 2}, {TKIND::END, 2, 2, 2},
        {TKIND::AT, 3, 0, 0},       {TKIND::ANON, 3, 0, 2},      {TKIND::PLUS, 3, 1, 2}, {TKIND::COLON, 3, 1, 0},
        {TKIND::DOT, 3, 2, 2},      {TKIND::NE, 3, 1, 1},        {TKIND::NOT, 3, 1, 1},  {TKIND::INT, 3, 1, 2},
        {TKIND::DOUBLE, 3, 1, 0},   {TKIND::STRING, 3, 2, 2},    {TKIND::LC, 3, 2, 0},   {TKIND::ANDAND, 3, 1, 1},
        {TKIND::HEX, 3, 1, 2},      {TKIND::UMINUS, 3, 2, 0},
    };
    for (const Case& c : cases) {
        TreeNode n;
        n.kind = c.kind;
        EXPECT_EQ(blockKindOfNode(c.kind), c.block) << nodeKindName(c.kind);
        EXPECT_EQ(getExpressionValueClass(&n), c.value) << nodeKindName(c.kind);
        EXPECT_EQ(getResultClass(&n), c.result) << nodeKindName(c.kind);
    }
    EXPECT_EQ(getExpressionValueClass(nullNode()), 2u);

    CoreTreeBuilder t(u"[a] = f; (b == c); 'x' 'xy'");
    TreeNode* eq = t.buildLinked("(EQUALS (LB (ID a)) (ID f))");
    EXPECT_EQ(getExpressionValueClass(eq->left), 2u);  // a target list
    TreeNode* parens = t.build("(PARENS (EQ (ID b) (ID c)))");
    EXPECT_EQ(getResultClass(parens), 1u);
    EXPECT_FALSE(isMatrixLike(t.build("(CHARVECTOR {'x'})")));
    EXPECT_TRUE(isMatrixLike(t.build("(PARENS (CHARVECTOR {'xy'}))")));
    TreeNode* text = t.build("(CHARVECTOR {'x'})");
    EXPECT_FALSE(isNameOrText(text));
    text->value = 1;
    EXPECT_TRUE(isNameOrText(text));
}

TEST(TreeUtils, CallAndDotShapes) {
    CoreTreeBuilder t(u"x(end+1) = c{:}; velmor.io.datastore a.velmor.io.datastore s.f(2)");
    TreeNode* sub = t.build("(SUBSCR (ID x) (PLUS (LP (ID end)) (INT 1)))");
    EXPECT_TRUE(hasPlusInSubscript(sub));
    EXPECT_TRUE(isEndPlusInt(sub->right));
    EXPECT_THROW(hasPlusInSubscript(sub->left), FatalInternalException);
    EXPECT_TRUE(isCellColonIndex(t.build("(CELL (ID c) (COLON))")));

    TreeNode* chain = t.buildLinked("(DOT (DOT (ID velmor) (FIELD io)) (FIELD datastore))");
    // Chains are matched by idKey, so the two FIELD nodes get theirs here before the lookup.
    t.byText(u"io")->idKey = IdKey::K_io;
    t.byText(u"datastore")->idKey = IdKey::K_datastore;
    const IdKey names[] = {IdKey::K_velmor, IdKey::K_io, IdKey::K_datastore};
    EXPECT_TRUE(isStructFieldChain(chain, names));
    EXPECT_FALSE(isStructFieldChain(chain->left, names));  // inside a longer chain
    EXPECT_FALSE(isStructFieldChain(chain, std::span<const IdKey>()));
    EXPECT_TRUE(isOutermostDot(chain));
    EXPECT_FALSE(isOutermostDot(chain->left));
    EXPECT_THROW(isOutermostDot(chain->left->left), FatalInternalException);

    TreeNode* longer = t.buildLinked("(DOT (DOT (DOT (ID a) (FIELD velmor)) (FIELD io)) (FIELD datastore))");
    // Goes down the left sides from the outermost DOT and stops at the ID a, giving each FIELD its
    // key. The last three names then match, but the a in front makes the chain one too long, so
    // the answer is false.
    for (TreeNode* n = longer; n->kind == TKIND::DOT; n = n->left) n->right->idKey = lookupIdKey(n->right->text);
    EXPECT_FALSE(isStructFieldChain(longer, names));

    TreeNode* call = t.build("(CALL (DOT (ID s) (FIELD f)) (INT 2))");
    EXPECT_TRUE(isSimpleDotAssignment(call->left));
    EXPECT_TRUE(isIndexedOrCalled(call));
    EXPECT_FALSE(isCallWithSeparateName(call));
}

TEST(TreeUtils, ArgumentCounts) {
    CoreTreeBuilder t(u"f(a, c{:}, b)");
    TreeNode* call = t.build("(CALL (ID f) [(ID a) (CELL (ID c) (COLON)) (ID b)])");
    // a and b add 1 to both numbers. c{:} can expand to any number of values: it adds 1,000,000 to
    // the first and nothing to the second, giving 1000002 and 2.
    EXPECT_EQ(call::countArguments(call), (ArgumentCounts{1000002, 2}));
    EXPECT_EQ(countArguments(nullNode()), (ArgumentCounts{0, 0}));
    EXPECT_THROW(call::countArguments(call->left), FatalInternalException);
}

TEST(TreeUtils, ResolveAssignedValue) {
    CoreTreeBuilder t(u"x = 3; [p, q] = f(); y = x; z = p;");
    TreeNode* root = t.buildLinked(
        "[(EQUALS (ID x) (INT 3)) (EQUALS (LB [(ID p) (ID q)]) (CALL (ID f)))"
        " (EQUALS (ID y) (ID x)) (EQUALS (ID z) (ID p))]");
    TreeNode* xDef = t.byText(u"x");
    TreeNode* xUse = t.byText(u"x", 1);
    TreeNode* pDef = t.byText(u"p");
    TreeNode* pUse = t.byText(u"p", 1);
    xDef->idUse = idUse::VarAsg;
    pDef->idUse = idUse::VarAsg;
    xUse->definition = xDef;
    pUse->definition = pDef;
    EXPECT_EQ(resolveAssignedValue(xUse)->text.view(), u"3");
    EXPECT_EQ(resolveAssignedValue(pUse), pUse);  // one of several targets
    xUse->setUseFlags(useFlag::UP);
    EXPECT_EQ(resolveAssignedValue(xUse), xUse);
    xUse->setUseFlags(0);
    // Through a chain of uses to the assignment.
    TreeNode* mid = t.byText(u"y");
    mid->idUse = idUse::VarUse;
    mid->definition = xDef;
    xUse->definition = mid;
    EXPECT_EQ(resolveAssignedValue(xUse)->text.view(), u"3");
    EXPECT_EQ(resolveAssignedValue(root), root);  // not an ID
}

TEST(TreeUtils, NodeTextAndRows) {
    CoreTreeBuilder t(u"if x");
    EXPECT_EQ(getNodeText(t.build("(IF if)")), u"IF");
    EXPECT_EQ(getNodeText(t.build("(ID x)")), u"x");
    EXPECT_THROW(getNodeText(nullNode()), FatalInternalException);

    TreeNode* r1 = t.build("(ROW)");
    TreeNode* r2 = t.build("(ROW)");
    TreeNode* head = appendToRow(nullNode(), r1);
    EXPECT_EQ(head, r1);
    // The head's right points at the last row, so a single row points at itself. After r2 is
    // added, right and next of r1 both give r2; with a third row they would part.
    EXPECT_EQ(r1->right, r1);
    EXPECT_EQ(appendToRow(head, r2), r1);
    EXPECT_EQ(r1->right, r2);
    EXPECT_EQ(r1->next, r2);
    EXPECT_EQ(appendToRow(head, nullNode()), r1);
    EXPECT_THROW(appendToRow(t.build("(ID x)"), t.build("(ROW)")), FatalInternalException);
}

TEST(TreeUtils, DefinedInSameLoop) {
    CoreTreeBuilder t(u"x = 0; while c x = 1; y = x; end");
    t.buildLinked("[(EQUALS (ID x) (INT 0)) (WHILE (ID c) [(EQUALS (ID x) (INT 1)) (EQUALS (ID y) (ID x))])]");
    TreeNode* outside = t.byText(u"x");
    TreeNode* inside = t.byText(u"x", 1);
    TreeNode* use = t.byText(u"x", 2);
    use->definition = inside;
    // The use and the definition x = 1 both lie in the WHILE. The x = 0 before it shares no loop
    // with the use, and a null definition gives false as well.
    EXPECT_TRUE(isDefinedInSameLoop(use));
    use->definition = outside;
    EXPECT_FALSE(isDefinedInSameLoop(use));
    use->definition = nullNode();
    EXPECT_FALSE(isDefinedInSameLoop(use));
}
