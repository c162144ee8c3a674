// The filter model on parsed trees: empty and exhausted sources, conditions,
// traversals, restarts, ownership, acceptsNode per entity and refersTo.
#include <set>

#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;

// Checks the pull protocol shared by the filters: start binds a chain to one file's lookup, next
// pulls a node through the chain, and current repeats the last one or is null. Calls of a name
// serve as the source, and conditions, traversals and queries are stacked on it. Each filter holds
// its source by shared pointer, so several queries can share one source, but they must then be
// drained one after another. The later tests leave pulling aside and ask which filters a chain
// refers to and which node kinds each entity accepts.
std::shared_ptr<FunctionCall> calls(IdKey key) { return make<FunctionCallWithIdKey>(key); }

// The arguments of every call of the source, in order.
std::shared_ptr<Expression> arguments(std::shared_ptr<Filter> source) {
    // The first function finds the head of a sequence for a source node, the second steps along
    // it. When a step gives null, the next source node is pulled.
    return make<FilterTraverse<Expression>>(
        std::move(source), [](const TreeNode* c) { return firstInputArgument(c); },
        [](const TreeNode* a) { return a->getNext(); });
}

TEST(FilterModel, EmptySourceEndsAtOnceAndStaysEnded) {
    ParsedFile p("x = 1;\n");
    auto s = calls(IdKey::K_disp);
    EXPECT_EQ(s->next(), nullptr);  // never started
    // The file has no disp call, so the first pull already ends the filter. Further pulls keep
    // giving null instead of failing or starting over.
    s->start(*p.lookup);
    EXPECT_EQ(s->current(), nullptr);
    EXPECT_EQ(s->next(), nullptr);
    EXPECT_EQ(s->current(), nullptr);
    EXPECT_EQ(s->next(), nullptr);
}

TEST(FilterModel, ConditionThatDropsEverythingDrainsTheSource) {
    ParsedFile p("disp(1); disp(2);\n");
    auto s = calls(IdKey::K_disp);
    // A condition returns the node to yield, or null to drop the one it was given.
    auto none = make<FilterWithCondition<FunctionCall>>(s, [](const TreeNode*) -> const TreeNode* { return nullptr; });
    EXPECT_TRUE(drain(*none, *p.lookup).empty());
    EXPECT_EQ(s->current(), nullptr);  // the source was pulled to its end
    // The shared null node never comes out of a filter.
    auto nullNodes = make<FilterWithCondition<FunctionCall>>(s, [](const TreeNode*) -> const TreeNode* {
        return ca::core::nullNode();
    });
    EXPECT_TRUE(drain(*nullNodes, *p.lookup).empty());
}

TEST(FilterModel, TraverseSkipsNodesWithoutASequenceWithinOneNext) {
    ParsedFile p("max();\nmax(a, b);\nmax;\nmax(c);\n");
    auto s = calls(IdKey::K_max);
    auto args = arguments(s);
    args->start(*p.lookup);
    // This one call pulls the source twice: max() has no first argument, so the traversal goes on
    // to max(a, b) and stops at a.
    const TreeNode* first = args->next();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(p.source(first), "a");
    EXPECT_EQ(p.source(s->current()), "max(a, b)");  // max() passed over in the same call
    EXPECT_EQ(p.source(args->next()), "b");
    // After b the sequence is used up; the bare max has no arguments either and is skipped on the
    // way to c.
    EXPECT_EQ(p.source(args->next()), "c");
    EXPECT_EQ(args->next(), nullptr);
    EXPECT_EQ(args->current(), nullptr);
    EXPECT_EQ(args->next(), nullptr);
}

TEST(FilterModel, ConditionKeepsOrderAndRepetitions) {
    ParsedFile p("y = max(max(x));\n");
    auto s = calls(IdKey::K_max);
    // Both calls map to the outer one, which therefore comes out twice.
    auto outer = make<FilterWithCondition<FunctionCall>>(s, [](const TreeNode* c) -> const TreeNode* {
        // The inner call has the outer one as its parent and is replaced by it; the outer call's
        // parent is no call, so it stands for itself.
        return c->getParent()->getKind() == TKIND::CALL ? c->getParent() : c;
    });
    auto got = drain(*outer, *p.lookup);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], got[1]);
}

TEST(FilterModel, RestartYieldsTheSecondFilesNodesOnly) {
    ParsedFile a("disp(1);\ndisp(2);\n");
    ParsedFile b("x = 1;\ndisp(3);\n");
    // The chain is built before it sees a file and is bound to one only when it is drained.
    auto chain = calls(IdKey::K_disp)->where([](const TreeNode*) { return true; });
    EXPECT_EQ(drain(*chain, *a.lookup).size(), 2u);
    auto second = drain(*chain, *b.lookup);
    ASSERT_EQ(second.size(), 1u);
    // Comparing addresses with the second file's own lookup shows that the node belongs to that
    // tree, not just that its text fits.
    EXPECT_EQ(second[0], *b.lookup->getFunctionCalls(IdKey::K_disp).begin());
    EXPECT_EQ(b.source(second[0]), "disp(3)");
}

TEST(FilterModel, QueryOnAFilterNotOwnedBySharedPointerThrows) {
    // A query passes its receiver on as the shared source of the new filter. That needs a shared
    // pointer that already owns the receiver, which neither a stack object nor a unique_ptr
    // provides.
    FunctionCallWithIdKey onStack(IdKey::K_disp);
    EXPECT_THROW(onStack.where([](const TreeNode*) { return true; }), std::bad_weak_ptr);
    EXPECT_THROW(onStack.isInFunction(), std::bad_weak_ptr);
    EXPECT_THROW(onStack.hasStaticInputArgumentCount(1), std::bad_weak_ptr);
    EXPECT_THROW(onStack.split(), std::bad_weak_ptr);
    std::unique_ptr<FunctionCallWithIdKey> plain(new FunctionCallWithIdKey(IdKey::K_disp));
    EXPECT_THROW(plain->hasStaticOutputArgumentCount(0), std::bad_weak_ptr);
}

TEST(FilterModel, TwoQueriesOnOneReceiverEachYieldTheirWholeResult) {
    ParsedFile p("function f\nmax(1);\nend\nmax(2, 3);\n", {});
    auto s = calls(IdKey::K_max);
    auto inFunction = s->isInFunction();
    auto twoArgs = s->hasStaticInputArgumentCount(2);
    auto first = p.drainSources(*inFunction);
    // Both queries pull from the same s, which the first drain has run to its end. Starting the
    // second query starts s afresh, so nothing is lost.
    auto second = p.drainSources(*twoArgs);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find("max(1)"), std::string::npos);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0].find("max(2, 3)"), std::string::npos);
    EXPECT_EQ(p.drainSources(*inFunction), first);  // and again
}

TEST(FilterModel, RefersToFollowsTheChainOnly) {
    auto s = calls(IdKey::K_max);
    auto mid = s->hasStaticInputArgumentCount(1);
    // The chain is top, mid, s. The filter other has the same key but is another object, and
    // sibling shares the source s without lying on the path from top.
    auto top = arguments(mid);
    auto other = calls(IdKey::K_max);
    auto sibling = s->isInFunction();
    for (const Filter* f : {static_cast<const Filter*>(top.get()), static_cast<const Filter*>(mid.get()),
                            static_cast<const Filter*>(s.get())})
        EXPECT_TRUE(top->refersTo(f));
    // Identity decides, not an equal key.
    EXPECT_FALSE(top->refersTo(other.get()));
    EXPECT_FALSE(top->refersTo(sibling.get()));
    EXPECT_FALSE(s->refersTo(mid.get()));  // nothing points back
    EXPECT_FALSE(top->refersTo(nullptr));
    auto split = s->split();
    EXPECT_TRUE(split->refersTo(s.get()));
    EXPECT_FALSE(split->refersTo(other.get()));
}

// Nodes of every kind, with no links, for the kind tables.
struct KindNodes {
    std::vector<std::unique_ptr<TreeNode>> nodes;
    KindNodes() {
        // One node for each kind value from 0 up to, but not including, the kind count.
        for (unsigned k = 0; k < ca::core::kKindCount; ++k) {
            nodes.push_back(std::make_unique<TreeNode>());
            nodes.back()->kind = static_cast<TKIND>(k);
        }
    }
    // Returning the whole set lets a test compare an entity's complete kind table, so a kind
    // accepted by mistake shows up too.
    std::set<TKIND> accepted(Filter const& f) const {
        std::set<TKIND> out;
        for (auto const& n : nodes)
            if (f.acceptsNode(n.get())) out.insert(n->kind);
        return out;
    }
};

TEST(FilterModel, AcceptsNodePerEntity) {
    auto s = calls(IdKey::K_max);
    auto yes = [](const TreeNode* n) { return n; };
    // The checks below pick the entities by position, so a new entry belongs at the end.
    std::vector<std::shared_ptr<Filter>> const all{
        make<FilterWithCondition<Classdef>>(s, yes),         make<FilterWithCondition<Expression>>(s, yes),
        make<FilterWithCondition<FunctionCall>>(s, yes),     make<FilterWithCondition<FunctionOrMethod>>(s, yes),
        make<FilterWithCondition<Identifier>>(s, yes),       make<FilterWithCondition<Property>>(s, yes),
        make<FilterWithCondition<VariableLastDot>>(s, yes)};
    for (auto const& f : all) EXPECT_TRUE(f->acceptsNode(nullptr));

    KindNodes k;
    EXPECT_EQ(k.accepted(*all[0]), (std::set<TKIND>{TKIND::CLASSDEF}));
    auto const expression = k.accepted(*all[1]);
    // The count guards the kinds not named below: adding one to the expression table or removing
    // one changes it.
    EXPECT_EQ(expression.size(), 51u);
    for (TKIND t : {TKIND::IGNORED, TKIND::LP, TKIND::CALL, TKIND::NAMEVALUE, TKIND::ROW, TKIND::FIELD, TKIND::DOT})
        EXPECT_TRUE(expression.count(t)) << ca::core::kindIndex(t);
    // DCALL is refused here although it passes as a function call below, so a call result is not
    // always an expression.
    for (TKIND t : {TKIND::DCALL, TKIND::DUAL, TKIND::EQUALS, TKIND::EEND, TKIND::NOKIND})
        EXPECT_FALSE(expression.count(t)) << ca::core::kindIndex(t);
    EXPECT_EQ(k.accepted(*all[2]), (std::set<TKIND>{TKIND::CALL, TKIND::DCALL, TKIND::DOT}));
    EXPECT_EQ(k.accepted(*all[3]), (std::set<TKIND>{TKIND::FUNCTION, TKIND::PROTO}));
    EXPECT_EQ(k.accepted(*all[4]), (std::set<TKIND>{TKIND::ID, TKIND::ANONID}));
    EXPECT_TRUE(k.accepted(*all[5]).empty());  // no parent
    EXPECT_TRUE(k.accepted(*all[6]).empty());  // never started, no table
    // Template instances answer as their entity.
    EXPECT_EQ(k.accepted(*s->isInFunction()), k.accepted(*all[2]));
    EXPECT_EQ(k.accepted(*arguments(s)), expression);
}

TEST(FilterModel, PropertyAndVariableLastDotOnParsedTrees) {
    ParsedFile p("classdef C\nproperties\nP = 1;\nend\nend\n");
    auto s = calls(IdKey::K_max);
    auto yes = [](const TreeNode* n) { return n; };
    auto property = make<FilterWithCondition<Property>>(s, yes);
    const TreeNode* equals = p.node(TKIND::EQUALS, p.pos("="));
    EXPECT_EQ(equals->getParent()->getKind(), TKIND::PROPERTIES);
    // The same kind was refused above without a parent; being directly under PROPERTIES is what
    // makes an EQUALS node a property.
    EXPECT_TRUE(property->acceptsNode(equals));

    ParsedFile v("s.a.b = 1;\ndisp(s.a.b);\nq = pi.a.b;\n");
    auto dots = make<FilterWithCondition<VariableLastDot>>(s, yes);
    // Starting comes first because the answer depends on the file: the filter must know which
    // names are variables.
    dots->start(*v.lookup);
    // A DOT node is found at the position of its dot. In s.a.b the node of .b is the outer one and
    // contains the node of .a.
    const TreeNode* outer = v.node(TKIND::DOT, v.pos(".b"));
    const TreeNode* inner = v.node(TKIND::DOT, v.pos(".a"));
    EXPECT_TRUE(dots->acceptsNode(outer));
    EXPECT_FALSE(dots->acceptsNode(inner));  // not the last dot
    EXPECT_FALSE(dots->acceptsNode(v.node(TKIND::DOT, v.pos(".b", 2))));  // pi is no variable
    EXPECT_FALSE(dots->acceptsNode(v.node(TKIND::ID, v.pos("s"))));
}

}  // namespace
