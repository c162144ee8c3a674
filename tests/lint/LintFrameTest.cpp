// The statement walk's failures on trees the parser never builds, and the
// shared run helper itself.
#include <gtest/gtest.h>

#include "core/TreeUtils.hpp"
#include "driver/EngineTestSupport.hpp"
#include "lint/Lint.hpp"
#include "lint/StatementChecks.hpp"
#include "messaging/ItemMakers.hpp"
#include "platform/base/Exception.hpp"
#include "stage/StageContext.hpp"
#include "support/LintRun.hpp"

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;
using ca::utils::FatalInternalException;
using vlint_test::EngineFixture;

// Exercises the failure paths of the statement walk and of its helpers. Most tests lint a valid
// function to get a tree, and some then change a node's kind and run lintStatements over the
// function again, expecting a fatal exception. The last two tests use complete runs instead: one
// with deep nesting, one to check the findings and fixes that the run helper reports.
class LintFrame : public ::testing::Test, public EngineFixture {};

TEST_F(LintFrame, StatementsThatNeverStandAloneEndTheWalk) {
    for (TKIND kind : {TKIND::LP, TKIND::CALL, TKIND::PROPERTIES, TKIND::METHODS, TKIND::EVENTS,
                       TKIND::ENUMERATION}) {
        // Linted anew for each kind, so that every round starts from an unaltered tree.
        lint(u"function f\ndisp(1);\nend\n");
        TreeNode* statement = engine.getTreeRoot()->right;
        ASSERT_TRUE(statement->is(TKIND::EXPR));
        // Only the kind changes; the children remain those of the expression statement.
        statement->kind = kind;
        ca::stage::StageContext context = engine.getStageContext();
        EXPECT_THROW(lintStatements(context, engine.getTreeRoot()), FatalInternalException);
    }
}

TEST_F(LintFrame, AGrowingLiteralMustStartWithARow) {
    lint(u"function x = f\nx = 0;\nfor i = 1:3\n x = [x, i];\nend\n");
    // The first statement is x = 0, and the loop is its next sibling.
    TreeNode* loop = engine.getTreeRoot()->right->next;
    ASSERT_TRUE(loop->is(TKIND::FOR));
    // From the loop to its first body statement, to the assignment there, and to the literal on
    // its right side.
    TreeNode* literal = loop->right->left->right;
    ASSERT_TRUE(literal->is(TKIND::LB));
    // The literal's first child is replaced in kind only. Since [x, i] extends x inside the loop,
    // the growth check looks into the literal and meets the LIST.
    literal->left->kind = TKIND::LIST;
    ca::stage::StageContext context = engine.getStageContext();
    EXPECT_THROW(lintStatements(context, engine.getTreeRoot()), FatalInternalException);
}

TEST_F(LintFrame, PrintContinuationAsksOnlyOfPrintStatements) {
    lint(u"function x = f\nx = 1;\nend\n");
    ca::stage::StageContext context = engine.getStageContext();
    TreeNode const* statement = engine.getTreeRoot()->right;
    ASSERT_TRUE(statement->is(TKIND::EXPR));
    // The semicolon makes this an EXPR and not a print statement, so each of the three helpers
    // must refuse it.
    EXPECT_THROW(ca::lint::printContinuesOnNextLine(context, statement), FatalInternalException);
    EXPECT_THROW(ca::lint::lintMissingSemicolon(context, statement), FatalInternalException);
    EXPECT_THROW(ca::lint::lintCommandSyntax(context, statement), FatalInternalException);
}

TEST_F(LintFrame, AWalkOverHostileDepthKeepsToItsStack) {
    // Deep blocks and deep expressions: the walks keep their work on the heap.
    std::u16string source = u"function x = f(y)\nx = ";
    for (int i = 0; i < 200; ++i) source += u"(y + ";
    source += u"1";
    // Closes exactly the 200 parentheses opened above, so the source is deep but well formed.
    for (int i = 0; i < 200; ++i) source += u")";
    source += u"\n";
    for (int i = 0; i < 200; ++i) source += u"if y\n";
    // This statement sits inside 200 if blocks and lacks its semicolon.
    source += u"x = y\n";
    for (int i = 0; i < 200; ++i) source += u"end\n";
    vlint_test::LintRun const run = vlint_test::analyse(source);
    // One NOPRT belongs to the deep expression and one to the innermost statement, so the walk got
    // to the bottom of both nestings.
    EXPECT_EQ(run.ids(), (std::vector<std::u16string>{u"NOPRT", u"NOPRT"}));
}

TEST(LintRunHelper, ListsFindingsAndAppliesFixes) {
    vlint_test::LintRun const run = vlint_test::analyse(u"function x = f\nx = 5\nend\n", {u"-id"});
    EXPECT_EQ(run.findings(), (std::vector<vlint_test::Finding>{vlint_test::at(u"NOPRT", 2, 3, 3)}));
    EXPECT_EQ(run.fixesOf(u"NOPRT"), std::vector<std::u16string>{u"NOPRTf"});
    EXPECT_EQ(run.applyFix(u"NOPRTf"), u"function x = f\nx = 5;\nend\n");
    // A fix that the run did not offer yields this marker text instead of a changed source.
    EXPECT_EQ(run.applyFix(u"NOPRCf"), u"<no fix>");
    // Counts in hole texts never group their digits.
    EXPECT_EQ(ca::messaging::toU16String(1234567u), u"1234567");
}

}  // namespace
