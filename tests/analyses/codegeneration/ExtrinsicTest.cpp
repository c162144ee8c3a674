// Extrinsic declarations per scope and the extrinsic test of a node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/callresolution/SourceRun.hpp"
#include "analyses/codegeneration/CodeGenerationAnalysis.hpp"

namespace {

using K = lf::astapi::NodeKind;
using Names = std::vector<std::u16string>;
using vlint_test::SourceRun;

// Runs a source through the analysis and asks which names are declared extrinsic in a scope, and
// whether a given node names one of them. Declarations keeps the run and its analysis together, so
// that a test can look up a node and query it in one expression.
struct Declarations {
    // cg is initialised from run, so run has to stay declared before it.
    explicit Declarations(char const* source) : run(source), cg(run.analysis->getCodeGenerationAnalysis()) {}
    Names of(ca::astapi::Node const& n) const { return cg->getExtrinsicDeclarations(n); }
    Names ofFunction(std::size_t k) const { return of(run.node(K::Function, "", k)); }
    SourceRun run;
    std::shared_ptr<ca::codegeneration::CodeGenerationAnalysis> cg;
};

TEST(Extrinsic, DeclaredPerScope) {
    Declarations const d(
        "function f\n"
        "forge.extrinsic('f1', '-opt', 'f2', '');\n"
        "f1(1);\n"
        "end\n"
        "function g\n"
        "f1(2);\n"
        "end\n");
    // The argument that starts with a dash is not listed as a name.
    EXPECT_EQ(d.ofFunction(0), (Names{u"f1", u"f2"}));
    EXPECT_EQ(d.ofFunction(1), Names{});
    EXPECT_EQ(d.of(d.run.analysis->getTreeRoot()), Names{});
    EXPECT_EQ(d.of(d.run.node(K::ExpressionStatement)), Names{});  // no scope node
    EXPECT_TRUE(d.cg->isExtrinsic(d.run.node(K::Identifier, "f1")));
    // Position 1 is the f1 in g. The declaration in f does not reach there, though the text is the
    // same.
    EXPECT_FALSE(d.cg->isExtrinsic(d.run.node(K::Identifier, "f1", 1)));
    // Whole printed texts are compared.
    EXPECT_FALSE(d.cg->isExtrinsic(d.run.node(K::ParenOperation, "f1(1)")));
    EXPECT_FALSE(d.cg->isExtrinsic(d.run.analysis->getTreeRoot()));
}

TEST(Extrinsic, FormsThatDeclareAndFormsThatDoNot) {
    // Repeated declarations are kept twice. A variable contributes each constant it may hold, p
    // and q, while the parameter c contributes nothing. Other letter case, the command form, a
    // forge assigned as a variable and a mention without a call declare nothing.
    struct Case {
        char const* body;
        Names names;
    } const cases[] = {
        {"ohr.extrinsic('h');", {u"h"}},
        {"forge.extrinsic(\"s\");", {u"s"}},
        {"forge.extrinsic('a');\nforge.extrinsic('a');", {u"a", u"a"}},
        {"if c\nn = 'p';\nelse\nn = 'q';\nend\nforge.extrinsic(n);", {u"p", u"q"}},
        {"forge.extrinsic(c);", {}},
        {"Forge.extrinsic('f');", {}},
        {"forge.Extrinsic('f');", {}},
        {"forge.extrinsic f", {}},
        {"forge = struct();\nforge.extrinsic('f');", {}},
        {"x = forge.extrinsic;", {}},
    };
    for (auto const& c : cases) {
        // The body is wrapped in a function with parameter c, so c has no known value inside it.
        std::string const source = std::string("function f(c)\n") + c.body + "\nend\n";
        Declarations const d(source.c_str());
        EXPECT_EQ(d.ofFunction(0), c.names) << c.body;
    }
}

TEST(Extrinsic, ScriptBodyAndItsFunctions) {
    Declarations const d(
        "forge.extrinsic('top');\n"
        "top(1);\n"
        "function f\n"
        "top(2);\n"
        "end\n");
    // The scope node of a script body is the tree root.
    EXPECT_EQ(d.of(d.run.analysis->getTreeRoot()), Names{u"top"});
    EXPECT_EQ(d.ofFunction(0), Names{});
    EXPECT_TRUE(d.cg->isExtrinsic(d.run.node(K::Identifier, "top")));
    // Functions in a script file do not take over the declarations of the script body.
    EXPECT_FALSE(d.cg->isExtrinsic(d.run.node(K::Identifier, "top", 1)));
}

}  // namespace
