// Analysability of clear, load and save calls through parsed source.
#include <gtest/gtest.h>

#include "analyses/callresolution/SourceRun.hpp"
#include "clients/StaticCalls.hpp"

namespace {

using K = lf::astapi::NodeKind;
using vlint_test::SourceRun;

using Predicate = bool (*)(ca::callresolution::Call const&, ca::Analysis const&);

// One line of source, the call to pick from it and the answer expected from the predicate.
struct Case {
    char const* source;
    K kind;            // the call node's kind
    // Counts from 0. In foo(load(name)) the outer call is ParenOperation 0 and the load call is 1.
    std::size_t k;     // which node of that kind, in pre-order
    bool expected;
};

// Runs one predicate over a table. Each source gets its own analysis, and a failing case does not
// stop the later ones, because failures are reported without leaving the loop.
void expectCases(Predicate predicate, std::initializer_list<Case> cases) {
    for (Case const& c : cases) {
        // The node found below is held by pointer, so the run stays alive until the predicate has
        // answered.
        SourceRun const run(c.source);
        ca::astapi::Node const* node = nullptr;
        try {
            // The empty text sets no particular text to look for; kind and position alone select
            // the node.
            node = &run.node(c.kind, "", c.k);
        } catch (std::invalid_argument const&) {
            // The missing node is recorded as a failure and the case is skipped, since going on
            // would dereference a null pointer.
            ADD_FAILURE() << "no call node in " << c.source;
            continue;
        }
        ca::callresolution::Call const call = run.analysis->getCallResolutionAnalysis()->getCallInfo(*node);
        EXPECT_EQ(predicate(call, *run.analysis), c.expected) << c.source;
    }
}

TEST(StaticCalls, Clear) {
    // A bare clear, the words all, classes, variables, global and java, and any pattern give
    // false, while functions, import and mex give true. A -regexp with no expression after it
    // gives true, but with ^a it gives false. In clear(n) the name is only known through a
    // variable, so that is false too. Whole, case-sensitive matching is what makes ALL and allx
    // ordinary names.
    expectCases(ca::clients::isClearAnalyzable,
                {
                    {"clear\n", K::Identifier, 0, false},
                    {"clear x y\n", K::CommandInvocation, 0, true},
                    {"clear all\n", K::CommandInvocation, 0, false},
                    {"clear('all')\n", K::ParenOperation, 0, false},
                    {"clear(\"classes\")\n", K::ParenOperation, 0, false},
                    {"clear variables\n", K::CommandInvocation, 0, false},
                    {"clear global\n", K::CommandInvocation, 0, false},
                    {"clear java\n", K::CommandInvocation, 0, false},
                    {"clear functions\n", K::CommandInvocation, 0, true},
                    {"clear import\n", K::CommandInvocation, 0, true},
                    {"clear mex\n", K::CommandInvocation, 0, true},
                    {"clear -regexp\n", K::CommandInvocation, 0, true},
                    {"clear -regexp ^a\n", K::CommandInvocation, 0, false},
                    // A word that is no name is a pattern, which cannot be
                    // analysed.
                    {"clear a*\n", K::CommandInvocation, 0, false},
                    {"clear global g h\n", K::CommandInvocation, 0, false},
                    {"n = 'x';\nclear(n)\n", K::ParenOperation, 0, false},
                    // The keywords are whole words, in this case.
                    {"clear ALL allx\n", K::CommandInvocation, 0, true},
                });
}

TEST(StaticCalls, ClearWordTiedToVariable) {
    // The linker ties "all" to the variable, so it is no keyword here.
    SourceRun const run("function f\nall = 1;\nclear all\nend\n");
    // Node lookup by text finds the command word itself, which the tree holds as a character
    // vector literal and not as an identifier.
    auto const& literal = static_cast<ca::astapi::CharVectorLiteral const&>(run.node(K::CharVectorLiteral, "all"));
    // Checks the premise first: without a tied identifier the answer below would say nothing about
    // the variable.
    ASSERT_TRUE(literal.getIdentifier());
    ca::callresolution::Call const call =
        run.analysis->getCallResolutionAnalysis()->getCallInfo(run.node(K::CommandInvocation));
    // The same command gives false in the Clear table, where no variable named all exists.
    EXPECT_TRUE(ca::clients::isClearAnalyzable(call, *run.analysis));
}

TEST(StaticCalls, Load) {
    // A load whose value is unused needs at least one variable name after the file: load f.mat is
    // false and load f.mat a b is true. Options do not count as names, so load f.mat -mat is false
    // until a is added. An option may come from a variable, as o = '-mat' does, but a name, a
    // number, an empty text or a call in that place makes the answer false. Parentheses around a
    // statement do not turn it into a use of the value.
    expectCases(ca::clients::isLoadAnalyzable,
                {
                    // The value is used: true whatever the arguments.
                    {"x = load(name);\n", K::ParenOperation, 0, true},
                    {"foo(load(name));\n", K::ParenOperation, 1, true},
                    {"x = (load(name));\n", K::ParenOperation, 0, true},
                    // Statements, with or without parentheses around the call.
                    {"load(name);\n", K::ParenOperation, 0, false},
                    {"(load('f.mat'));\n", K::ParenOperation, 0, false},
                    {"(load('f.mat', 'a'));\n", K::ParenOperation, 0, true},
                    {"load\n", K::Identifier, 0, false},
                    {"load f.mat\n", K::CommandInvocation, 0, false},
                    {"load f.mat a b\n", K::CommandInvocation, 0, true},
                    {"load f.mat -mat\n", K::CommandInvocation, 0, false},
                    {"load f.mat -mat a\n", K::CommandInvocation, 0, true},
                    {"o = '-mat';\nload('f.mat', o, 'a');\n", K::ParenOperation, 0, true},
                    {"n = 'a';\nload('f.mat', n, 'b');\n", K::ParenOperation, 0, false},
                    {"n = 3;\nload('f.mat', n, 'b');\n", K::ParenOperation, 0, false},
                    {"load('f.mat', g(), 'b');\n", K::ParenOperation, 0, false},
                    {"o = '';\nload('f.mat', o, 'a');\n", K::ParenOperation, 0, false},
                });
}

TEST(StaticCalls, Save) {
    // As with load, a file name alone or with options only is false, and one literal variable name
    // makes it true. The difference shows in y = save('f.mat'), which is false although its value
    // is assigned. Order matters for -struct: g() after the structure name does no harm, but g()
    // before the option gives false.
    expectCases(ca::clients::isSaveAnalyzable,
                {
                    {"save\n", K::Identifier, 0, false},
                    {"save f.mat\n", K::CommandInvocation, 0, false},
                    {"save f.mat x\n", K::CommandInvocation, 0, true},
                    {"save f.mat -v7 x\n", K::CommandInvocation, 0, true},
                    {"save f.mat -append\n", K::CommandInvocation, 0, false},
                    // No test of the statement: the value may be used.
                    {"y = save('f.mat');\n", K::ParenOperation, 0, false},
                    {"save('f.mat', 'x');\n", K::ParenOperation, 0, true},
                    {"n = 'x';\nsave('f.mat', n);\n", K::ParenOperation, 0, false},
                    {"o = '-v7';\nsave('f.mat', o, 'x');\n", K::ParenOperation, 0, true},
                    // After "-struct" the structure name counts, the fields
                    // are not looked at.
                    {"save('f.mat', '-struct', 's', g(), h());\n", K::ParenOperation, 0, true},
                    {"o = '-struct';\nsave('f.mat', o, 's', g());\n", K::ParenOperation, 0, true},
                    {"save('f.mat', g(), '-struct', 's');\n", K::ParenOperation, 0, false},
                });
}

}  // namespace
