// The definition-chain queries on trees the engine parsed and linked, with
// the definition links set by hand the way the use-definition stage sets
// them.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/DefinitionChain.hpp"
#include "core/SharedTreeUtils.hpp"
#include "core/TreeUtils.hpp"
#include "driver/VLNT.hpp"
#include "platform/base/Text.hpp"

using namespace ca::core;
namespace u = ca::utils;

namespace {

struct Linked {
    explicit Linked(char const* source) {
        engine.setVcosQuery(
            std::make_unique<VcosQueryHolder>(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr)));
        engine.analyzeForClient(ca::CodeInput::createFromSourceCode(ca::text::fromUtf8(source)),
                                ca::AnalysisOptions());
        nodes = engine.getNodeRange();
    }
    // The nth ID of the name, in node order.
    TreeNode* id(std::u16string_view name, std::size_t nth = 0) const {
        for (TreeNode* n : nodes)
            if (n->is(TKIND::ID) && n->getName().view() == name && nth-- == 0) return n;
        ADD_FAILURE() << "no ID " << ca::text::toUtf8(std::u16string(name));
        return nullNode();
    }
    TreeNode* first(TKIND kind) const {
        for (TreeNode* n : nodes)
            if (n->is(kind)) return n;
        ADD_FAILURE() << "no node of that kind";
        return nullNode();
    }

    ca::messaging::IO io;
    VLNT engine{&io};
    std::vector<TreeNode*> nodes;
};

std::vector<IdKey> const kPath{IdKey::K_velmor, IdKey::K_graphics, IdKey::K_disp};
std::vector<IdKey> const kTail{IdKey::K_graphics, IdKey::K_disp};
std::vector<IdKey> const kHead{IdKey::K_velmor, IdKey::K_graphics};

}  // namespace

TEST(DefinitionChain, StopsWhereThereIsNoSingleValue) {
    Linked t("x = 1;\ny = x;\nz = x;\n");
    TreeNode* def = t.id(u"x");
    TreeNode* use = t.id(u"x", 1);
    ASSERT_EQ(def->idUse, idUse::VarAsg);
    // No link: the node itself (the engine's own link is taken away first).
    use->definition = ca::core::nullNode();
    EXPECT_EQ(u::followDefinitionChain(use), use);
    use->definition = def;
    EXPECT_EQ(u::followDefinitionChain(use)->kind, TKIND::INT);
    // Flagged uplevel.
    use->addUseFlags(useFlag::UP);
    EXPECT_EQ(u::followDefinitionChain(use), use);
    EXPECT_FALSE(u::isDefinedFromDottedName(use, kPath));
    EXPECT_FALSE(u::isDefinedFromDottedField(use, kPath));
    EXPECT_FALSE(u::isDefinedFromWrappedDottedName(use, kPath));
    use->clearUseFlags(useFlag::UP);
    // A JOIN on the way, an output parameter, a loop of links.
    TreeNode* other = t.id(u"x", 2);
    TreeNode join;
    join.kind = TKIND::JOIN;
    use->definition = &join;
    EXPECT_EQ(u::followDefinitionChain(use), use);
    other->idUse = idUse::OutVar;
    use->definition = other;
    EXPECT_EQ(u::followDefinitionChain(use), use);
    other->idUse = idUse::VarUse;
    other->definition = use;
    use->definition = other;
    EXPECT_EQ(u::followDefinitionChain(use), use);
    // Not an identifier.
    TreeNode* literal = t.first(TKIND::INT);
    EXPECT_EQ(u::followDefinitionChain(literal), literal);
    EXPECT_EQ(u::selectNode(literal, 1), literal);
}

TEST(DefinitionChain, PassesThroughIndexedAssignments) {
    Linked t("x = [1 2];\nx(2) = 5;\ny = x;\n");
    TreeNode* whole = t.id(u"x");
    TreeNode* indexed = t.id(u"x", 1);
    TreeNode* use = t.id(u"x", 2);
    ASSERT_EQ(indexed->idUse, idUse::VarAsgIx);
    use->definition = indexed;
    indexed->definition = whole;
    EXPECT_EQ(u::followDefinitionChain(use)->kind, TKIND::LB);
    EXPECT_EQ(u::selectNode(use, 1)->kind, TKIND::LB);
}

TEST(DefinitionChain, DottedPaths) {
    Linked t(
        "a = velmor.graphics.disp;\nb = velmor.graphics.disp(1);\nc = velmor.graphics.disp();\n"
        "d = clone(a);\ne = clone(2);\nf = numel(a);\ng = graphics.disp;\n"
        "ua = a; ub = b; uc = c; ud = d; ue = e; uf = f; ug = g;\n");
    // Each u* uses the value of its variable, and so do clone's and numel's
    // arguments.
    for (std::u16string name : {u"b", u"c", u"d", u"e", u"f", u"g"}) t.id(name, 1)->definition = t.id(name);
    TreeNode* cloneArgument = t.id(u"a", 1);
    ASSERT_EQ(t.id(u"d")->getParent()->right->right, cloneArgument);
    cloneArgument->definition = t.id(u"a");
    TreeNode* ua = t.id(u"a", 3);
    ua->definition = t.id(u"a");
    TreeNode* ub = t.id(u"b", 1);
    TreeNode* uc = t.id(u"c", 1);
    TreeNode* ud = t.id(u"d", 1);
    TreeNode* ue = t.id(u"e", 1);
    TreeNode* uf = t.id(u"f", 1);
    TreeNode* ug = t.id(u"g", 1);

    // A DOT a.b.c matches (a, b, c), not (b, c) or (a, b); so does it under
    // a SUBSCR.
    EXPECT_EQ(u::followDefinitionChain(ua)->kind, TKIND::DOT);
    EXPECT_TRUE(u::isDefinedFromDottedName(ua, kPath));
    EXPECT_FALSE(u::isDefinedFromDottedName(ua, kTail));
    EXPECT_FALSE(u::isDefinedFromDottedName(ua, kHead));
    EXPECT_TRUE(u::isDefinedFromDottedField(ua, kPath));
    EXPECT_FALSE(u::isDefinedFromDottedField(ua, kHead));
    EXPECT_FALSE(u::isDefinedFromDottedField(ua, {}));
    TreeNode* bValue = u::followDefinitionChain(ub);
    ASSERT_TRUE(bValue->is(TKIND::SUBSCR)) << int(bValue->kind);
    EXPECT_TRUE(u::isDefinedFromDottedName(ub, kPath));
    EXPECT_TRUE(u::isDefinedFromDottedField(ub, kPath));
    // A call or index of the dotted name (as the parser writes it, before
    // the engine makes it a SUBSCR) matches as a name, not as a field.
    TreeNode* cValue = u::followDefinitionChain(uc);
    cValue->kind = TKIND::LP;
    EXPECT_TRUE(u::isDefinedFromDottedName(uc, kPath));
    EXPECT_FALSE(u::isDefinedFromDottedField(uc, kPath));
    // A shorter dotted name.
    EXPECT_TRUE(u::isDefinedFromDottedName(ug, kTail));
    EXPECT_FALSE(u::isDefinedFromDottedName(ug, kPath));

    // clone of a variable defined from the path; clone of a literal and
    // another known function do not wrap.
    EXPECT_TRUE(u::isDefinedFromWrappedDottedName(ud, kPath));
    EXPECT_FALSE(u::isDefinedFromWrappedDottedName(ud, kTail));
    EXPECT_FALSE(u::isDefinedFromDottedName(ud, kPath));
    EXPECT_FALSE(u::isDefinedFromWrappedDottedName(ue, kPath));
    EXPECT_FALSE(u::isDefinedFromWrappedDottedName(uf, kPath));
    EXPECT_FALSE(u::isDefinedFromWrappedDottedName(ua, kPath));
    // The argument defined from something other than a field reference.
    cloneArgument->definition = t.id(u"e");
    EXPECT_FALSE(u::isDefinedFromWrappedDottedName(ud, kPath));
}

TEST(DefinitionChain, InnerPartOfALongerDottedName) {
    Linked t("a = velmor.graphics.disp.more;\nb = a;\n");
    t.id(u"a", 1)->definition = t.id(u"a");
    TreeNode* value = u::followDefinitionChain(t.id(u"a", 1));
    ASSERT_TRUE(value->is(TKIND::DOT));
    // The inner DOT velmor.graphics.disp sits inside a longer name.
    EXPECT_FALSE(isStructFieldChain(value->left, kPath));
    EXPECT_FALSE(u::isDefinedFromDottedName(t.id(u"a", 1), kPath));
}

TEST(DefinitionChain, EvaluatesToInteger) {
    Linked t("p = 1;\nq = --1;\nr = -1;\ns = 1.0;\nv = 3;\nw = v;\nm = -v;\nn = 0;\no = -0;\n");
    auto const value = [&](std::u16string_view name) { return t.id(name)->getParent()->right; };
    struct Case {
        char16_t const* name;
        std::int32_t n;
        bool expected;
    };
    TreeNode* vUse = t.id(u"v", 1);
    TreeNode* vNegated = t.id(u"v", 2);
    vUse->definition = t.id(u"v");
    vNegated->definition = t.id(u"v");
    Case const cases[] = {
        {u"p", 1, true},  {u"p", 2, false},  {u"q", 1, true},  {u"r", -1, true}, {u"r", 1, false},
        {u"s", 1, true},  {u"p", -1, false}, {u"n", 0, true},  {u"o", 0, true},  {u"w", 3, true},
        {u"m", -3, true}, {u"m", 3, false},  {u"p", INT_MIN, false},
    };
    for (Case const& c : cases) EXPECT_EQ(u::evaluatesToInteger(value(c.name), c.n), c.expected) << ca::text::toUtf8(c.name) << " " << c.n;
    // A variable with two reaching definitions gives no integer.
    TreeNode join;
    join.kind = TKIND::JOIN;
    vUse->definition = &join;
    EXPECT_FALSE(u::evaluatesToInteger(vUse, 3));
}
