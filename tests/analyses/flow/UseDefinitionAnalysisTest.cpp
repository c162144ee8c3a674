// The use-definition links on the syntax tree, through the analysis object
// on parsed source: reaching definitions in their order, use flags, and the
// setter lookups of the three styles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/flow/FlowRun.hpp"
#include "analyses/flow/TypeValueAnalysis.hpp"
#include "ast/TreeBuilder.hpp"
#include "platform/base/Exception.hpp"

namespace {

using ca::astapi::Expression;
using ca::astapi::Identifier;
using ca::usedef::SetterStyle;
using vlint_test::FlowRun;
namespace useFlag = ca::core::useFlag;

std::vector<std::uint32_t> definitionLines(FlowRun const& run, Identifier const& id) {
    std::vector<std::uint32_t> lines;
    ca::UseDefinitionAnalysis const& links = run.analysis->getUseDefinitionAnalysis();
    for (Identifier const* d : links.getDefinitions(id)) lines.push_back(run.lineOf(d->getPosition()));
    return lines;
}

// The setter in each style: "self" for the Identifier itself, else the line
// and source text of the expression found.
std::string setter(FlowRun const& run, Identifier const& id, SetterStyle style) {
    Expression const& e = run.analysis->getUseDefinitionAnalysisImpl()->getSetter(id, style);
    if (&e == &id) return "self";
    return std::to_string(run.lineOf(e.getPosition())) + ":" + ca::text::toUtf8(run.analysis->printSourceCode(e));
}

std::vector<std::string> setters(FlowRun const& run, Identifier const& id) {
    std::vector<std::string> out;
    for (int s : {0, 1, 2, 3}) out.push_back(setter(run, id, static_cast<SetterStyle>(s)));
    return out;
}

TEST(UseDefinitionAnalysis, ClearedVariableHasNoDefinitionAndNoSetter) {
    FlowRun run("function f\nx = 1;\nclear x\ndisp(x);\nend\n");
    Identifier const& x = run.identifier(u"x", 4);
    EXPECT_TRUE(run.analysis->getUseDefinitionAnalysis().getDefinitions(x).empty());
    EXPECT_EQ(setters(run, x), (std::vector<std::string>{"self", "self", "self", "self"}));
    // The assignment on line 2 is a definition, the use is not.
    EXPECT_TRUE(run.analysis->getUseDefinitionAnalysis().isDefinition(run.identifier(u"x", 2)));
    EXPECT_FALSE(run.analysis->getUseDefinitionAnalysis().isDefinition(x));
}

TEST(UseDefinitionAnalysis, TwoBranchesGiveTwoDefinitionsAndNoSetter) {
    FlowRun run("x = 1;\nif c\n    x = 2;\nend\ny = x;\n");
    Identifier const& x = run.identifier(u"x", 5);
    EXPECT_EQ(definitionLines(run, x), (std::vector<std::uint32_t>{1, 3}));
    ca::typevalue::TypeValueAnalysis const& values = *run.analysis->getTypeValueAnalysis();
    EXPECT_EQ(&values.getSetterWithAnyUseIfNoPartial(x), &x);
    EXPECT_EQ(&values.getSetterWithAnyIgnorePartial(x), &x);
    EXPECT_EQ(&values.getSetterWithSingleUse(x), &x);
}

TEST(UseDefinitionAnalysis, SetterStyles) {
    struct Case {
        char const* source;
        char16_t const* name;
        std::uint32_t line;
        std::vector<std::string> styles;  // 0, 1, 2, 3
    };
    // In functions: a script marks every definition read twice when it ends.
    Case const cases[] = {
        // An indexed assignment on the way: only style 1 steps through it.
        {"function f\nx = 5;\nx(2) = 3;\ny = x;\nend\n", u"x", 4, {"self", "2:5", "self", "self"}},
        {"function f\nx = 5;\ny = x;\nend\n", u"x", 3, {"2:5", "2:5", "self", "2:5"}},
        // Read twice: style 3 finds none.
        {"function f\nx = 5;\ny = x;\nz = x;\nend\n", u"x", 3, {"2:5", "2:5", "self", "self"}},
        {"x = 5;\ny = x;\n", u"x", 2, {"1:5", "1:5", "self", "self"}},
        {"x = 5;\nx(2) = 3;\ny = x;\n", u"x", 3, {"self", "1:5", "self", "self"}},
        // A field assignment is stepped through as an indexed one.
        {"function f\ns = struct();\ns.a = 1;\ny = s;\nend\n", u"s", 4, {"self", "2:struct()", "self", "self"}},
        // Through a chain of plain uses: none of them is a definition.
        {"function f\nx = 5;\nx(1)\ny = x;\nend\n", u"x", 4, {"2:5", "2:5", "self", "self"}},
        // A multiple-output assignment is no Assignment node.
        {"function f\n[a, b] = deal(1, 2);\nz = a;\nend\n", u"a", 3, {"self", "self", "self", "self"}},
        // A loop variable and an input are definitions but no assignments.
        {"function f\nfor k = 1:3\n  y = k;\nend\nend\n", u"k", 3, {"self", "self", "self", "self"}},
        {"function f(a)\ny = a;\nend\n", u"a", 2, {"self", "self", "self", "self"}},
    };
    for (Case const& c : cases) {
        FlowRun run(c.source);
        EXPECT_EQ(setters(run, run.identifier(c.name, c.line)), c.styles) << c.source;
    }
}

TEST(UseDefinitionAnalysis, NearerJoinsFirstAndNoEnd) {
    // join(join(line 1, line 3), line 6): the outer join's right side first.
    FlowRun run("x = 1;\nif c\n  x = 2;\nend\nif d\n  x = 3;\nend\ny = x;\nz = x(end);\n");
    EXPECT_EQ(definitionLines(run, run.identifier(u"x", 8)), (std::vector<std::uint32_t>{6, 1, 3}));
    EXPECT_EQ(definitionLines(run, run.identifier(u"x", 9)), (std::vector<std::uint32_t>{6, 1, 3}));
    // The index end is no Identifier and never a definition.
    for (ca::astapi::Node const* n : run.syntaxNodes())
        if (auto const* id = ca::astapi::nodeCast<Identifier>(n)) {
            EXPECT_NE(id->getNameText(), u"end");
            for (Identifier const* d : run.analysis->getUseDefinitionAnalysis().getDefinitions(*id))
                EXPECT_NE(d->getNameText(), u"end");
        }
}

TEST(UseDefinitionAnalysis, SharedWithNestedFunctionHasNoSetter) {
    FlowRun run("function f\nx = 1;\ny = x;\ng();\n  function g\n    x = 2;\n  end\nend\n");
    Identifier const& x = run.identifier(u"x", 3);
    EXPECT_NE(ca::usedef::UseDefinitionAnalysis::getUseFlags(x) & useFlag::UP, 0u);
    EXPECT_EQ(setters(run, x), (std::vector<std::string>{"self", "self", "self", "self"}));
}

// The syntax tree and its links built again from the engine's core tree, as
// the analysis object builds them, with an identifier-use analysis that has
// not been carried over yet.
struct Relinked {
    explicit Relinked(FlowRun const& run)
        : range(run.engine.getNodeRange()), constRange(range.begin(), range.end()) {
        ast = builder.buildAstFromParseTree(constRange, run.engine.getFileType(),
                                            std::make_shared<ca::utils::CodeManager>(run.engine.getCodeManager()),
                                            std::make_shared<ca::astapi::LineColumnMap>(run.engine.getLineColumnMap()),
                                            run.engine.getContextAnalysis());
        idUses = std::make_shared<ca::nameresolution::IdUseAnalysis>(run.engine.getTreeRoot());
        links = std::make_unique<ca::usedef::UseDefinitionAnalysis>(range, ast->getFactory(), builder, ast->getRoot(),
                                                                    idUses, nullptr);
    }
    std::vector<ca::core::TreeNode*> range;
    std::vector<ca::core::TreeNode const*> constRange;  // the builder keeps a view of it
    ca::ast::TreeBuilder builder;
    std::shared_ptr<ca::ast::AST> ast;
    std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses;
    std::unique_ptr<ca::usedef::UseDefinitionAnalysis> links;
};

TEST(UseDefinitionAnalysis, DuplicatesStayAndBrokenLinksThrow) {
    using ca::core::TKIND;
    using ca::core::TreeNode;
    FlowRun run("function f\nx = 1;\ny = x;\nend\n");
    auto* use = const_cast<TreeNode*>(run.core(TKIND::ID, u"x", 1));
    TreeNode* const def = use->definition;
    ASSERT_EQ(def, run.core(TKIND::ID, u"x", 0));

    TreeNode join;
    join.kind = TKIND::JOIN;
    join.left = def;
    join.right = def;
    use->definition = &join;
    {
        Relinked r(run);
        EXPECT_TRUE(r.idUses->hasASTSupport());
        ca::astapi::Identifier const* x = r.builder.getIdentifier(use);
        auto const defs = r.links->getDefinitions(*x);
        ASSERT_EQ(defs.size(), 2u);
        EXPECT_EQ(&defs[0], r.builder.getIdentifier(def));
        EXPECT_EQ(&defs[1], r.builder.getIdentifier(def));
        // Two definitions: no setter.
        EXPECT_EQ(&r.links->getSetter(*x, SetterStyle::AnyIgnorePartial), x);
    }
    join.right = ca::core::nullNode();
    EXPECT_THROW(Relinked{run}, ca::utils::FatalInternalException);
    // A definition that is no name.
    use->definition = const_cast<TreeNode*>(run.core(TKIND::INT));
    EXPECT_THROW(Relinked{run}, ca::utils::FatalInternalException);
    use->definition = def;
    EXPECT_NO_THROW(Relinked{run});
}

}  // namespace
