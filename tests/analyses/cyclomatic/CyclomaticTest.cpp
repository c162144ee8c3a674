// Cyclomatic complexity through parsed source and the analysis object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/cyclomatic/CyclomaticAnalysis.hpp"
#include "ast/TreeFixture.hpp"
#include "clients/SingleFileAnalyzer.hpp"
#include "platform/base/Text.hpp"

namespace {

using lf::astapi::NodeKind;
using ca::cyclomatic::KindCounts;

// Analyzes one source and keeps the analyzer, the analysis and its cyclomatic part together. The
// node pointers handed out belong to the tree of the analysis, so they must not be used after this
// object is gone.
struct Complexity {
    explicit Complexity(char const* source, std::vector<std::u16string> words = {}) {
        analyzer = ca::createSingleFileAnalyzer();
        analysis = analyzer->analyze(ca::CodeInput::createFromSourceCode(ca::text::fromUtf8(source)),
                                     ca::AnalysisOptions(std::move(words)));
        // The cast yields null if the analysis has another type, which is why the first test
        // asserts the pointer before using it.
        cyclomatic = std::dynamic_pointer_cast<ca::cyclomatic::CyclomaticAnalysis>(analysis->getCyclomaticAnalysis());
    }
    // The k-th node of the kind in pre-order.
    ca::astapi::Node const* node(NodeKind kind, std::size_t k = 0) const {
        std::vector<ca::astapi::Node const*> stack{&analysis->getTreeRoot()};
        while (!stack.empty()) {
            ca::astapi::Node const* n = stack.back();
            stack.pop_back();
            // The right side is evaluated for nodes of the wanted kind only, so k counts matches,
            // not nodes. With k = 1 the first match lowers it to 0 and the second is returned.
            if (n->getKind() == kind && k-- == 0) return n;
            auto const children = ca::astapi::getChildren(*n);
            // Children are pushed last to first, so the first child is popped next and the walk
            // stays in pre-order.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
        // Throwing keeps a missing node from passing as a result: the queries accept null and
        // answer 0, which several tests expect.
        throw std::invalid_argument("no such node");
    }
    unsigned mcCabe(ca::astapi::Node const* n) const { return cyclomatic->getMcCabeComplexity(n); }
    unsigned modified(ca::astapi::Node const* n) const { return cyclomatic->getModifiedComplexity(n); }
    ca::astapi::Node const* root() const { return &analysis->getTreeRoot(); }

    std::unique_ptr<ca::SingleFileAnalyzer> analyzer;
    std::shared_ptr<ca::Analysis> analysis;
    std::shared_ptr<ca::cyclomatic::CyclomaticAnalysis> cyclomatic;
};

// Both values are 1 for the function plus one each for the if, the elseif and the &&, which makes
// 4. The else appears in the counts but adds nothing.
TEST(Cyclomatic, FunctionWithIfElseifElse) {
    Complexity const r(
        "function f(a, b)\nif a && b\nx = 1;\nelseif a\nx = 2;\nelse\nx = 3;\nend\nend\n");
    ASSERT_TRUE(r.cyclomatic);
    auto const* f = r.node(NodeKind::Function);
    EXPECT_EQ(r.mcCabe(f), 4u);
    EXPECT_EQ(r.modified(f), 4u);
    KindCounts const expected{{NodeKind::Function, 1},
                              {NodeKind::IfStatement, 1},
                              {NodeKind::ElseifBlock, 1},
                              {NodeKind::ElseBlock, 1},
                              {NodeKind::BinaryOperation, 1}};
    EXPECT_EQ(r.cyclomatic->getCounts(f), expected);
    // A function file's Program is no unit.
    EXPECT_EQ(r.mcCabe(r.root()), 0u);
    EXPECT_EQ(r.modified(r.root()), 0u);
    EXPECT_TRUE(r.cyclomatic->getCounts(r.root()).empty());
    // Nor is a statement, nor null.
    EXPECT_EQ(r.mcCabe(r.node(NodeKind::IfStatement)), 0u);
    EXPECT_TRUE(r.cyclomatic->getCounts(nullptr).empty());
    EXPECT_EQ(r.modified(nullptr), 0u);
    // The analysis is built once.
    EXPECT_EQ(r.analysis->getCyclomaticAnalysis(), r.analysis->getCyclomaticAnalysis());
}

// The plain value adds one per case, the modified value one per switch. Three cases with an
// otherwise give 1 + 3 = 4 against 1 + 1 = 2, and a switch without cases gives 1 against 2, so the
// modified value can be the larger one.
TEST(Cyclomatic, SwitchCountsOnceInTheModifiedComplexity) {
    struct Case {
        char const* source;
        unsigned mcCabe;
        unsigned modified;
    };
    // In the second row the || stands in a case value and raises only the plain value, to 1 + 1 +
    // 1 = 3. Row four adds the while, its | and the try with its catch to reach 4 in both. Row six
    // takes parfor and &&, while spmd adds nothing.
    Case const cases[] = {
        {"function f(x)\nswitch x\ncase 1\ny = 1;\ncase 2\ny = 2;\ncase 3\ny = 3;\notherwise\ny = 4;\nend\nend\n", 4, 2},
        {"function f(a, b)\nswitch x\ncase a || b\ny = 1;\nend\nend\n", 3, 2},
        {"function f(x)\nswitch x\nend\nend\n", 1, 2},
        {"function f(x, y)\nwhile x | y\ntry\nz = 1;\ncatch\nz = 2;\nend\nend\nend\n", 4, 4},
        {"function f(x)\nfor i = 1:x\nif i\nbreak\nend\ncontinue\nend\nreturn\nend\n", 3, 3},
        {"function f(x)\nparfor i = 1:x\ny = x && i;\nend\nspmd\nz = 1;\nend\nend\n", 3, 3},
    };
    for (Case const& c : cases) {
        Complexity const r(c.source);
        auto const* f = r.node(NodeKind::Function);
        EXPECT_EQ(r.mcCabe(f), c.mcCabe) << c.source;
        EXPECT_EQ(r.modified(f), c.modified) << c.source;
    }
    Complexity const r("function f(x)\nfor i = 1:x\nif i\nbreak\nend\ncontinue\nend\nreturn\nend\n");
    KindCounts const counts = r.cyclomatic->getCounts(r.node(NodeKind::Function));
    // The three jumps are recorded in the counts although the same source has complexity 3 above,
    // from the function, the for and the if alone.
    EXPECT_EQ(counts.at(NodeKind::BreakStatement), 1u);
    EXPECT_EQ(counts.at(NodeKind::ContinueStatement), 1u);
    EXPECT_EQ(counts.at(NodeKind::ReturnStatement), 1u);
}

// An & or | counts when it forms the condition itself, also inside parentheses. Here that is 1 +
// if + | + & = 4; the & in the assignment is left out, so two binary operations are counted. The
// function in the script is a unit of its own with value 1.
TEST(Cyclomatic, ElementWiseOperatorsCountOnlyAsTheCondition) {
    Complexity const r("if (a & b) | c\nend\nx = a & b;\nfunction k\nend\n");
    EXPECT_EQ(r.mcCabe(r.root()), 4u);
    EXPECT_EQ(r.cyclomatic->getCounts(r.root()).at(NodeKind::BinaryOperation), 2u);
    auto const* k = r.node(NodeKind::Function);
    EXPECT_EQ(r.mcCabe(k), 1u);
    EXPECT_EQ(r.cyclomatic->getCounts(k), (KindCounts{{NodeKind::Function, 1}}));

    Complexity const call("if f(a & b)\nend\nwhile a | b\nend\n");
    // The & inside the call is an argument of f, not the condition, so just the | of the while is
    // counted: 1 + if + while + | = 4.
    EXPECT_EQ(call.cyclomatic->getCounts(call.root()).at(NodeKind::BinaryOperation), 1u);
    EXPECT_EQ(call.mcCabe(call.root()), 4u);

    Complexity const assign("x = a && b;\n");
    // A short-circuit operator needs no condition around it: the assigned && counts as well.
    EXPECT_EQ(assign.mcCabe(assign.root()), 2u);
}

// Nested functions and anonymous functions keep their own counts. The && belongs to the anonymous
// function and the while to n, so the outer function is left with itself and the if.
TEST(Cyclomatic, UnitsCountApart) {
    Complexity const r(
        "function f(x)\nif x\ng = @(y) y && x;\nend\n  function n\n  while 1\n  end\n  end\nend\n");
    auto const* f = r.node(NodeKind::Function, 0);
    auto const* n = r.node(NodeKind::Function, 1);
    auto const* anon = r.node(NodeKind::AnonymousFunction);
    EXPECT_EQ(r.cyclomatic->getCounts(f), (KindCounts{{NodeKind::Function, 1}, {NodeKind::IfStatement, 1}}));
    EXPECT_EQ(r.cyclomatic->getCounts(anon),
              (KindCounts{{NodeKind::AnonymousFunction, 1}, {NodeKind::BinaryOperation, 1}}));
    EXPECT_EQ(r.cyclomatic->getCounts(n), (KindCounts{{NodeKind::Function, 1}, {NodeKind::WhileStatement, 1}}));
    EXPECT_EQ(r.mcCabe(anon), 2u);

    Complexity const empty("");
    // An empty source has no counts, and its value is 0, without the 1 a unit starts with.
    EXPECT_TRUE(empty.cyclomatic->getCounts(empty.root()).empty());
    EXPECT_EQ(empty.mcCabe(empty.root()), 0u);

    Complexity const cls("classdef C\nmethods\nfunction m(o)\nif o\nend\nend\nend\nend\n");
    // In a class file the method definition is the unit, with 1 + 1 for its if, and the Program
    // has the value 0.
    EXPECT_EQ(cls.mcCabe(cls.node(NodeKind::MethodDefinition)), 2u);
    EXPECT_EQ(cls.mcCabe(cls.root()), 0u);
}

TEST(Cyclomatic, CaseValueShortCircuitsCountForMcCabeOnly) {
    Complexity const r("switch x\ncase {@() a || b}\ny = 1;\nend\nz = c && d;\n");
    auto const* anon = r.node(NodeKind::AnonymousFunction);
    EXPECT_EQ(r.mcCabe(anon), 2u);
    // The || is inside the anonymous function, but that function is part of a case value, so the
    // modified value still skips it and stays at 1.
    EXPECT_EQ(r.modified(anon), 1u);
    // Program: 1 + case 1 + && 1; modified: 1 + switch 1 + && 1.
    EXPECT_EQ(r.mcCabe(r.root()), 3u);
    EXPECT_EQ(r.modified(r.root()), 3u);
}

// a & a & ... as an if condition, and a + a + ... assigned, each 100,000
// terms nested to the left as the parser builds them; parents linked as the
// tree builder links them.
TEST(Cyclomatic, LongExpressionsDoNotExhaustTheStack) {
    using namespace ca::ast;
    ca::ast::testing::TreeFixture t(std::u16string(1 << 22, u' '));
    auto& f = t.f();
    constexpr int kTerms = 100000;
    auto chain = [&](lf::astapi::BinaryOperator op) {
        ca::astapi::Expression* e = t.id(u"a", 1);
        // The first term exists already, so the loop starts at 1 and adds 99,999 operators for
        // 100,000 terms. Each round puts the old top on the left of a new one, making the tree one
        // level deeper.
        for (int i = 1; i < kTerms; ++i) {
            ca::astapi::Expression* a = t.id(u"a", 1);
            auto* b = f.constructNode<BinaryOperationImpl>(op, e, a, 1);
            e->parent = b;
            a->parent = b;
            e = b;
        }
        return e;
    };
    ca::astapi::Expression* condition = chain(lf::astapi::BinaryOperator::And);
    auto* ifs = f.constructNode<IfStatementImpl>(condition, t.none<ca::astapi::Statement>(),
                                                 t.none<ca::astapi::ElseifBlock>(), nullptr, 1);
    condition->parent = ifs;
    ca::astapi::Expression* sum = chain(lf::astapi::BinaryOperator::Plus);
    ca::astapi::Expression* x = t.id(u"x", 1);
    auto* assign = f.constructNode<AssignmentImpl>(x, sum, 1);
    sum->parent = assign;
    x->parent = assign;
    auto* program = f.constructNode<ProgramImpl>(t.list<ca::astapi::Node>({ifs, assign}), 1);
    ifs->parent = program;
    assign->parent = program;
    // The analysis is built directly on the handmade tree. The Script type matters: the Program of
    // a function file or a class file would give 0.
    ca::cyclomatic::CyclomaticAnalysis const c(*program, ca::FileType::Script);
    // One for the unit, one for the if and 99,999 for the & operators make 100,001. The equally
    // long sum adds nothing, but it has to be walked as well.
    EXPECT_EQ(c.getMcCabeComplexity(program), 1u + 1u + (kTerms - 1));
}

}  // namespace
