/*
 * Calls single checks of the engine directly on trees it has built. Each test first lints a short
 * source, which leaves the tree, the symbol table and the messages in the engine. It then picks a
 * node out of that tree, hands it to one check and looks at the answer or at the messages added.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.hpp"

namespace {

using ca::core::TreeNode;
using vlint_test::EngineFixture;

class LintChecksTest : public ::testing::Test, public EngineFixture {
protected:
    // The right side of the first statement, an assignment.
    TreeNode* rhs() { return engine.getTreeRoot()->getLeft()->getRight(); }
};

TEST_F(LintChecksTest, MissingCommasGetAMessageAndAFixEach) {
    lint(u"x = [a b c];");
    TreeNode* first = rhs()->getLeft()->getLeft();  // LB, ROW, first element
    // Drops what the lint run itself reported, so that the messages counted below come from the
    // direct call alone.
    engine.getMSG_OUT().reset_messages();
    engine.reportMissingCommas(first);
    auto const& ms = messages();
    ASSERT_EQ(ms.size(), 2u);
    // Each message stands at the element that lacks a comma before it: b is in column 8, c in
    // column 10.
    EXPECT_EQ(ms[0].getMessageTag(), u"NCOMMA");
    EXPECT_EQ(ms[0].getPosition(), (ca::messages::Position{1, 8, 8}));
    EXPECT_EQ(ms[1].getPosition(), (ca::messages::Position{1, 10, 10}));
    ASSERT_TRUE(ms[0].hasFixes());
    auto const& change = ms[0].getFixes().front().getChanges().front();
    EXPECT_EQ(change.getReplacement(), u",");
    // Inserted after a: the end names the character before the start.
    EXPECT_EQ(change.getStartPosition(), (ca::messages::LineColumn{1, 7}));
    EXPECT_EQ(change.getEndPosition(), (ca::messages::LineColumn{1, 6}));
    // Applying both fixes to the one-line source.
    std::u16string fixed = u"x = [a b c];";
    // Last fix first: an insertion shifts the columns after it. The comma goes in at index 8 after
    // b, then at index 6 after a, whose place has not moved. Columns count from 1, indexes from 0.
    for (auto it = ms.rbegin(); it != ms.rend(); ++it) {
        auto const& c = it->getFixes().front().getChanges().front();
        fixed.insert(c.getStartPosition().second - 1, c.getReplacement());
    }
    EXPECT_EQ(fixed, u"x = [a, b, c];");

    lint(u"x = [a, b c];");
    engine.getMSG_OUT().reset_messages();
    engine.reportMissingCommas(rhs()->getLeft()->getLeft());
    ASSERT_EQ(tags(), std::vector<std::u16string>{u"NCOMMA"});
    // Only the gap before c, in column 11, lacks a comma.
    EXPECT_EQ(messages()[0].getPosition().startColumn, 11u);
}

TEST_F(LintChecksTest, WhatMayCallAFunction) {
    struct Case {
        std::u16string text;
        bool mayCall;
    };
    Case const cases[] = {
        {u"y = f(1);", true},      // a call
        {u"y = ((f(1)));", true},  // through any number of parentheses
        {u"y = c{1};", true},
        {u"y = s.f;", true},       // a base of unknown type
        {u"y = 1 + 2;", false},
        {u"y = y;", false},  // a variable
    };
    for (Case const& c : cases) {
        // The tree belongs to the latest lint run, so rhs() is looked up again for each case.
        lint(c.text);
        EXPECT_EQ(engine.mayCallFunction(rhs()), c.mayCall) << ca::text::toUtf8(c.text);
    }
    EXPECT_TRUE(isCallableBaseType(ca::core::DT_STRUCT));
    EXPECT_TRUE(isCallableBaseType(ca::core::DT_STRING));
    EXPECT_FALSE(isCallableBaseType(ca::core::DT_DOUBLE));
}

TEST_F(LintChecksTest, IndexingMixinsRedefineIndexing) {
    lint(u"classdef K < velmor.mixin.indexing.RedefinesParen\nmethods\nfunction f(o)\ny = o.p;\nend\nend\nend\n");
    TreeNode* classdef = engine.getTreeRoot();
    ASSERT_TRUE(classdef->is(TKIND::CLASSDEF));
    EXPECT_TRUE(engine.redefinesIndexing(classdef, engine.getVcosAnalysis(), engine.getSymbolTable()));
    // The same class without an analysis gives false: the base class alone is not enough.
    EXPECT_FALSE(engine.redefinesIndexing(classdef, nullptr, engine.getSymbolTable()));
    lint(u"classdef K < handle\nend\n");
    EXPECT_FALSE(engine.redefinesIndexing(engine.getTreeRoot(), engine.getVcosAnalysis(), engine.getSymbolTable()));
}

}  // namespace
