// The reduction recogniser over assignments of a parsed parfor body, and the
// bounds of the parfor flag set.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "driver/EngineTestSupport.hpp"
#include "lint/Lint.hpp"
#include "lint/OperatorAnalyzer.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;
using ca::parfor::OperatorAnalyzer;

// Feeds one-line parfor bodies through the engine and checks which assignments OperatorAnalyzer
// accepts as reductions, then checks the bounds of the flag set. The assigned helper lints a small
// function and hands back the node on the left of the assignment; the tests pass that node to
// match for a one-off result, or to analyze on an object that is queried afterwards. The nodes
// come from the engine held by the fixture, so they are used while the fixture is alive. The flag
// test at the end needs no engine.
class ParforReductions : public ::testing::Test, public vlint_test::EngineFixture {
protected:
    // The assigned x of `x = <rhs>;`, the first statement of a parfor body.
    TreeNode const* assigned(std::u16string const& rhs) {
        lint(u"function f(a, b, v)\nparfor i = 1:2\n  x = " + rhs + u";\nend\n");
        auto const& loops = engine.getParforLoops();
        // With no loop found the helper returns null, which the callers assert on before they
        // follow any link from the node.
        if (loops.empty()) return nullptr;
        // The first occurrence of the variable stands for it here: in `x = x + a` that is the x
        // being assigned, not the one read on the right.
        for (auto const& variable : loops.front()->getVariables())
            if (variable.front().node->getText().view() == u"x") return variable.front().node;
        return nullptr;
    }
};

TEST_F(ParforReductions, FormsOfAssignments) {
    struct Case {
        char16_t const* rhs;
        bool valid;
        TKIND kind;
        std::uint32_t form;
    };
    // Subtraction counts as PLUS while x is on the left of the minus; `a - x` is refused. Forms 5
    // and 6 tell x on the left of `*` from x on the right, since the order matters for matrices.
    // Forms 1 to 4 are comma with x first, comma with x last, semicolon with x first and semicolon
    // with x last. The other rows, refused ones included, expect form 7.
    Case const cases[] = {
        {u"x + a", true, TKIND::PLUS, 7},
        {u"a + x", true, TKIND::PLUS, 7},
        {u"x - a", true, TKIND::PLUS, 7},
        {u"(x + a) + b", true, TKIND::PLUS, 7},
        {u"a - x", false, TKIND::NOKIND, 7},
        {u"a - (x + b)", false, TKIND::NOKIND, 7},
        {u"x * a", true, TKIND::MUL, 5},
        {u"a * x", true, TKIND::MUL, 6},
        {u"a * (x * b)", false, TKIND::NOKIND, 7},
        {u"a .* (x .* b)", true, TKIND::DOTMUL, 7},
        {u"a & x", true, TKIND::AND, 7},
        {u"x | a", true, TKIND::OR, 7},
        {u"a .* x + b", false, TKIND::NOKIND, 7},
        {u"[x, v]", true, TKIND::LB, 1},
        {u"[v, x]", true, TKIND::LB, 2},
        {u"[x; v]", true, TKIND::LB, 3},
        {u"[v; x]", true, TKIND::LB, 4},
        {u"[x, v, a]", false, TKIND::NOKIND, 7},
        {u"(x * a)", true, TKIND::MUL, 5},
        {u"a + b", false, TKIND::NOKIND, 7},
        {u"-x", false, TKIND::NOKIND, 7},
    };
    for (Case const& c : cases) {
        TreeNode const* x = assigned(c.rhs);
        ASSERT_NE(x, nullptr) << ca::text::toUtf8(c.rhs);
        OperatorAnalyzer::Result const r = OperatorAnalyzer::match(x);
        std::string const what = ca::text::toUtf8(c.rhs);
        EXPECT_EQ(r.valid, c.valid) << what;
        EXPECT_EQ(r.id.form, c.form) << what;
        EXPECT_EQ(r.id.function, 0u) << what;
        // A refused row is compared with kNoOperator, so the NOKIND in its kind column is never
        // read.
        EXPECT_EQ(r.id.operatorKind, c.valid ? static_cast<std::uint16_t>(c.kind) : OperatorAnalyzer::kNoOperator)
            << what;
    }
}

TEST_F(ParforReductions, CallsOfTwoArgumentsNameTheirFunction) {
    for (char16_t const* rhs : {u"max(x, v)", u"max(v, x)"}) {
        TreeNode const* x = assigned(rhs);
        ASSERT_NE(x, nullptr);
        // The assigned x links back to its assignment, whose right child is the call under test.
        TreeNode const* call = x->backLink->right;
        ASSERT_TRUE(call->is(TKIND::CALL));
        // A new analyzer is made for each right side because a second analyze on the same object
        // is expected to throw.
        OperatorAnalyzer analyzer;
        analyzer.analyze(x);
        EXPECT_TRUE(analyzer.isValid());
        EXPECT_EQ(analyzer.getId().operatorKind, static_cast<std::uint16_t>(TKIND::CALL));
        EXPECT_EQ(analyzer.getId().form, 0u);
        // For a call the function is identified by the value of its name node, so max gives the
        // same ID with x as first or second argument, and form stays 0.
        EXPECT_EQ(analyzer.getId().function, call->left->value);
        EXPECT_NE(call->left->value, 0u);
        EXPECT_TRUE(analyzer.isFunctionCall());
        EXPECT_TRUE(analyzer.isCallOf(call->left));
        EXPECT_FALSE(analyzer.isVariableFunctionCall(engine.getSymbolTable()));
    }
    TreeNode const* x = assigned(u"max(x, v, a)");
    ASSERT_NE(x, nullptr);
    EXPECT_FALSE(OperatorAnalyzer::match(x).valid);
}

TEST_F(ParforReductions, SameOperatorAndReuse) {
    lint(u"function f(a, n)\ns = 1;\nparfor i = 1:n\n  s = s * a;\n  s = a * s;\n  s = s * i;\nend\ndisp(s)\n");
    auto const& loops = engine.getParforLoops();
    ASSERT_FALSE(loops.empty());
    std::vector<TreeNode const*> sets;
    for (auto const& variable : loops.front()->getVariables())
        if (variable.front().node->getText().view() == u"s")
            for (Occurrence const& o : variable)
                if (o.flags.test(ParforFlag::SetRed)) sets.push_back(o.node);
    ASSERT_EQ(sets.size(), 3u);
    OperatorAnalyzer analyzer;
    analyzer.analyze(sets[0]);
    EXPECT_FALSE(analyzer.isSameOperator(sets[1]));  // forms 5 and 6
    // In `s * i` the s is on the left as in `s * a`, so both are MUL with form 5; the differing
    // other operand does not count.
    EXPECT_TRUE(analyzer.isSameOperator(sets[2]));
    EXPECT_THROW(analyzer.analyze(sets[1]), ca::utils::FatalInternalException);
}

TEST(ParforFlagSet, HoldsTwentyOnePositions) {
    ParforFlags f;
    f.insert(ParforFlag::OtherSReachUAfter);
    EXPECT_TRUE(f.test(ParforFlag::OtherSReachUAfter));
    EXPECT_FALSE(f.test(ParforFlag::None));
    try {
        // Twenty-one positions counted from 0 end at 20, so 21 is the first one refused. The try
        // block is there because the message text is checked as well as the type.
        f.test(static_cast<ParforFlag>(21));
        FAIL() << "no exception";
    } catch (std::out_of_range const& e) {
        EXPECT_STREQ(e.what(), "invalid bitset position");
    }
    EXPECT_THROW(f.insert(static_cast<ParforFlag>(21)), std::out_of_range);
    EXPECT_THROW(f.erase(static_cast<ParforFlag>(40)), std::out_of_range);
}

}  // namespace
