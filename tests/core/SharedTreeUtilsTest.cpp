/*
 * Exercises the helpers that walk and mark syntax trees: following definitions and JOINs, finding
 * side effects and assigned values, looking for later uses, linking targets and searching for up
 * identifiers. The trees come from CoreTreeBuilder, and the tests fill in definition, idUse, value
 * and the use flags themselves before calling a helper. Marks stay on the nodes from one call to
 * the next, so within a test the order of the steps matters. Two tests use very deep trees, where
 * a recursive walk could exhaust the stack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "core/CoreTreeBuilder.hpp"
#include "core/IdKey.hpp"
#include "core/SharedTreeUtils.hpp"
#include "platform/base/Exception.hpp"

using namespace ca::core;
using ca::utils::FatalInternalException;
using vlint::test::CoreTreeBuilder;
namespace u = ca::utils;

namespace {

// USE1 is the mark of a first use and USE2 that of a further one, so has1 without has2 means that
// a node was marked exactly once.
bool has1(const TreeNode* n) { return n->getUseFlags() & useFlag::USE1; }
bool has2(const TreeNode* n) { return n->getUseFlags() & useFlag::USE2; }

// The least table the up-identifier search reads.
struct FakeTable {
    // Indexed by record number, which is what a node's value holds. Reading goes through at(), so
    // a number outside the table throws instead of reading past the end.
    std::vector<u::EnumSet<IdClassification, kIdClassificationCount>> flags;
    bool isFunctionName(const TreeNode* n) const { return n->value == 9; }
    std::uint32_t getRecordCount() const { return static_cast<std::uint32_t>(flags.size()); }
    struct Record {
        IdClassificationSet idClassification;
    };
    Record getRecord(std::uint32_t i) const { return {flags.at(i)}; }
};

}  // namespace

TEST(SharedTreeUtils, MarkDefinitionUsedStopsOnLoops) {
    CoreTreeBuilder t(u"a b");
    TreeNode* a = t.build("(ID a)");
    TreeNode* b = t.build("(ID b)");
    // The two definitions point at each other, so following them never reaches a null node. The
    // call has to notice the loop and return, leaving the second mark on both.
    a->definition = b;
    b->definition = a;
    u::markDefinitionUsed(a);
    EXPECT_TRUE(has2(a));
    EXPECT_TRUE(has2(b));
    // The null node at the end of a chain is never marked.
    TreeNode* c = t.build("(ID a)");
    u::markDefinitionUsed(c);
    EXPECT_TRUE(has1(c));
    EXPECT_EQ(nullNode()->getUseFlags(), 0u);
    u::markDefinitionUsed(nullNode());
    EXPECT_EQ(nullNode()->getUseFlags(), 0u);
}

TEST(SharedTreeUtils, JoinsAndDotUses) {
    CoreTreeBuilder t(u"a b c d");
    TreeNode* a = t.build("(ID a)");
    TreeNode* b = t.build("(ID b)");
    TreeNode* c = t.build("(ID c)");
    TreeNode* d = t.build("(ID d)");
    // The shape is JOIN(a, JOIN(b, c)), so c is reached only by going down two levels.
    TreeNode* inner = t.pool().newNode(TKIND::JOIN, b, c, 3);
    TreeNode* outer = t.pool().newNode(TKIND::JOIN, a, inner, 1);
    EXPECT_TRUE(u::joinContains(outer, outer));
    EXPECT_TRUE(u::joinContains(outer, c));
    EXPECT_FALSE(u::joinContains(outer, d));
    // The first argument must be a JOIN. A plain identifier throws, even when it is compared with
    // itself.
    EXPECT_THROW(u::joinContains(a, a), FatalInternalException);

    EXPECT_FALSE(u::isDotUse(outer));
    c->idUse = idUse::VarDot;
    EXPECT_TRUE(u::isDotUse(outer));

    // Marking through a JOIN marks both sides.
    u::markDefinitionUsed(outer);
    EXPECT_TRUE(has1(a) && has1(b) && has1(c));
}

TEST(SharedTreeUtils, DeepJoinGraphsAreWalkedWithoutRecursion) {
    // JOINs nested 200,000 deep on the left and on the right, with an
    // identifier at every level.
    constexpr int kDepth = 200000;
    CoreTreeBuilder t(u"a b");
    // Both shapes are needed: a walk that loops along one side but recurses into the other would
    // pass one of them and overflow on the other.
    for (bool leftDeep : {true, false}) {
        std::vector<TreeNode*> ids;
        TreeNode* j = t.build("(ID a)");
        ids.push_back(j);
        for (int i = 0; i < kDepth; ++i) {
            TreeNode* id = t.build("(ID b)");
            ids.push_back(id);
            j = leftDeep ? t.pool().newNode(TKIND::JOIN, j, id, 1) : t.pool().newNode(TKIND::JOIN, id, j, 1);
        }
        TreeNode* other = t.build("(ID a)");
        EXPECT_TRUE(u::joinContains(j, ids.front()));
        // This node has the same kind and text as the innermost identifier, yet it isn't found,
        // because nodes are compared by identity.
        EXPECT_FALSE(u::joinContains(j, other));
        EXPECT_FALSE(u::isDotUse(j));
        // The first identifier made lies at the very bottom, so the use is found only if the walk
        // gets through all 200,000 levels.
        ids.front()->idUse = idUse::VarAsgDot;
        EXPECT_TRUE(u::isDotUse(j));
        u::markDefinitionUsed(j);
        EXPECT_TRUE(std::all_of(ids.begin(), ids.end(), [](TreeNode const* n) { return has1(n) && !has2(n); }));
    }
}

TEST(SharedTreeUtils, SideEffects) {
    CoreTreeBuilder t(u"1; f(x); y = 2; s.a = 3; break");
    struct Case {
        const char* tree;
        bool expected;
    };
    // Assigning to a plain variable is no side effect, but assigning to a field is. A call counts
    // whatever it calls, and an IF counts even when empty.
    const Case cases[] = {
        {"(EXPR (INT 1))", false},
        {"(EXPR (CALL (ID f) (ID x)))", true},
        {"(EQUALS (ID y) (INT 2))", false},
        {"(EQUALS (DOT (ID s) (FIELD a)) (INT 3))", true},
        {"(BREAK)", false},
        {"(IF)", true},
        {"_", false},
    };
    for (const Case& c : cases) EXPECT_EQ(u::hasSideEffects(t.build(c.tree)), c.expected) << c.tree;
}

TEST(SharedTreeUtils, AssignmentSourceAndSelection) {
    CoreTreeBuilder t(u"x = -4; y = x;");
    // The parent links are needed: the source of a use is found by going from its definition up to
    // the EQUALS and taking the right side. For y = x that leads from the second x to the first
    // and on to the negated 4.
    t.buildLinked("[(EQUALS (ID x) (UMINUS (INT 4))) (EQUALS (ID y) (ID x))]");
    TreeNode* def = t.byText(u"x");
    TreeNode* use = t.byText(u"x", 1);
    def->idUse = idUse::VarAsg;
    use->definition = def;
    EXPECT_EQ(u::getAssignmentSource(use)->kind, TKIND::UMINUS);
    EXPECT_TRUE(u::isAssignedNumericLiteralEqualTo(use, -4));
    EXPECT_FALSE(u::isAssignedNumericLiteralEqualTo(use, 4));
    // Selectors 0 and 1 give the assigned source, 2 the node itself and 4 the null node.
    EXPECT_EQ(u::selectNode(use, 0)->kind, TKIND::UMINUS);
    EXPECT_EQ(u::selectNode(use, 1)->kind, TKIND::UMINUS);
    EXPECT_EQ(u::selectNode(use, 2), use);
    EXPECT_TRUE(u::selectNode(use, 4)->isNull());
    EXPECT_EQ(u::getIdDataType(use), 2u);  // a negated literal is not in the value class
    TreeNode* negated = def->parent->right;
    // Puts the bare 4 in place of its negation for one check, which turns the answer from 2 to 1.
    // The negation must go back afterwards, as the last check reads it again.
    def->parent->right = t.byText(u"4");
    EXPECT_EQ(u::getIdDataType(use), 1u);
    def->parent->right = negated;
    EXPECT_EQ(u::getIdDataType(def->parent), 2u);
    // A target used twice already keeps the identifier itself.
    def->setUseFlags(useFlag::USE1 | useFlag::USE2);
    EXPECT_EQ(u::getAssignmentSource(use), use);
    EXPECT_TRUE(u::getAssignmentSource(nullNode())->isNull());
    // The negation of the smallest 32-bit number has no 32-bit value.
    EXPECT_FALSE(u::isAssignedNumericLiteralEqualTo(def->parent->right, INT32_MIN));
}

TEST(SharedTreeUtils, DeepTreesDoNotRecurse) {
    CoreTreeBuilder t(u"a+a");
    TreeNode* chain = t.build("(ID a)");
    for (int i = 0; i < 200000; ++i) chain = t.pool().newNode(TKIND::PLUS, chain, t.build("(ID a)"), 2);
    // Nothing is marked, so the search can't stop early and must visit the whole chain. The
    // identifiers have no definitions either, so the marking call below has only to return.
    EXPECT_FALSE(u::hasUseMark(chain));
    u::markSubtreeIdentifiers(chain);
    EXPECT_FALSE(u::hasSideEffects(t.pool().newNode(TKIND::EXPR, t.build("(ID a)"), nullNode(), 1)));
}

TEST(SharedTreeUtils, UseMarksAndLaterUses) {
    CoreTreeBuilder t(u"a = 1; b = a; c = 2;");
    TreeNode* root = t.buildLinked("[(EQUALS (ID a) (INT 1)) (EQUALS (ID b) (ID a)) (EQUALS (ID c) (INT 2))]");
    TreeNode* aDef = t.byText(u"a");
    TreeNode* aUse = t.byText(u"a", 1);
    EXPECT_FALSE(u::hasUseMark(root->next));
    aUse->setUseFlags(useFlag::USE1);
    EXPECT_TRUE(u::hasUseMark(root->next));
    // The marked use is in the second statement, so the third has no mark of its own.
    EXPECT_FALSE(u::hasUseMark(root->next->next));
    // a's following node is its assignment's next statement: the use of a.
    EXPECT_FALSE(u::isUsedLater(aDef));  // the walk up stops at the EQUALS
    // The question is about what follows the node: the statement after root holds the marked use,
    // while the last statement has nothing after it.
    EXPECT_TRUE(u::isUsedLater(root));
    EXPECT_FALSE(u::isUsedLater(root->next->next));
    aDef->idUse = idUse::CatchDef;
    EXPECT_FALSE(u::isUsedLater(aDef));
    EXPECT_FALSE(u::isUsedLater(nullNode()));
    // A later element of a list is not followed further.
    EXPECT_FALSE(u::isUsedLater(t.byText(u"1")));
}

TEST(SharedTreeUtils, MarkSubtreeIdentifiers) {
    CoreTreeBuilder t(u"a = 1; clear a; f(a); function g a end");
    TreeNode* root = t.buildLinked(
        "[(EQUALS (ID a) (INT 1)) (DCALL (ID clear) (CHARVECTOR a)) (EXPR (CALL (ID f) (ID a)))"
        " (FUNCTION (ETC _ (ETC (ID g))) (EXPR (ID a)))]");
    TreeNode* def = t.byText(u"a");
    TreeNode* cleared = t.byText(u"a", 1);
    TreeNode* used = t.byText(u"a", 2);
    TreeNode* inFunction = t.byText(u"a", 3);
    cleared->definition = def;
    cleared->idUse = idUse::VarClear;
    inFunction->definition = def;
    // Starts at the second statement and goes on through the following ones. The use inside g
    // already has its definition here, so the zero below also shows that function bodies are left
    // out.
    u::markSubtreeIdentifiers(root->next);
    EXPECT_EQ(def->getUseFlags(), 0u);  // clearing is no use, and the use below has no definition yet
    used->definition = def;
    u::markSubtreeIdentifiers(root);
    EXPECT_TRUE(has1(def));
    EXPECT_FALSE(has2(def));  // the function body is skipped
}

TEST(SharedTreeUtils, LinkTargetList) {
    CoreTreeBuilder t(u"[a, @b, c] = f; x 1");
    // Three forms of target: a bare identifier, one wrapped in ATBASE and one two levels down in a
    // PROPTYPEDECL. The callback gets the identifier itself in each case, in list order; a node of
    // another kind, such as the INT below, throws.
    TreeNode* targets = t.build("[(ID a) (ATBASE (ID b)) (PROPTYPEDECL (ETC (ID c)))]");
    std::vector<std::u16string> linked;
    u::linkTargetList(linked, targets, [](std::vector<std::u16string>& s, TreeNode* n) { s.push_back(n->text.str()); });
    EXPECT_EQ(linked, (std::vector<std::u16string>{u"a", u"b", u"c"}));
    TreeNode* bad = t.build("(INT 1)");
    EXPECT_THROW(u::linkTargetList(linked, bad, [](auto&, TreeNode*) {}), FatalInternalException);
}

TEST(SharedTreeUtils, FindUpIdentifier) {
    CoreTreeBuilder t(u"f(p, q) g");
    TreeNode* call = t.build("(CALL (ID f) [(ID p) (ID q)])");
    TreeNode* p = t.byText(u"p");
    TreeNode* q = t.byText(u"q");
    p->value = 1;
    q->value = 2;
    p->setUseFlags(useFlag::UP);
    q->setUseFlags(useFlag::UP);
    // Three empty records, numbered 0 to 2, so the values 1 and 2 of p and q are both in range.
    FakeTable table{{{}, {}, {}}};
    EXPECT_EQ(u::findUpIdentifier(table, call), p);
    // A persistent record's identifier found below the node is not taken,
    // and the search of that subtree ends with it.
    table.flags[1].insert(IdClassification::PER);
    EXPECT_TRUE(u::findUpIdentifier(table, call)->isNull());
    // At the top of the list the flag is not consulted.
    EXPECT_EQ(u::findUpIdentifier(table, p), p);
    p->setUseFlags(0);
    // Record 1 is still persistent, but without its UP flag p is simply passed over and no longer
    // ends the search, so q is reached.
    EXPECT_EQ(u::findUpIdentifier(table, call), q);
    TreeNode* g = t.build("(ID g)");
    g->setUseFlags(useFlag::UP);
    // The number 9 is also past the three records, so reading its record would throw; the name has
    // to be turned down without that.
    g->value = 9;  // a function name
    EXPECT_TRUE(u::findUpIdentifier(table, g)->isNull());
}
