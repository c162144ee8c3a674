// The stage context refers to the engine's own state, so what a stage reads
// and writes through it is what the engine holds.
#include <gtest/gtest.h>

#include "EngineTestSupport.hpp"

namespace {

using vlint_test::EngineFixture;

// Compares a stage context with the engine that handed it out. The tests lint a short source
// through the fixture's engine, then check identity between the two, read engine state through a
// context taken before the run, and write through the context and read back from the engine. A
// context holding copies would fail them, since it would go stale after a run and keep its writes
// to itself.
class StageContextTest : public ::testing::Test, public EngineFixture {};

TEST_F(StageContextTest, ReadsTheTreeTablesAndAnalysesOfTheLastRun) {
    lint(u"function f\nx = 1;\nend\n");
    ca::stage::StageContext context = engine.getStageContext();
    EXPECT_EQ(context.root, engine.getTreeRoot());
    // Addresses are compared, not contents, so an equal copy of a table would fail.
    EXPECT_EQ(&context.symbols, &engine.getSymbolTable());
    EXPECT_EQ(&context.params, &engine.getParams());
    EXPECT_EQ(&context.pool, &engine.getPool());
    EXPECT_EQ(&context.out, &engine.getMSG_OUT());
    EXPECT_EQ(&context.dictionary, &engine.getDictionary());
    EXPECT_EQ(context.analyses.idUses, engine.getIdUseAnalysis());
    EXPECT_EQ(context.analyses.contexts, engine.getContextAnalysis());
    EXPECT_EQ(context.analyses.reachability, engine.getReachabilityAnalysis());
    EXPECT_EQ(context.analyses.vcos, engine.getVcosAnalysis());
    // Without this check the comparison above would also hold for two null pointers.
    EXPECT_TRUE(context.analyses.vcos);
    EXPECT_EQ(context.switches.testHarness, engine.getTestHarness());
    EXPECT_FALSE(context.switches.embeddedOutputs);
    EXPECT_EQ(context.switches.maxDepthExpression, engine.getMaxDepthExpression());
}

TEST_F(StageContextTest, FollowsTheEngineAcrossRuns) {
    // Taken before any run, so the root is still null. The same object is read again after the run
    // and must then show the new tree and switches, without a second call of getStageContext.
    ca::stage::StageContext context = engine.getStageContext();
    EXPECT_EQ(context.root, nullptr);
    lintInput(ca::CodeInput::createFromSourceCodeAndFileName(u"x = 1;", u"live.vlx"),
              {u"-maxDepthExpression=7"});
    EXPECT_EQ(context.root, engine.getTreeRoot());
    EXPECT_TRUE(context.switches.embeddedOutputs);
    EXPECT_FALSE(context.switches.testHarness);
    EXPECT_EQ(context.switches.maxDepthExpression, 7);
    EXPECT_EQ(context.analyses.vcos, engine.getVcosAnalysis());
}

TEST_F(StageContextTest, WritesReachTheEngine) {
    lint(u"parfor i = 1:2, end");
    ca::stage::StageContext context = engine.getStageContext();
    context.work.nextJoinSerial += 5;
    // The serial stands at 1000 after this run, so adding 5 through the context gives 1005.
    EXPECT_EQ(engine.getNextJoinSerial(), 1005);
    // Only the pointer's identity matters here; the node need not be a classdef.
    context.work.currentClassdef = engine.getTreeRoot();
    EXPECT_EQ(engine.currentClassdefNode(), engine.getTreeRoot());
    ASSERT_FALSE(engine.getParforLoops().empty());  // the parfor loop's object
    context.work.parforLoops.clear();
    EXPECT_TRUE(engine.getParforLoops().empty());
}

TEST_F(StageContextTest, TooComplexComesFirstAndEndsTheStage) {
    lint(u"x = 1 +;");
    std::size_t const before = messages().size();
    // At least one message must already be stored, or the check of the first tag below would prove
    // nothing about order.
    ASSERT_GT(before, 0u);
    ca::stage::StageContext context = engine.getStageContext();
    EXPECT_THROW(context.reportTooComplex(), ca::core::CannotContinueAnalysis);
    EXPECT_EQ(tags().front(), u"MXASET");
}

}  // namespace
