// Node contexts on parsed source, on the core nodes and on the syntax nodes
// the tree builder made from them.
#include <gtest/gtest.h>

#include <sstream>

#include "analyses/flow/ContextAnalysis.hpp"
#include "core/CoreTreeBuilder.hpp"
#include "analyses/flow/FlowRun.hpp"
#include "nameresolution/CoreSymbolTable.hpp"

namespace {

using lf::astapi::NodeKind;
using vlint_test::contextText;
using ca::core::TreeNode;
using vlint_test::FlowRun;

// The expected texts list the names of the set bits, each after a space; an empty text means an
// empty set. The last argument of coreContexts and syntaxContexts picks an occurrence, counted
// from 0.
TEST(Contexts, ScriptStatements) {
    FlowRun r("x = 1;\ndisp(x);\n");
    // Top-level statements have no CX_EFF of their own; what they evaluate
    // has.
    EXPECT_EQ(r.coreContexts(TKIND::EXPR), " CX_SCRIPT");
    EXPECT_EQ(r.coreContexts(TKIND::EQUALS), " CX_EFF CX_SCRIPT");
    EXPECT_EQ(r.coreContexts(TKIND::ID, u"x"), " CX_SCRIPT");
    EXPECT_EQ(r.coreContexts(TKIND::INT, u"1"), " CX_SCRIPT");
    // The second EXPR is the statement disp(x); its left child is the call, and the call's right
    // child the argument x.
    TreeNode const* call = r.core(TKIND::EXPR, {}, 1)->left;
    EXPECT_EQ(r.coreContexts(TKIND::EXPR, {}, 1), " CX_SCRIPT");
    EXPECT_EQ(contextText(call->getContext()), " CX_EFF CX_SCRIPT");
    EXPECT_EQ(contextText(call->right->getContext()), " CX_SCRIPT");
    // The statement and its assignment make one Assignment, which holds both.
    EXPECT_EQ(r.syntaxContexts(NodeKind::Assignment), " CX_EFF CX_SCRIPT");
    EXPECT_EQ(r.syntaxContexts(NodeKind::NumberLiteral), " CX_SCRIPT");
}

TEST(Contexts, FunctionsHaveFreshSets) {
    FlowRun r("function f(a)\nx = a;\n% note\ny = 2;\nend\nfunction g\nend\n");
    EXPECT_EQ(r.coreContexts(TKIND::FUNCTION), "");
    // The second function starts empty as well: nothing collected in the first one leaks into it.
    EXPECT_EQ(r.coreContexts(TKIND::FUNCTION, {}, 1), "");
    EXPECT_EQ(r.coreContexts(TKIND::ID, u"f"), " CX_FHEAD");
    EXPECT_EQ(r.coreContexts(TKIND::ID, u"a"), " CX_FHEAD");
    EXPECT_EQ(r.coreContexts(TKIND::EXPR), " CX_FBODY CX_EFF");
    // A comment gets nothing and passes the body's set on.
    EXPECT_EQ(r.coreContexts(TKIND::COMMENT), "");
    EXPECT_EQ(r.coreContexts(TKIND::EXPR, {}, 1), " CX_FBODY CX_EFF");
    // The file holds functions only, so no node, not even in a header, may carry the script bit.
    for (TreeNode const* n : r.engine.getNodeRange()) EXPECT_FALSE(n->getContext().test(ca::core::CX_SCRIPT));
    EXPECT_EQ(r.syntaxContexts(NodeKind::Function), "");
    EXPECT_EQ(r.syntaxContexts(NodeKind::Assignment), " CX_FBODY CX_EFF");
}

TEST(Contexts, NestedFunctionsAndSpmd) {
    FlowRun r("function f\nx = 1;\nfunction g(a)\ny = a;\nend\nend\nfunction h\nspmd\nz = 1;\nend\nend\n");
    // The EXPR nodes count as x = 1, y = a, z = 1, so index 2 is the one inside spmd.
    EXPECT_EQ(r.coreContexts(TKIND::EXPR, {}, 2), " CX_FBODY CX_EFF CX_SPMD CX_SPMDF CX_STATICWORKSPACE CX_TRANSPARENCY");
    EXPECT_EQ(r.coreContexts(TKIND::ID, u"g"), " CX_FHEAD CX_NESTED CX_STATICWORKSPACE");
    EXPECT_EQ(r.coreContexts(TKIND::ID, u"a"), " CX_FHEAD CX_NESTED CX_STATICWORKSPACE");
    EXPECT_EQ(r.coreContexts(TKIND::EXPR, {}, 1), " CX_FBODY CX_EFF CX_NESTED CX_STATICWORKSPACE");
    // The outer function holds a nested one.
    EXPECT_EQ(r.coreContexts(TKIND::EXPR), " CX_FBODY CX_EFF CX_STATICWORKSPACE");
    // The block itself is marked with CX_SPMDF but not CX_SPMD, which only its contents get. It
    // also lacks the static workspace bit, because h holds no nested function and the body's bit
    // doesn't spread outwards.
    EXPECT_EQ(r.coreContexts(TKIND::SPMD), " CX_FBODY CX_EFF CX_SPMDF");
    EXPECT_EQ(r.syntaxContexts(NodeKind::Assignment, 1), " CX_FBODY CX_EFF CX_NESTED CX_STATICWORKSPACE");
}

TEST(Contexts, ConditionsAndOperands) {
    struct Case {
        char const* source;
        TKIND kind;
        char16_t const* text;
        char const* expected;
        // The prefix added to each source already holds a, b, n and the literal 1, so the last
        // occurrence is normally the one meant. The try case needs 3: EXPR 0 to 2 are the prefix,
        // 3 is x = 1, and 4 is y = 2 in the catch part.
        int k = -1;  // the occurrence; -1 the last
    };
    // After the definitions of a, b and n, which make them variables.
    Case const cases[] = {
        {"if a && b\nend\n", TKIND::ID, u"a", " CX_SCALAR CX_COND CX_SCRIPT"},
        {"if a && b\nend\n", TKIND::ID, u"b", " CX_SCALAR CX_COND CX_SCRIPT"},
        // The element-wise and keeps what the condition gives.
        {"if a & b\nend\n", TKIND::ID, u"b", " CX_SCALAR CX_COND CX_SCRIPT"},
        {"while a < b\nend\n", TKIND::ID, u"a", " CX_SCALAR CX_SCRIPT"},
        {"if a\nend\n", TKIND::IFHEAD, nullptr, " CX_EFF CX_SCRIPT"},
        {"x = a + b;\n", TKIND::ID, u"a", " CX_SCRIPT"},
        // A display of a comparison is evaluated for effect, a sum is not.
        {"a == b\n", TKIND::EQ, nullptr, " CX_EFF CX_SCRIPT"},
        {"a + b\n", TKIND::PLUS, nullptr, " CX_SCRIPT"},
        {"x = 1:n;\n", TKIND::ID, u"n", " CX_SCALAR CX_SCRIPT"},
        {"x = 1:2:n;\n", TKIND::INT, u"2", " CX_SCALAR CX_SCRIPT"},
        {"x = [a, b];\n", TKIND::ID, u"b", " CX_SCRIPT"},
        {"x = @(t) t + 1;\n", TKIND::PLUS, nullptr, " CX_ANON CX_SCRIPT"},
        {"x = @(t) t + 1;\n", TKIND::ANONID, u"t", "", 0},  // the parameter
        {"try\nx = 1;\ncatch e\ny = 2;\nend\n", TKIND::EXPR, nullptr, " CX_EFF CX_TRY CX_SCRIPT", 3},
        {"try\nx = 1;\ncatch e\ny = 2;\nend\n", TKIND::ID, u"e", " CX_SCRIPT CX_CATCH"},
        {"try\nx = 1;\ncatch e\ny = 2;\nend\n", TKIND::ID, u"y", " CX_SCRIPT CX_CATCH"},
        {"switch n\ncase 1\nx = 1;\nend\n", TKIND::EXPR, nullptr, " CX_EFF CX_SWITCH CX_SCRIPT"},
        {"switch n\ncase 1\nx = 1;\nend\n", TKIND::INT, u"1", " CX_SWITCH CX_SCRIPT"},
        {"global g\n", TKIND::ID, u"g", " CX_SCRIPT"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.source);
        FlowRun r(std::string("a = 1; b = 1; n = 1;\n") + c.source);
        // A null text means any node of the kind. It is mapped to an empty view first, since
        // building a view from a null pointer is undefined.
        std::u16string_view const text = c.text ? std::u16string_view(c.text) : std::u16string_view();
        std::size_t count = 0;
        // Turns "the last" into an index: with four matches, -1 becomes 3. The match must count as
        // coreContexts does, and each case needs at least one match, or count - 1 would wrap
        // around.
        for (TreeNode const* n : r.engine.getNodeRange())
            if (n->kind == c.kind && (text.empty() || n->text.view() == text)) ++count;
        EXPECT_EQ(r.coreContexts(c.kind, text, c.k < 0 ? count - 1 : static_cast<std::size_t>(c.k)), c.expected);
    }
}

TEST(Contexts, Subscripts) {
    // The index list's top expressions are CX_TOPSUB, their operands not.
    FlowRun r("function f(s, i)\ns.x(i + 1) = 0;\nend\n");
    // The subscript operation doesn't get CX_SUBSCR for its own index list; the bit starts at its
    // right child.
    EXPECT_EQ(r.coreContexts(TKIND::SUBSCR), " CX_FBODY");
    EXPECT_EQ(r.coreContexts(TKIND::PLUS), " CX_FBODY CX_SUBSCR CX_TOPSUB");
    // Occurrence 0 of i is the parameter in the header, so the use in the index is 1.
    EXPECT_EQ(r.coreContexts(TKIND::ID, u"i", 1), " CX_FBODY CX_SUBSCR");
    EXPECT_EQ(r.coreContexts(TKIND::INT, u"1"), " CX_FBODY CX_SUBSCR");
    EXPECT_EQ(r.syntaxContexts(NodeKind::BinaryOperation), " CX_FBODY CX_SUBSCR CX_TOPSUB");

    // x(i + 1) is an indexing once x is known as a variable.
    vlint::test::CoreTreeBuilder t(u"x(i + 1) = 0;");
    // Builds the indexing shape directly, so the test doesn't depend on how the parser reads x(i +
    // 1).
    TreeNode* root = t.buildLinked("(EXPR (EQUALS (SUBSCR (ID x) (PLUS (ID i) (INT 1))) (INT 0)))");
    ca::core::SymbolTable symbols(nullptr, nullptr);
    // Constructing the analysis does the whole walk and writes the sets into the nodes, which are
    // then read without it.
    ca::context::ContextAnalysis contexts(root, symbols);
    // From the statement: its EQUALS, the SUBSCR on the left of that, then the index i + 1 on the
    // right.
    EXPECT_EQ(contextText(root->left->left->right->getContext()), " CX_SUBSCR CX_TOPSUB CX_SCRIPT");
    EXPECT_EQ(contextText(t.byText(u"i")->getContext()), " CX_SUBSCR CX_SCRIPT");
    EXPECT_EQ(contextText(t.byText(u"x")->getContext()), " CX_SCRIPT");
    EXPECT_EQ(contextText(t.byText(u"0")->getContext()), " CX_SCRIPT");
    // The first statement assigns x, so the second is parsed as an indexing and must give the same
    // bits as the tree built by hand.
    FlowRun parsed("x = zeros(3);\nx(i + 1) = 0;\n");
    EXPECT_EQ(parsed.coreContexts(TKIND::PLUS), " CX_SUBSCR CX_TOPSUB CX_SCRIPT");
}

TEST(Contexts, Loops) {
    struct Case {
        char const* source;
        char const* body;
    };
    // A loop counts as running down only when its step is a negated literal, whole or fractional.
    // With -n the sign of the step depends on n, so the bit stays off, and parfor doesn't get it
    // even for -1.
    Case const cases[] = {
        {"for i = 10:-1:1\nx = i;\nend\n", " CX_EFF CX_LOOP CX_DOWNLOOP CX_SCRIPT"},
        {"for i = 10:-2.5:1\nx = i;\nend\n", " CX_EFF CX_LOOP CX_DOWNLOOP CX_SCRIPT"},
        {"for i = 10:-n:1\nx = i;\nend\n", " CX_EFF CX_LOOP CX_SCRIPT"},
        {"for i = 1:10\nx = i;\nend\n", " CX_EFF CX_LOOP CX_SCRIPT"},
        {"parfor i = 10:-1:1\nx = i;\nend\n",
         " CX_EFF CX_LOOP CX_SCRIPT CX_PFOR CX_STATICWORKSPACE CX_TRANSPARENCY"},
        {"while a\nx = 1;\nend\n", " CX_EFF CX_LOOP CX_SCRIPT"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.source);
        FlowRun r(c.source);
        EXPECT_EQ(r.coreContexts(TKIND::EXPR), c.body);
    }
    FlowRun r("for i = 10:-1:1\nend\n");
    // The loop variable belongs to the header, so it gets none of the loop bits of the body.
    EXPECT_EQ(r.coreContexts(TKIND::ID, u"i"), " CX_SCRIPT");
    EXPECT_EQ(r.coreContexts(TKIND::ETC), "");  // the header is not visited
}

TEST(Contexts, ClassMembers) {
    // The methods block holds both a full definition, m, and a bare signature, r = q(o), so the
    // two forms can be compared.
    FlowRun r(
        "classdef C\nproperties\np = 1;\nend\nmethods\nfunction m(o)\nx = 1;\nend\nr = q(o)\nend\nend\n");
    EXPECT_EQ(r.coreContexts(TKIND::CLASSDEF), "");
    EXPECT_EQ(r.coreContexts(TKIND::EQUALS), "");  // the property itself
    EXPECT_EQ(r.coreContexts(TKIND::FUNCTION), " CX_METHOD");
    // The method bit stays on the function node; statements in its body start from the body's own
    // bits.
    EXPECT_EQ(r.coreContexts(TKIND::EXPR), " CX_FBODY CX_EFF");
    EXPECT_EQ(r.coreContexts(TKIND::ID, u"q"), " CX_FHEAD CX_PROTO");
    EXPECT_EQ(r.syntaxContexts(NodeKind::MethodDefinition), " CX_METHOD");
}

TEST(Contexts, ArgumentsBlocks) {
    FlowRun r("function f(a)\narguments\na (1,1) double = 1\nend\nend\n");
    // Each declaration in the block carries the bits, while the block node checked next stays
    // empty. CX_FBODY is absent, so the declarations don't inherit the set of the function body.
    EXPECT_EQ(r.coreContexts(TKIND::ARGUMENT), " CX_ARGUMENTS CX_STATICWORKSPACE CX_TRANSPARENCY");
    EXPECT_EQ(r.coreContexts(TKIND::ARGUMENTS), "");
}

TEST(Contexts, PositionsBeyondTheEnumeration) {
    FlowRun r("x = 1;\n");
    auto const& contexts = *r.analysis->getContextAnalysis();
    // A value with no enumerator behind it; the printer test uses the same number.
    auto const beyond = static_cast<ca::core::Context>(23);
    // Caught by hand rather than with EXPECT_THROW, because the text of the message is checked
    // too. Without the failure inside the try block, a call that returned normally would pass.
    try {
        (void)contexts.hasContext(r.core(TKIND::EQUALS), beyond);
        ADD_FAILURE() << "no exception";
    } catch (std::out_of_range const& e) {
        EXPECT_STREQ(e.what(), "invalid bitset position");
    }
    EXPECT_THROW((void)contexts.hasContext(r.syntax(NodeKind::Assignment), beyond), std::out_of_range);
    // The Assignment joins the bits of EXPR and EQUALS, so it has CX_EFF from the latter. The bare
    // EXPR below doesn't.
    EXPECT_TRUE(contexts.hasContext(r.syntax(NodeKind::Assignment), ca::core::CX_EFF));
    EXPECT_FALSE(contexts.hasContext(r.core(TKIND::EXPR), ca::core::CX_EFF));
}

TEST(Contexts, SetOnASyntaxNode) {
    FlowRun r("x = 1;\n");
    auto const& contexts = *r.analysis->getContextAnalysis();
    // The run hands its nodes out as const, while setting a context needs a mutable one.
    auto& node = const_cast<ca::astapi::Node&>(r.syntax(NodeKind::NumberLiteral));
    ca::core::ContextSet set;
    set.insert(ca::core::CX_LOOP);
    contexts.setContextSet(node, set);
    // The literal had CX_SCRIPT from the walk. That bit is gone, so setting replaces the stored
    // set rather than adding to it.
    EXPECT_EQ(contextText(contexts.getContext(node)), " CX_LOOP");
}

TEST(Contexts, Printer) {
    std::basic_ostringstream<char16_t> out;
    // A value without a name prints nothing, not even the separating space, and the stream goes on
    // to the next one.
    out << ca::core::CX_EFF << static_cast<ca::core::Context>(23) << ca::core::CX_TRANSPARENCY;
    EXPECT_EQ(out.str(), u" CX_EFF CX_TRANSPARENCY");
}

}  // namespace
