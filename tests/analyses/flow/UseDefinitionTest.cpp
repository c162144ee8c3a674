// Use-definition links and their messages on parsed source: JOIN trees that
// do not grow, reachability after the links, definition chains, the
// class-system cases of the unused-input check, the test-harness names, and
// walks of deep trees on a small stack.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "analyses/flow/FlowRun.hpp"
#include "analyses/flow/UseDefinitionLinks.hpp"
#include "analyses/flow/UseDefinitionMessages.hpp"
#include "core/Accessors.hpp"
#include "core/DefinitionChain.hpp"
#include "core/LiteralTests.hpp"
#include "core/SharedTreeUtils.hpp"
#include "core/TreeUtils.hpp"
#include "lint/Lint.hpp"
#include "platform/analysis/Exceptions.hpp"

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;
using vlint_test::FlowRun;
namespace useFlag = ca::core::useFlag;

// The leaves of a definition: itself, or the leaves of a JOIN tree.
std::vector<TreeNode const*> leaves(TreeNode const* d) {
    std::vector<TreeNode const*> out;
    std::vector<TreeNode const*> stack{d};
    while (!stack.empty()) {
        TreeNode const* n = stack.back();
        stack.pop_back();
        if (n->is(TKIND::JOIN)) {
            stack.push_back(n->right);
            stack.push_back(n->left);
        } else {
            out.push_back(n);
        }
    }
    return out;
}

std::uint32_t lineOf(TreeNode const* n) { return n->getPosition().getLine(); }

std::vector<std::uint32_t> leafLines(TreeNode const* d) {
    std::vector<std::uint32_t> lines;
    for (TreeNode const* l : leaves(d)) lines.push_back(lineOf(l));
    return lines;
}

// Messages of the engine's collector as "TAG line:column".
std::vector<std::string> collected(FlowRun& run) {
    run.io.reset();
    run.engine.getMSG_OUT().dump_messages();
    std::vector<std::string> out;
    for (auto const& m : run.io.getMessages())
        out.push_back(ca::text::toUtf8(m.getMessageTag()) + " " + std::to_string(m.getPosition().line) + ":" +
                      std::to_string(m.getPosition().startColumn));
    return out;
}

TEST(UseDefinition, RepeatedJoinsKeepEachDefinitionOnce) {
    // Nested loops and branches join the same states again and again; every
    // read still sees each reaching definition once.
    FlowRun run(
        "function f(c)\n"
        "x = 0;\n"
        "while c\n"
        "    for k = 1:3\n"
        "        if c\n"
        "            x = x + 1;\n"
        "        elseif k\n"
        "            x = 2;\n"
        "        end\n"
        "        disp(x);\n"
        "    end\n"
        "end\n"
        "disp(x);\n"
        "end\n");
    TreeNode const* inner = run.core(TKIND::ID, u"x", 2);  // the read in x + 1
    ASSERT_EQ(lineOf(inner), 6u);
    std::vector<std::uint32_t> lines = leafLines(inner->definition);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::uint32_t>{2, 6, 8}));
    TreeNode const* last = run.core(TKIND::ID, u"x", 5);
    ASSERT_EQ(lineOf(last), 13u);
    lines = leafLines(last->definition);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::uint32_t>{2, 6, 8}));
    // A JOIN's left side is the earlier definition.
    for (TreeNode const* j = last->definition; j->is(TKIND::JOIN); j = j->right)
        EXPECT_LE(j->left->getPos(), j->right->getPos());
}

// The identifier `name` on `line` (the first one there).
TreeNode const* identifierOn(FlowRun const& run, std::u16string_view name, std::uint32_t line) {
    for (std::size_t k = 0;; ++k) {
        TreeNode const* n = run.core(TKIND::ID, name, k);
        if (lineOf(n) == line) return n;
    }
}

TEST(UseDefinition, EveryTargetOfALoopReachesItsHead) {
    // The definitions-only pass over a loop body takes every target of a
    // list, whole or partial, below indexing, fields and cells.
    FlowRun run(
        "function f(c)\n"
        "a = 0; s.f = 0; b = {}; t = 0;\n"
        "while c\n"
        "    disp(a); disp(s); disp(b); disp(t);\n"
        "    [a, s.f, b{2}, t(s.f).g{3}] = deal(1, 2, 3, 4);\n"
        "end\n"
        "end\n");
    for (char16_t const* name : {u"a", u"s", u"b", u"t"}) {
        SCOPED_TRACE(ca::text::toUtf8(std::u16string(name)));
        std::vector<std::uint32_t> lines = leafLines(identifierOn(run, name, 4)->definition);
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, (std::vector<std::uint32_t>{2, 5}));
    }
}

TEST(UseDefinition, ExitsAndSwitchCases) {
    FlowRun run(
        "function r = f(c)\n"
        "r = 1;\n"
        "switch c\n"
        "    case 1\n"
        "        r = 2;\n"
        "    otherwise\n"
        "        r = 3;\n"
        "        return\n"
        "end\n"
        "while c\n"
        "    r = 4;\n"
        "    break\n"
        "end\n"
        "end\n");
    // The output sees the case, the loop's break and the state before the
    // loop, and the return inside otherwise.
    TreeNode const* out = run.core(TKIND::ID, u"r", 0);
    std::vector<std::uint32_t> lines = leafLines(out->definition);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::uint32_t>{5, 7, 11}));
    // r = 1 is overwritten on every path.
    EXPECT_EQ(run.core(TKIND::ID, u"r", 1)->getUseFlags() & useFlag::USE1, 0u);
}

TEST(UseDefinition, ReachabilityAfterLinksCutsTheElseOfAKnownCondition) {
    FlowRun run(
        "function f\n"
        "c = true;\n"
        "if c\n"
        "    disp(1);\n"
        "else\n"
        "    disp(2);\n"
        "end\n"
        "end\n");
    // The else clause starts the unreached region.
    EXPECT_EQ(run.unreachedCoreLines(true), (std::set<std::uint32_t>{5}));
    EXPECT_EQ(run.unreachedSyntaxLines(true), (std::set<std::uint32_t>{5}));
}

TEST(UseDefinition, DefinitionChainsFollowRealLinks) {
    FlowRun run(
        "function f(p)\n"
        "a = 5;\n"
        "b = a;\n"
        "x = 5;\n"
        "x(2) = 3;\n"
        "y = x;\n"
        "if p\n"
        "    z = 1;\n"
        "else\n"
        "    z = 2;\n"
        "end\n"
        "w = z;\n"
        "disp(b, y, w);\n"
        "end\n");
    // A use linked to a whole assignment gives the assigned value.
    TreeNode* readA = const_cast<TreeNode*>(run.core(TKIND::ID, u"a", 1));
    TreeNode const* value = ca::utils::followDefinitionChain(readA);
    ASSERT_TRUE(value->is(TKIND::INT));
    EXPECT_EQ(lineOf(value), 2u);
    // Through an indexed assignment the chain goes on along its own link.
    TreeNode* readX = const_cast<TreeNode*>(run.core(TKIND::ID, u"x", 2));
    ASSERT_EQ(lineOf(readX), 6u);
    EXPECT_TRUE(readX->definition->getIdUse() == ca::core::idUse::VarAsgIx);
    value = ca::utils::followDefinitionChain(readX);
    ASSERT_TRUE(value->is(TKIND::INT));
    EXPECT_EQ(lineOf(value), 4u);
    // A JOIN has no single defining value.
    TreeNode* readZ = const_cast<TreeNode*>(run.core(TKIND::ID, u"z", 2));
    ASSERT_TRUE(readZ->definition->is(TKIND::JOIN));
    EXPECT_EQ(ca::utils::followDefinitionChain(readZ), readZ);
    // The input has no definition link.
    TreeNode* input = const_cast<TreeNode*>(run.core(TKIND::ID, u"p", 0));
    EXPECT_EQ(ca::utils::followDefinitionChain(input), input);
}

TEST(UseDefinition, DefinitionQueriesOnRealLinks) {
    FlowRun run(
        "function f(p)\n"
        "h = velmor.graphics.disp;\n"
        "g = h;\n"
        "n = 3;\n"
        "if p\n"
        "    h = 1;\n"
        "end\n"
        "disp(g, n, h);\n"
        "end\n");
    std::vector<ca::core::IdKey> const path{ca::core::IdKey::K_velmor, ca::core::IdKey::K_graphics,
                                             ca::core::IdKey::K_disp};
    std::vector<ca::core::IdKey> const tail{ca::core::IdKey::K_graphics, ca::core::IdKey::K_disp};
    TreeNode* readH = const_cast<TreeNode*>(run.core(TKIND::ID, u"h", 1));
    ASSERT_EQ(lineOf(readH), 3u);
    EXPECT_TRUE(ca::utils::isDefinedFromDottedName(readH, path));
    EXPECT_TRUE(ca::utils::isDefinedFromDottedField(readH, path));
    EXPECT_FALSE(ca::utils::isDefinedFromDottedName(readH, tail));
    // After the if, h has two definitions: no single defining value.
    TreeNode* lastH = const_cast<TreeNode*>(run.core(TKIND::ID, u"h", 3));
    ASSERT_TRUE(lastH->definition->is(TKIND::JOIN));
    EXPECT_FALSE(ca::utils::isDefinedFromDottedName(lastH, path));
    TreeNode* readN = const_cast<TreeNode*>(run.core(TKIND::ID, u"n", 1));
    EXPECT_TRUE(ca::utils::evaluatesToInteger(readN, 3));
    EXPECT_FALSE(ca::utils::evaluatesToInteger(readN, 4));
}

TEST(UseDefinition, SharedNamesKeepTheirChainsShort) {
    FlowRun run(
        "function f\n"
        "x = 1;\n"
        "y = x;\n"
        "g();\n"
        "disp(y);\n"
        "    function g\n"
        "        x = 2;\n"
        "    end\n"
        "end\n");
    TreeNode* read = const_cast<TreeNode*>(run.core(TKIND::ID, u"x", 1));
    EXPECT_NE(read->getUseFlags() & useFlag::UP, 0u);
    EXPECT_EQ(ca::utils::followDefinitionChain(read), read);  // UP: left alone
}

// The unused-input check with an annotation stand-in in place of the class
// system, on the methods of a parsed class.
struct MethodCheck {
    FlowRun run;
    explicit MethodCheck(char const* source) : run(source) {}

    // The k-th identifier with the method's name is the method's.
    std::vector<std::string> check(std::u16string_view method, std::size_t k,
                                   ca::usedef::AnnotationQuery const& annotations) {
        run.engine.getMSG_OUT().reset_messages();
        TreeNode* name = const_cast<TreeNode*>(run.core(TKIND::ID, method, k));
        TreeNode* function = ca::core::getEnclosingOfKind(name, TKIND::FUNCTION);
        ca::stage::StageContext context = run.engine.getStageContext();
        ca::usedef::reportUnusedVariables(context, ca::core::function::getInputs(function), name,
                                          ca::core::function::getArgumentsBlocks(function), annotations);
        return collected(run);
    }
};

TEST(UseDefinition, StaticMethodsAndConstructorObjectsByAnnotation) {
    MethodCheck c(
        "classdef K\n"
        "    methods\n"
        "        function obj = K(a)\n"
        "        end\n"
        "    end\n"
        "    methods (Static)\n"
        "        function s(v)\n"
        "        end\n"
        "    end\n"
        "end\n");
    ca::usedef::AnnotationQuery const none = [](TreeNode const*, ca::core::VcosAnnotation) { return false; };
    // Without annotations: the constructor's input is unused, s looks like a
    // method that ignores its object.
    EXPECT_EQ(c.check(u"K", 1, none), std::vector<std::string>{"INUSD 3:26"});
    EXPECT_EQ(c.check(u"s", 0, none), std::vector<std::string>{"MANU 7:20"});
    // The stand-in: s carries Static, the constructor's input OBJ.
    ca::usedef::AnnotationQuery const stand = [](TreeNode const* n, ca::core::VcosAnnotation a) {
        return (a == ca::core::VA_Static && n->text.view() == u"s") || (a == ca::core::VA_OBJ && n->text.view() == u"a");
    };
    EXPECT_EQ(c.check(u"s", 0, stand), std::vector<std::string>{"INUSD 7:20"});
    EXPECT_TRUE(c.check(u"K", 1, stand).empty());
}

TEST(UseDefinition, TestHarnessNames) {
    // A main function that names testharness puts the file in test-harness mode.
    FlowRun run(
        "function main\n"
        "testharness = 1;\n"
        "end\n"
        "function smokeCheck\n"
        "end\n"
        "function smok\n"
        "end\n"
        "function lvlThree\n"
        "end\n"
        "function setup\n"
        "end\n");
    ca::stage::StageContext context = run.engine.getStageContext();
    ASSERT_TRUE(context.switches.testHarness);
    EXPECT_TRUE(ca::usedef::isTestHarnessName(context, run.core(TKIND::ID, u"smokeCheck")));
    EXPECT_FALSE(ca::usedef::isTestHarnessName(context, run.core(TKIND::ID, u"smok")));
    EXPECT_TRUE(ca::usedef::isTestHarnessName(context, run.core(TKIND::ID, u"lvlThree")));
    EXPECT_TRUE(ca::usedef::isTestHarnessName(context, run.core(TKIND::ID, u"setup")));
    EXPECT_FALSE(ca::usedef::isTestHarnessName(context, ca::core::nullNode()));
    EXPECT_THROW(ca::usedef::isTestHarnessName(context, run.core(TKIND::FUNCTION)), ca::utils::FatalInternalException);

    FlowRun plain("function f\nend\n");
    ca::stage::StageContext other = plain.engine.getStageContext();
    EXPECT_THROW(ca::usedef::isTestHarnessName(other, plain.core(TKIND::ID, u"f")), ca::utils::FatalInternalException);
}

TEST(UseDefinition, TestHarnessInputsAreNotReported) {
    FlowRun run(
        "function main\n"
        "testharness = 1;\n"
        "end\n"
        "function g(test, testparams, q)\n"
        "end\n");
    // g itself is never called.
    EXPECT_EQ(collected(run), (std::vector<std::string>{"DEFNU 4:10", "INUSD 4:30"}));
}

// "line:column kind flags" for every core node before the line.
std::vector<std::string> useFlagsBefore(FlowRun const& run, std::uint32_t line) {
    std::vector<std::string> out;
    for (TreeNode const* n : run.engine.getNodeRange())
        if (lineOf(n) < line)
            out.push_back(std::to_string(lineOf(n)) + ":" + std::to_string(n->getPosition().getColumn()) + " " +
                          std::to_string(static_cast<int>(n->kind)) + " " + std::to_string(n->getUseFlags()));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(UseDefinition, UseMarksDoNotDependOnWhichWalkGivesThem) {
    // The marks follow the walk's notes unless the body holds a special
    // assignment target; the statement appended to each body forces the walk
    // in body order, and the marks of the statements before it stay the same.
    std::vector<std::string> const bodies = {
        // Loops, indexed assignments and joins.
        "x = zeros(1, 3);\n"
        "for k = 1:3\n"
        "    if c\n"
        "        x(k) = k;\n"
        "    else\n"
        "        y = x;\n"
        "    end\n"
        "    while c\n"
        "        x(1) = y;\n"
        "        if k, break, end\n"
        "        continue\n"
        "    end\n"
        "end\n"
        "r = x;\n",
        // Parts the walk passes over: a known-false branch, clauses after a
        // known-true one, anonymous parameters, command syntax, unreached code.
        "x = 1;\n"
        "w = 1;\n"
        "v = 1;\n"
        "for k = 1:2\n"
        "    if false\n"
        "        w(2) = 3;\n"
        "    end\n"
        "    if true\n"
        "        u = 1;\n"
        "    else\n"
        "        v(2) = 2;\n"
        "    end\n"
        "end\n"
        "if true\n"
        "    r = x;\n"
        "else\n"
        "    r = zeros(2);\n"
        "end\n"
        "g = @(n) zeros(n, 1);\n"
        "hold on\n"
        "switch x\n"
        "    case 1\n"
        "        r = 2;\n"
        "    otherwise\n"
        "        r = g(x);\n"
        "end\n"
        "return\n"
        "r = x + 1;\n",
        // Exits, try and clear.
        "try\n"
        "    r = f2(c);\n"
        "catch e\n"
        "    r = e;\n"
        "    error('x');\n"
        "end\n"
        "clear c\n"
        "r(2) = r;\n",
    };
    auto messagesBefore = [](FlowRun& run, std::uint32_t line) {
        std::vector<std::string> out;
        for (std::string const& m : collected(run))
            if (std::stoul(m.substr(m.find(' ') + 1)) < line) out.push_back(m);
        return out;
    };
    for (std::string const& body : bodies) {
        std::uint32_t const last = static_cast<std::uint32_t>(std::count(body.begin(), body.end(), '\n')) + 2;
        FlowRun notes("function r = f(c)\n" + body + "end\n");
        FlowRun bodyOrder("function r = f(c)\n" + body + "zz = onCleanup(@() 1);\nend\n");
        EXPECT_EQ(useFlagsBefore(notes, last), useFlagsBefore(bodyOrder, last)) << body;
        EXPECT_EQ(messagesBefore(notes, last), messagesBefore(bodyOrder, last)) << body;
        EXPECT_FALSE(useFlagsBefore(notes, last).empty());
    }
}

TEST(UseDefinition, SpecialAssignmentTargetsAreFound) {
    FlowRun run(
        "function f(d)\n"
        "x = 1;\n"
        "c = onCleanup(@() disp(x));\n"
        "o = event.listener(d, 'E', @(s, e) disp(e));\n"
        "end\n");
    TreeNode* x = const_cast<TreeNode*>(run.core(TKIND::ID, u"x", 0));
    TreeNode* c = const_cast<TreeNode*>(run.core(TKIND::ID, u"c", 0));
    TreeNode* o = const_cast<TreeNode*>(run.core(TKIND::ID, u"o", 0));
    TreeNode* use = const_cast<TreeNode*>(run.core(TKIND::ID, u"x", 1));
    auto valueOf = [](TreeNode const* target) {
        while (!target->is(TKIND::EQUALS)) target = target->parent;
        return target->right.get();
    };
    for (TreeNode const* t : {x, c, o}) {
        EXPECT_EQ(ca::utils::mayHaveSpecialAssignmentTarget(valueOf(t)), t != x);
        EXPECT_EQ(ca::core::isSpecialAssignmentTarget(t), t != x);
    }
    EXPECT_FALSE(ca::core::isSpecialAssignmentTarget(use));
    // The statement list from x = 1 on holds both; that statement alone neither.
    TreeNode* first = x;
    while (!first->is(TKIND::EXPR) && !first->is(TKIND::EQUALS)) first = first->parent;
    if (first->parent->is(TKIND::EXPR)) first = first->parent;
    EXPECT_TRUE(ca::utils::hasSpecialAssignmentTarget(first, true));
    EXPECT_FALSE(ca::utils::hasSpecialAssignmentTarget(first, false));
}

// Runs the function on a thread with a 1 MB stack.
void onSmallStack(std::function<void()> f) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1u << 20);
    pthread_t thread;
    auto body = [](void* p) -> void* {
        (*static_cast<std::function<void()>*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, &f), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// y = x + x + ... (left-deep, depth n) built in the engine's pool, the ID
// nodes linked to one variable record.
TreeNode* deepSum(FlowRun& run, int n, std::uint32_t symbol) {
    ca::core::TreeNodePool& pool = run.engine.getPool();
    TreeNode const* anchor = run.core(TKIND::ID, u"x");
    auto id = [&] {
        TreeNode* t = pool.newNode(TKIND::ID, symbol, anchor->getPos());
        t->position = anchor->position;
        t->idUse = ca::core::idUse::VarUse;
        return t;
    };
    TreeNode* sum = id();
    for (int i = 0; i < n; ++i) sum = pool.newNode(TKIND::PLUS, sum, id(), anchor->getPos());
    return sum;
}

TEST(UseDefinition, DeepExpressionsLinkOnASmallStack) {
    FlowRun run(u"x = 1;\n", {u"-maxDepthExpression=0"});
    std::uint32_t const symbol = run.core(TKIND::ID, u"x")->getValue();
    TreeNode* sum = deepSum(run, 9000, symbol);
    ca::stage::StageContext context = run.engine.getStageContext();
    bool done = false;
    onSmallStack([&] {
        ca::usedef::UseDefinitionLinker linker(context);
        ca::usedef::ReachingMap map = ca::usedef::UseDefinitionLinker::makeMap();
        linker.linkUseDefinitions(map, sum);
        markReachableStatements(context, sum, ca::core::nullNode());
        ca::utils::markSubtreeIdentifiers(sum);
        ca::usedef::reportPreallocation(context, sum);
        done = true;
    });
    ASSERT_TRUE(done);
    // The right-most read stands in for the definition; the first read links to it.
    TreeNode const* first = sum;
    while (first->is(TKIND::PLUS)) first = first->left;
    EXPECT_EQ(first->definition, sum->right);
    EXPECT_NE(sum->right->getUseFlags() & useFlag::USE2, 0u);
}

TEST(UseDefinition, TheWalkDepthGuardHoldsWithTheLimitSwitchedOff) {
    FlowRun run(u"x = 1;\n", {u"-maxDepthExpression=0"});
    TreeNode* sum = deepSum(run, ca::stage::kMaxWalkDepth + 10, run.core(TKIND::ID, u"x")->getValue());
    run.engine.getMSG_OUT().reset_messages();
    ca::stage::StageContext context = run.engine.getStageContext();
    ca::usedef::UseDefinitionLinker linker(context);
    ca::usedef::ReachingMap map = ca::usedef::UseDefinitionLinker::makeMap();
    EXPECT_THROW(linker.linkUseDefinitions(map, sum), ca::core::CannotContinueAnalysis);
    EXPECT_EQ(collected(run), std::vector<std::string>{"MXASET 1:1"});
}

}  // namespace
