// Reachability on parsed source, checked on the core nodes and on the syntax
// nodes the analysis object carried the sets over to.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "analyses/flow/ContextAnalysis.hpp"
#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "analyses/flow/ReachableUses.hpp"
#include "core/CoreTreeBuilder.hpp"
#include "analyses/flow/FlowRun.hpp"

namespace {

using Lines = std::set<std::uint32_t>;
using ca::core::TreeNode;
using vlint_test::FlowRun;

struct Case {
    char const* name;
    char const* source;
    Lines unreached;  // lines that hold an unreached node
    Lines first;      // lines of the first statements of regions
};

class Reachability : public testing::TestWithParam<Case> {};

TEST_P(Reachability, MarksTheRegions) {
    Case const& c = GetParam();
    FlowRun r(c.source);
    EXPECT_EQ(r.unreachedCoreLines(false), c.unreached);
    EXPECT_EQ(r.unreachedCoreLines(true), c.first);
    EXPECT_EQ(r.unreachedSyntaxLines(false), c.unreached);
    EXPECT_EQ(r.unreachedSyntaxLines(true), c.first);
    auto const& syntaxFirst = r.analysis->getReachabilityAnalysis()->getFirstUnreachedStatement();
    EXPECT_EQ(syntaxFirst.count(nullptr), 0u);
    EXPECT_EQ(syntaxFirst.size(), c.first.size());
    // One top-level statement at a time gives the sets of one walk.
    TreeNode const* root = r.engine.getStageContext().root;
    ca::reachability::ReachabilityAnalysisBeforeUseDef whole(root);
    ca::reachability::ReachabilityAnalysisBeforeUseDef stepwise;
    for (TreeNode const* n = root; !n->isNull(); n = n->next) stepwise.analyzeStatement(n);
    for (TreeNode const* n : r.engine.getNodeRange()) {
        EXPECT_EQ(stepwise.isUnreached(n), whole.isUnreached(n));
        EXPECT_EQ(stepwise.isFirstUnreachedStatement(n), whole.isFirstUnreachedStatement(n));
    }
}

Case const kCases[] = {
    {"afterReturn", "function f\nreturn;\ndisp(1);\ndisp(2);\nend\n", {3, 4}, {3}},
    {"afterBreakAndContinue", "for i = 1:2\nbreak;\nx = 1;\nend\nwhile a\ncontinue;\ny = 1;\nend\nz = 1;\n", {3, 7},
     {3, 7}},
    // The local functions are passed over and analysed on their own.
    {"returnBeforeLocalFunctions", "x = 1;\nreturn;\ny = 2;\nfunction g\nz = 3;\nreturn;\nw = 4;\nend\n", {3, 7},
     {3, 7}},
    {"ifTrueCutsLaterClauses", "if true\nx = 1;\nelseif a\ny = 2;\nelse\nz = 3;\nend\nq = 1;\n", {3, 4, 5, 6}, {3}},
    {"ifFalseCutsItsBody", "if false\nx = 1;\nelse\ny = 2;\nend\n", {2}, {2}},
    {"ifOneAndZero", "if 1\nx = 1;\nelse\ny = 2;\nend\nif 0\nz = 1;\nend\n", {3, 4, 7}, {3, 7}},
    {"parensAroundTheCondition", "if ((true))\nx = 1;\nelse\ny = 2;\nend\n", {3, 4}, {3}},
    {"notKnownConditions", "if 1.0\nx = 1;\nend\nif -1\ny = 1;\nend\nif true(1)\nz = 1;\nend\nif a\nw = 1;\nend\n", {},
     {}},
    {"allBranchesReturn", "function f\nif a\nreturn;\nelseif b\nerror a:b\nelse\nreturn;\nend\nx = 1;\nend\n", {9},
     {9}},
    {"ifWithoutElseKeepsGoing", "function f\nif a\nreturn;\nend\nx = 1;\nend\n", {}, {}},
    {"knownTrueBranchDecides", "function f\nif b\nreturn;\nelseif true\nreturn;\nelse\nend\nx = 1;\nend\n",
     {6, 8}, {6, 8}},
    {"whileTrueWithoutBreak", "while true\ndisp(1);\nend\ndisp(2);\n", {4}, {4}},
    {"breakInANestedLoop", "while true\nfor i = 1:2\nbreak;\nend\nend\ndisp(2);\n", {}, {}},
    {"breakAfterReturn", "function f\nwhile true\nreturn;\nbreak;\nend\ndisp(2);\nend\n", {4, 6}, {4, 6}},
    {"switchAllReturn", "function f\nswitch a\ncase 1\nreturn;\notherwise\nreturn;\nend\ndisp(1);\nend\n", {8}, {8}},
    {"switchWithoutOtherwise", "function f\nswitch a\ncase 1\nreturn;\ncase 2\nreturn;\nend\ndisp(1);\nend\n", {}, {}},
    {"switchCaseThatGoesOn", "function f\nswitch a\ncase 1\nx = 1;\notherwise\nreturn;\nend\ndisp(1);\nend\n", {},
     {}},
    {"tryForParforNeverCut",
     "function f\ntry\nreturn;\ncatch\nreturn;\nend\na = 1;\nfor i = 1:2\nreturn;\nend\nb = 1;\n"
     "parfor i = 1:2\nreturn;\nend\nc = 1;\nend\n",
     {}, {}},
    {"errorCommandWithIdentifier", "function f\nerror a:b\nx = 1;\nend\n", {3}, {3}},
    {"quitCommandCancel", "function f\nquit cancel\nx = 1;\nend\n", {}, {}},
    {"errorCallWithIdentifier", "function f\nerror('a:b');\nx = 1;\nend\n", {3}, {3}},
    {"errorCallWithText", "function f\nerror('went wrong');\nx = 1;\nend\n", {3}, {3}},
    {"errorWithoutArguments", "function f\nerror;\nx = 1;\nend\n", {}, {}},
    {"quitCallCancel", "function f\nquit('cancel');\nx = 1;\nend\n", {}, {}},
    {"throwCall", "function f(e)\nthrow(e);\nx = 1;\nend\n", {3}, {3}},
    {"rethrowAndExitCalls", "function f(e)\nif a\nrethrow(e);\ny = 1;\nend\nexit\nx = 1;\nend\n", {4, 7}, {4, 7}},
    {"stoppingFieldCall", "function f\nHarrowlane.error('went wrong');\nx = 1;\nend\n", {3}, {3}},
    // A stopping call among the arguments cuts the ones after it; other
    // calls, and statements that are no calls, go on.
    {"stoppingCallInAnArgumentList", "function f\nw = g(error('a:b'), v);\nx = 1;\nend\n", {2}, {2}},
    {"callsThatGoOn", "function f\ndisp(error);\nh(1, 2), k = 3;\nx = 1;\nend\n", {}, {}},
    // The inner region begins inside the one the false condition cuts.
    {"innerRegionJoinsTheOuterOne", "function f\nif false\nreturn;\ndisp(1);\nend\nend\n", {3, 4}, {3}},
    {"commentsArePassedOver", "function f\nreturn;\n% note\nx = 1;\nend\n", {4}, {4}},
    // Each level decides once its lists are done: the return cuts its
    // sibling, the inner IF that always returns cuts its own, and the outer
    // IF without an else goes on.
    {"stopsInNestedBlocks", "function f\nif a\nif true\nreturn;\nx = 1;\nend\ny = 2;\nend\nz = 3;\nend\n", {5, 7},
     {5, 7}},
    // Conditions known only through the value assigned to them: the second
    // analysis walks the file afresh.
    {"falseVariableCutsItsBody", "c = false;\nif c\nx = 1;\nend\nif c\ny = 2;\nelse\nz = 3;\nend\nw = 4;\n",
     {3, 6}, {3, 6}},
    {"falseVariableInNestedBlocks",
     "c = false;\nif a\nif c\nx = 1;\nif b\ny = 1;\nend\nend\nz = 1;\nend\n", {4, 5, 6}, {4}},
    {"knownVariablesInLoopsAndFunctions",
     "function f\nc = 0;\nfor i = 1:2\nif c\nx = 1;\nelse\ny = 2;\nend\nend\nt = true;\nwhile t\nz = 1;\nend\n"
     "w = 3;\nend\n",
     {5, 14}, {5, 14}},
    // The region that the return begins joins the one the variable cuts.
    // A call of error through a variable stops control once linked: without
    // an else the IF still passes it on, with one the code after it is cut.
    {"errorThroughAVariableInAnIf",
     "function f\nmsg = 'x';\nif a\nerror(msg);\nz = 1;\nend\ny = 1;\nif b\nerror(msg);\nelse\nerror(msg);\nend\n"
     "w = 1;\nend\n",
     {5, 13}, {5, 13}},
    {"innerRegionJoinsAVariableCut", "function f\nc = false;\nif c\nreturn;\nx = 1;\nend\ny = 2;\nend\n", {4, 5},
     {4}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Reachability, testing::ValuesIn(kCases),
                         [](testing::TestParamInfo<Case> const& i) { return std::string(i.param.name); });

// Every node of the tree from root, through every link.
std::vector<TreeNode*> allNodes(TreeNode* root) {
    std::vector<TreeNode*> all;
    std::vector<TreeNode*> stack{root};
    while (!stack.empty()) {
        TreeNode* n = stack.back();
        stack.pop_back();
        for (; !n->isNull(); n = n->next) {
            all.push_back(n);
            if (!n->left->isNull()) stack.push_back(n->left);
            if (!n->right->isNull()) stack.push_back(n->right);
        }
    }
    return all;
}

// The UP and FULL flags of every node, cleared after they are read.
std::vector<std::uint32_t> takeUseMarks(std::vector<TreeNode*> const& nodes) {
    constexpr std::uint32_t kMarks = ca::core::useFlag::UP | ca::core::useFlag::FULL;
    std::vector<std::uint32_t> marks;
    for (TreeNode* n : nodes) {
        marks.push_back(n->getUseFlags() & kMarks);
        n->clearUseFlags(kMarks);
    }
    return marks;
}

class MarkingWalk : public testing::TestWithParam<Case> {};

// The reachability walk that marks uses on the way gives the flags and sets
// of the walk followed by the marking walk, statement by statement.
TEST_P(MarkingWalk, MarksAsTheSeparateWalks) {
    FlowRun r(GetParam().source);
    ca::stage::StageContext context = r.engine.getStageContext();
    TreeNode* root = context.root;
    std::vector<TreeNode*> const nodes = allNodes(root);
    takeUseMarks(nodes);
    ca::reachability::ReachabilityAnalysisBeforeUseDef separate;
    for (TreeNode* n = root; !n->isNull(); n = n->next) {
        separate.analyzeStatement(n);
        ca::reachability::markReachableUses(context.symbols, &separate, n, n->next);
    }
    std::vector<std::uint32_t> const expected = takeUseMarks(nodes);
    ca::reachability::ReachabilityAnalysisBeforeUseDef fused;
    for (TreeNode* n = root; !n->isNull(); n = n->next) fused.analyzeStatement(n, context.symbols);
    EXPECT_EQ(takeUseMarks(nodes), expected);
    for (TreeNode const* n : nodes) {
        EXPECT_EQ(fused.isUnreached(n), separate.isUnreached(n));
        EXPECT_EQ(fused.isFirstUnreachedStatement(n), separate.isFirstUnreachedStatement(n));
    }
}

// More uses to mark; the region lines are not read.
Case const kMarkingCases[] = {
    {"knownClausesCutMarkedNames",
     "if true\nx = 1;\nelseif a\ny = 2;\nelse\nz = 3;\nend\nif false\nw = 1;\nelse\nv = 2;\nend\n", {}, {}},
    {"nestedKnownClauses",
     "function f\nif a\nif 0\nx = 1;\nelse\nif true\ny = 2;\nend\nend\nelseif 1\nz = 3;\nend\nq = 4;\nend\n",
     {}, {}},
    {"endsOfControl",
     "function f(e)\nx = 1;\nreturn;\ny = 2;\nwhile true\nz = 1;\nend\nw = g(error('a:b'), v);\nend\n", {}, {}},
    {"sharedNamesAndDeclarations",
     "function f\nglobal g\npersistent p\nc = 1;\nfor i = 1:2\nc = c + i;\nend\nh = @(t) t + c;\n"
     "try\nerror('x');\nk = 1;\ncatch e\nk = 2;\nend\nfunction nested\nc = 2;\nend\nend\n",
     {}, {}},
    {"switchAndLoops",
     "function f\nswitch a\ncase 1\nreturn;\notherwise\nreturn;\nend\ndisp(1);\nend\n"
     "function g\nwhile true\nreturn;\nbreak;\nend\ndisp(2);\nend\n",
     {}, {}},
    {"classMethods",
     "classdef C\nproperties\np = 1;\nend\nmethods\nfunction m(o)\nif true\nx = 1;\nelse\ny = 2;\nend\nend\n"
     "r = q(o)\nend\nend\n",
     {}, {}},
};

// The context sets of every node, cleared after they are read.
std::vector<std::uint32_t> takeContexts(std::vector<TreeNode*> const& nodes) {
    std::vector<std::uint32_t> sets;
    for (TreeNode* n : nodes) {
        sets.push_back(n->getContext().bits());
        n->setContext(ca::core::ContextSet());
    }
    return sets;
}

// The walk that also stores the contexts gives the flags and sets of the
// separate walks and the contexts of the stack walk over the file,
// unreached code included; so does the engine's run.
TEST_P(MarkingWalk, StoresTheContextsOfTheStackWalk) {
    FlowRun r(GetParam().source);
    ca::stage::StageContext context = r.engine.getStageContext();
    TreeNode* root = context.root;
    std::vector<TreeNode*> const nodes = allNodes(root);
    takeUseMarks(nodes);
    std::vector<std::uint32_t> const engine = takeContexts(nodes);
    ca::context::ContextAnalysis const stackWalk(root, context.symbols);
    std::vector<std::uint32_t> const expected = takeContexts(nodes);
    EXPECT_EQ(engine, expected);
    ca::reachability::ReachabilityAnalysisBeforeUseDef separate;
    for (TreeNode* n = root; !n->isNull(); n = n->next) {
        separate.analyzeStatement(n);
        ca::reachability::markReachableUses(context.symbols, &separate, n, n->next);
    }
    std::vector<std::uint32_t> const marks = takeUseMarks(nodes);
    ca::reachability::ReachabilityAnalysisBeforeUseDef fused;
    for (TreeNode* n = root; !n->isNull(); n = n->next) fused.analyzeStatementAndContexts(n, context.symbols);
    EXPECT_EQ(takeUseMarks(nodes), marks);
    EXPECT_EQ(takeContexts(nodes), expected);
    for (TreeNode const* n : nodes) {
        EXPECT_EQ(fused.isUnreached(n), separate.isUnreached(n));
        EXPECT_EQ(fused.isFirstUnreachedStatement(n), separate.isFirstUnreachedStatement(n));
    }
}

// Contexts in unreached code and in the declarations of functions and
// classes.
Case const kContextCases[] = {
    {"unreachedScript",
     "x = 1;\nerror('a:b');\ny = [1 2; 3 4];\n% note\nif c && d, z = a(1:end); end\nfor i = 10:-1:1\nw{i} = i';\nend\n",
     {}, {}},
    {"unreachedInFunction",
     "function f(a)\nreturn;\nwhile a < 2\nb.c(3) = -a;\nend\nparfor i = 1:3\nq(i) = i;\nend\n"
     "spmd\nr = 1;\nend\ntry\ns = 1;\ncatch e\ns = 2;\nend\nfunction g(t)\narguments\nt (1,1) double = 1\n"
     "end\nu = @(v) v + t;\nend\nend\n",
     {}, {}},
    {"cutClauses", "if 0\nx = a(1, :);\nelseif b\ny = b == 1\nelse\nswitch c\ncase {1, 2}\nend\nend\n", {}, {}},
    {"classDeclarations",
     "classdef C < handle\nproperties (Access = private)\np (1,:) double {mustBePositive} = 1;\n% note\nq\n"
     "r = [1 2]\nend\nmethods\nfunction o = C(a)\nreturn;\no.p = a;\nend\nr = proto(o, b)\nend\nend\n",
     {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Regions, MarkingWalk, testing::ValuesIn(kCases),
                         [](testing::TestParamInfo<Case> const& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Uses, MarkingWalk, testing::ValuesIn(kMarkingCases),
                         [](testing::TestParamInfo<Case> const& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Contexts, MarkingWalk, testing::ValuesIn(kContextCases),
                         [](testing::TestParamInfo<Case> const& i) { return std::string(i.param.name); });

TEST(MarkingWalkQueries, NamesInACutClauseStayUnmarked) {
    FlowRun r("if true\nx = 1;\nelse\ny = 2;\nend\n");
    ca::stage::StageContext context = r.engine.getStageContext();
    std::vector<TreeNode*> const nodes = allNodes(context.root);
    takeUseMarks(nodes);
    ca::reachability::ReachabilityAnalysisBeforeUseDef fused;
    fused.analyzeStatement(context.root, context.symbols);
    EXPECT_NE(r.core(TKIND::ID, u"x")->getUseFlags() & ca::core::useFlag::FULL, 0u);
    EXPECT_EQ(r.core(TKIND::ID, u"y")->getUseFlags() & ca::core::useFlag::FULL, 0u);
}

TEST(ReachabilityQueries, CoreNodesWithoutSyntaxNodesAddNothing) {
    // The loop header of an unreached for loop has no syntax node.
    FlowRun r("function f\nreturn;\nfor i = 1:2\nend\nend\n");
    auto const& core = *r.engine.getReachabilityAnalysis();
    EXPECT_TRUE(core.isUnreached(r.core(TKIND::ETC, {}, 2)));
    EXPECT_TRUE(core.isFirstUnreachedStatement(r.core(TKIND::FOR)));
    EXPECT_FALSE(core.isFirstUnreachedStatement(r.core(TKIND::ETC, {}, 2)));
    auto const& syntax = *r.analysis->getReachabilityAnalysis();
    EXPECT_EQ(syntax.getFirstUnreachedStatement().size(), 1u);
    EXPECT_TRUE(syntax.isFirstUnreachedStatement(r.syntax(lf::astapi::NodeKind::ForStatement)));
    EXPECT_TRUE(syntax.isUnreached(r.syntax(lf::astapi::NodeKind::ForStatement)));
    EXPECT_FALSE(syntax.isUnreached(r.syntax(lf::astapi::NodeKind::ReturnStatement)));
    // The analysis object shares the engine's second analysis.
    EXPECT_EQ(r.analysis->getReachabilityAnalysis(), r.engine.getReachabilityAnalysis());
    EXPECT_NE(dynamic_cast<ca::reachability::ReachabilityAnalysisAfterUseDef const*>(&syntax), nullptr);
}

// A variable known to be true only through its definition: the second
// analysis follows the link, the first does not.
TEST(ReachabilityQueries, AfterUseDefFollowsTheDefinition) {
    vlint::test::CoreTreeBuilder t(u"x = true; if x, y = 1; else, z = 2; end");
    TreeNode* root = t.buildLinked(
        "[(EXPR (EQUALS (ID x) (ID true)))"
        " (IF [(IFHEAD (ID x) (EXPR (EQUALS (ID y) (INT 1)))) (ELSE else _ (EXPR (EQUALS (ID z) (INT 2))))])]");
    TreeNode* def = t.byText(u"x");
    TreeNode* use = t.byText(u"x", 1);
    def->idUse = ca::core::idUse::VarAsg;
    use->idUse = ca::core::idUse::VarUse;
    TreeNode const* elseClause = t.byText(u"else");
    // Taken over from the earlier analysis while no link changes an answer,
    // computed afresh once one does.
    ca::reachability::ReachabilityAnalysisBeforeUseDef unlinked(root);
    ca::reachability::ReachabilityAnalysisAfterUseDef taken(root, unlinked);
    EXPECT_FALSE(taken.isUnreached(elseClause));
    use->definition = def;
    ca::reachability::ReachabilityAnalysisAfterUseDef again(root, unlinked);
    EXPECT_TRUE(again.isFirstUnreachedStatement(elseClause));

    ca::reachability::ReachabilityAnalysisBeforeUseDef before(root);
    ca::reachability::ReachabilityAnalysisAfterUseDef after(root);
    EXPECT_EQ(before.getKnownBooleanValue(use), ca::reachability::ReachabilityAnalysis::NotKnown);
    EXPECT_EQ(after.getKnownBooleanValue(use), ca::reachability::ReachabilityAnalysis::KnownTrue);
    EXPECT_FALSE(before.isUnreached(elseClause));
    EXPECT_TRUE(after.isUnreached(elseClause));
    EXPECT_TRUE(after.isFirstUnreachedStatement(elseClause));
    EXPECT_TRUE(after.isUnreached(t.byText(u"z")));
    // A definition the value cannot be read from leaves it unknown.
    use->setUseFlags(ca::core::useFlag::UP);
    EXPECT_EQ(after.getKnownBooleanValue(use), ca::reachability::ReachabilityAnalysis::NotKnown);
}

// A message text read through its variable: the call of error returns only
// while the link is missing.
TEST(ReachabilityQueries, ErrorTextThroughItsVariable) {
    vlint::test::CoreTreeBuilder t(u"msg = 'x'; error(msg); y = 1;");
    TreeNode* root = t.buildLinked(
        "[(EXPR (EQUALS (ID msg) (CHARVECTOR {'x'}))) (EXPR (CALL (ID error) (ID msg)))"
        " (EXPR (EQUALS (ID y) (INT 1)))]");
    TreeNode* def = t.byText(u"msg");
    TreeNode* use = t.byText(u"msg", 1);
    def->idUse = ca::core::idUse::VarAsg;
    use->idUse = ca::core::idUse::VarUse;
    TreeNode const* after = root->next->next;
    ca::reachability::ReachabilityAnalysisBeforeUseDef before(root);
    EXPECT_FALSE(before.isUnreached(after));
    use->definition = def;
    ca::reachability::ReachabilityAnalysisAfterUseDef linked(root, before);
    EXPECT_TRUE(linked.isFirstUnreachedStatement(after));
}

// The flat set against an ordered one, through growth and through erasing
// members in the middle of probe runs.
TEST(NodeSet, AgreesWithAnOrderedSet) {
    constexpr std::size_t kNodes = 3000;
    std::unique_ptr<TreeNode[]> const nodes(new TreeNode[kNodes]);
    ca::reachability::NodeSet flat;
    std::set<TreeNode const*> ordered;
    std::uint32_t r = 12345;
    auto random = [&r] {
        r = r * 1103515245u + 12345u;
        return r >> 8;
    };
    for (int round = 0; round < 20000; ++round) {
        TreeNode const* n = &nodes[random() % kNodes];
        if (random() % 3 == 0) {
            flat.erase(n);
            ordered.erase(n);
        } else {
            EXPECT_EQ(flat.insert(n), ordered.insert(n).second);
        }
        ASSERT_EQ(flat.size(), ordered.size());
    }
    for (std::size_t i = 0; i < kNodes; ++i) EXPECT_EQ(flat.contains(&nodes[i]), ordered.count(&nodes[i]) != 0);
    EXPECT_FALSE(flat.contains(ca::core::nullNode()));
}

}  // namespace
