// Code-generation readiness through parsed source and the analysis object:
// target sets narrowed by if statements, the outcomes of the support's
// answers, and copies that outlive their original.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "FakeSupport.hpp"
#include "analyses/callresolution/SourceRun.hpp"
#include "analyses/codegeneration/CodeGenerationAnalysis.hpp"
#include "platform/base/Timer.hpp"

namespace {

using K = lf::astapi::NodeKind;
using vlint_test::FakeSupport;
using vlint_test::SourceRun;

// The support is shared, not copied: a test that keeps its own pointer can change the support
// after the run or read what it recorded. Each call gets a fresh Config, so no run sees the
// settings of another.
ca::AnalysisOptions optionsWith(std::shared_ptr<ca::CodeGenerationSupport> support) {
    return ca::AnalysisOptions(std::move(support), nullptr, false, false, std::make_shared<ca::Config>());
}

// The node's target bits, first target first ("101": VELMOR and beta).
std::string bitsOf(ca::codegeneration::CodeGenerationAnalysis const& cg, ca::astapi::Node const& n) {
    // Index 0 of the bits becomes the first character, so the string reads in the order of the
    // support's target list, and a support without targets gives an empty string.
    std::string s;
    ca::CodeGenerationContext const context = cg.getCodeGenerationContext(n);
    auto const& bits = context.getBits();
    for (std::size_t i = 0; i < bits.size(); ++i) s += bits[i] ? '1' : '0';
    return s;
}

// One analyzed source together with its code-generation analysis, which the constructor already
// requests. A test that has to watch that first request must use SourceRun directly, as the timer
// test at the end does.
struct Readiness {
    // The options are made from the member support, not from the parameter s, which has been moved
    // from by then. A caller that passes its own support configures it first, because the analysis
    // is built here.
    explicit Readiness(std::string const& source, std::shared_ptr<FakeSupport> s = std::make_shared<FakeSupport>())
        : support(std::move(s)), run(ca::text::fromUtf8(source), optionsWith(support)),
          cg(run.analysis->getCodeGenerationAnalysis()) {}
    std::string bits(K kind, char const* text = "", std::size_t k = 0) const {
        return bitsOf(*cg, run.node(kind, text, k));
    }
    bool isCodeGen(K kind, char const* text = "", std::size_t k = 0) const {
        return cg->isCodeGen(run.node(kind, text, k));
    }
    // The order of these three members matters: they are initialized as declared, run reads
    // support, and cg is obtained from run.
    std::shared_ptr<FakeSupport> support;
    SourceRun run;
    std::shared_ptr<ca::codegeneration::CodeGenerationAnalysis> cg;
};

// With the targets VELMOR, alpha and beta, the set starts as 111. The first branch keeps 010 and
// passes 101 on; the elseif keeps 001 of that and leaves 100 for the else. After the end the full
// 111 is back.
constexpr char const* kBranches =
    "if forge.target('alpha')\n"
    "a = 1;\n"
    "elseif forge.target('beta')\n"
    "b = 2;\n"
    "else\n"
    "c = 3;\n"
    "end\n"
    "d = 4;\n";

// Each branch gets what its own condition admits out of what the earlier conditions left over, and
// the statement behind the if gets the full set again.
TEST(Readiness, IfElseifElseBranches) {
    Readiness const r(kBranches);
    EXPECT_EQ(r.bits(K::Assignment, "a = 1;"), "010");
    EXPECT_EQ(r.bits(K::Assignment, "b = 2;"), "001");
    EXPECT_EQ(r.bits(K::Assignment, "c = 3;"), "100");
    EXPECT_EQ(r.bits(K::Assignment, "d = 4;"), "111");
    EXPECT_EQ(r.bits(K::NumberLiteral, "3"), "100");
    EXPECT_EQ(r.bits(K::ParenOperation, "forge.target('alpha')"), "111");
    // The second condition is reached only when the first one failed, so it already lacks alpha:
    // 111 without 010 is 101. The first condition, checked above, still has all three.
    EXPECT_EQ(r.bits(K::ParenOperation, "forge.target('beta')"), "101");
    EXPECT_EQ(r.bits(K::ElseifBlock), "111");  // never walked itself
    EXPECT_EQ(r.bits(K::ElseBlock), "100");
    // The else branch has a target left, 100, but it is VELMOR alone, and that does not count as
    // code generation.
    EXPECT_FALSE(r.isCodeGen(K::Assignment, "c = 3;"));
    EXPECT_FALSE(r.isCodeGen(K::ElseBlock));
    for (char const* s : {"a = 1;", "b = 2;", "d = 4;"}) EXPECT_TRUE(r.isCodeGen(K::Assignment, s)) << s;
    EXPECT_TRUE(r.isCodeGen(K::IfStatement));
    // A call's context is its node's.
    auto const& callNode = r.run.node(K::ParenOperation, "forge.target('beta')");
    auto const call = r.run.analysis->getCallResolutionAnalysis()->getCallInfo(callNode);
    EXPECT_EQ(r.cg->getCodeGenerationContext(call).getBits(), r.cg->getCodeGenerationContext(callNode).getBits());
}

// Each condition is tried with an if and an else. Where it is understood, the two sets are
// complements, such as 010 and 101; where it is not, both stay 111. Hence a comparison with 2,
// with a variable or with another target call narrows nothing, and neither does the unlisted name
// gamma.
TEST(Readiness, TargetConditions) {
    struct Case {
        // The target argument ignores case, as VELMOR and velmor show. Among the comparisons
        // strcmp is exact, so 'Beta' matches no target and narrows nothing, while strcmpi finds
        // beta and gives 001 and 110.
        char const* condition;
        char const* body;
        char const* otherwise;
    } const cases[] = {
        {"forge.target('VELMOR')", "100", "011"},
        {"~forge.target('velmor')", "011", "100"},
        {"isempty(forge.target)", "100", "011"},
        {"isequal(forge.target, '')", "100", "011"},
        {"isempty(forge.target('beta'))", "100", "011"},
        {"strcmp(forge.target, 'Beta')", "111", "111"},
        {"strcmpi(forge.target, 'Beta')", "001", "110"},
        {"strcmp('beta', forge.target)", "001", "110"},
        {"strcmp(forge.target, \"beta\")", "001", "110"},
        {"forge.target('alpha') && forge.target('beta')", "000", "111"},
        {"forge.target('alpha') | forge.target('beta')", "011", "100"},
        {"forge.target('alpha') == false", "101", "010"},
        {"forge.target('alpha') ~= true", "101", "010"},
        {"forge.target('alpha') == 1", "010", "101"},
        {"0 == forge.target('alpha')", "101", "010"},
        {"forge.target('alpha') == 2", "111", "111"},
        {"forge.target('alpha') == v", "111", "111"},
        {"forge.target('alpha') == forge.target('beta')", "111", "111"},
        {"forge.target('gamma')", "111", "111"},
        {"forge.target()", "111", "111"},
        {"(forge.target('alpha'))", "010", "101"},
        {"forge.target('alpha') + 1", "111", "111"},
    };
    for (auto const& c : cases) {
        // The assignment in front of the if makes v a variable for the row that compares with it,
        // and also shows that narrowing does not reach back before the statement.
        Readiness const r(std::string("v = 1;\nif ") + c.condition + "\nx = 1;\nelse\ny = 2;\nend\n");
        EXPECT_EQ(r.bits(K::Assignment, "x = 1;"), c.body) << c.condition;
        EXPECT_EQ(r.bits(K::Assignment, "y = 2;"), c.otherwise) << c.condition;
        EXPECT_EQ(r.bits(K::Assignment, "v = 1;"), "111") << c.condition;
    }
    // A variable assigned from forge.target is no call.
    Readiness const variable("t = forge.target;\nif strcmp(t, 'beta')\nx = 1;\nend\n");
    // The comparison with t is therefore not taken as a target condition, and the body keeps the
    // full set.
    EXPECT_EQ(variable.bits(K::Assignment, "x = 1;"), "111");
}

// The outer if leaves 011, and the inner condition cuts this to 001 for its body. The set must go
// back to 011 at the inner end, not to 111, or b would regain VELMOR.
TEST(Readiness, NestedIfIntersectsAndRestores) {
    Readiness const r(
        "if forge.target('alpha') || forge.target('beta')\n"
        "if forge.target('beta')\n"
        "a = 1;\n"
        "end\n"
        "b = 2;\n"
        "end\n");
    EXPECT_EQ(r.bits(K::Assignment, "a = 1;"), "001");
    EXPECT_EQ(r.bits(K::Assignment, "b = 2;"), "011");
    // Index 1 selects the inner if. The statement itself carries the set it was reached with; its
    // condition applies to the body only.
    EXPECT_EQ(r.bits(K::IfStatement, "", 1), "011");
}

TEST(Readiness, OutcomesOfTheSupportsAnswers) {
    // Two rows offer three targets and still end with 100, as code generation being off or the
    // class answer being false each reduces the set to VELMOR. The last row has both bits set, yet
    // isCodeGen stays false because the list lacks VELMOR.
    struct Case {
        char const* what;
        bool codeGen;
        bool classAnswer;
        std::vector<std::u16string> targets;
        char const* bits;
        bool isCodeGen;
    } const cases[] = {
        {"code generation off", false, true, {u"VELMOR", u"alpha", u"beta"}, "100", false},
        {"class not fit", true, false, {u"VELMOR", u"alpha", u"beta"}, "100", false},
        {"no targets", true, true, {}, "", false},
        {"no narrowing", true, true, {u"VELMOR", u"alpha", u"beta"}, "111", true},
        {"only the own target", true, true, {u"velmor"}, "1", false},
        {"no own target", true, true, {u"alpha", u"beta"}, "11", false},
    };
    for (auto const& c : cases) {
        // A new support for each row keeps the recorded class questions apart, and it is filled in
        // before Readiness builds the analysis from it.
        auto support = std::make_shared<FakeSupport>();
        support->codeGen = c.codeGen;
        support->classAnswer = c.classAnswer;
        support->targets = c.targets;
        Readiness const r("function f\nx = 1;\nend\n", support);
        // The source has no condition, so no node may differ from the others, whatever its kind.
        for (ca::astapi::Node const* n : r.run.nodes()) {
            EXPECT_EQ(bitsOf(*r.cg, *n), c.bits) << c.what;
            EXPECT_EQ(r.cg->isCodeGen(*n), c.isCodeGen) << c.what;
        }
        // The class question is put once for the whole tree, not once per node, and not at all
        // when code generation is off.
        EXPECT_EQ(support->classQuestions.size(), c.codeGen ? 1u : 0u) << c.what;
    }
    // Switching code generation on after construction changes nothing.
    auto late = std::make_shared<FakeSupport>();
    // The analysis is built while this is false. The later change must not reach it, so even the
    // alpha branch answers 100 instead of 010.
    late->codeGen = false;
    Readiness const r(kBranches, late);
    late->codeGen = true;
    EXPECT_EQ(r.bits(K::Assignment, "a = 1;"), "100");
    EXPECT_FALSE(r.isCodeGen(K::Assignment, "d = 4;"));
}

// The installed support offers a single target. The bits are then 1 and isCodeGen is false,
// although the option is on in the first run, as the option alone does not make a node ready.
TEST(Readiness, InstalledBasicSupportInventsNoTarget) {
    for (char const* source : {"%#codegen\nfunction f\nx = 1;\nend\n"}) {
        SourceRun const run(source);
        auto const cg = run.analysis->getCodeGenerationAnalysis();
        EXPECT_TRUE(run.analysis->getAnalysisOptions().isCodeGen());
        EXPECT_EQ(bitsOf(*cg, run.node(K::Assignment)), "1");
        EXPECT_FALSE(cg->isCodeGen(run.node(K::Assignment)));
    }
    SourceRun const word("x = 1;\n", ca::AnalysisOptions(std::vector<std::u16string>{u"-codegen"}));
    EXPECT_FALSE(word.analysis->getCodeGenerationAnalysis()->isCodeGen(word.node(K::Assignment)));
}

TEST(Readiness, CopiesAndMovesOutliveTheOriginal) {
    Readiness const r(kBranches);
    auto const& a = r.run.node(K::Assignment, "a = 1;");
    auto const& c = r.run.node(K::Assignment, "c = 3;");
    std::optional<ca::codegeneration::CodeGenerationAnalysis> copy;
    std::optional<ca::codegeneration::CodeGenerationAnalysis> moved;
    {
        // The original lives on the heap inside this block and is gone before the checks, so a
        // copy that still pointed into it would be caught. The nodes belong to r, which stays
        // alive.
        auto original = std::make_unique<ca::codegeneration::CodeGenerationAnalysis>(*r.cg);
        copy.emplace(*original);
        // The move comes last, since the copy above needs the original with its contents intact.
        moved.emplace(std::move(*original));
    }
    for (auto const* cg : {&*copy, &*moved}) {
        EXPECT_EQ(bitsOf(*cg, a), "010");
        EXPECT_EQ(bitsOf(*cg, c), "100");
        EXPECT_FALSE(cg->isCodeGen(c));
        EXPECT_TRUE(cg->isCodeGen(a));
    }
}

TEST(Readiness, BuiltOnceUnderItsTimerAfterItsInputs) {
    // Readiness would request the analysis in its constructor, before the sink is installed, so
    // the plain run is used here.
    SourceRun const run(kBranches, optionsWith(std::make_shared<FakeSupport>()));
    std::vector<std::string> started;
    ca::astapi::Timer::setSink([&](std::string const& name) { started.push_back(name); });
    auto const first = run.analysis->getCodeGenerationAnalysis();
    auto const second = run.analysis->getCodeGenerationAnalysis();
    ca::astapi::Timer::setSink({});
    EXPECT_EQ(first, second);
    // The analysis starts its own timer first, and the two it depends on are started while it is
    // being built. Each name occurs once, which shows that the second request builds nothing
    // again.
    EXPECT_EQ(started,
              (std::vector<std::string>{"Code Generation Analysis", "Call Resolution", "Type Value Analysis"}));
}

}  // namespace
