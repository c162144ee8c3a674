// The engine's rule list is the fifteen rule files' rules, file by file in
// the fixed order, each file contributing its own count.
#include <gtest/gtest.h>

#include <typeinfo>
#include <utility>
#include <vector>

#include "driver/EngineTestSupport.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace {

using namespace vlint_test;
using ca::messagegen::MessagingRuleList;
using ca::messagegen::MessagingRuleRegistry;

TEST(CompleteRuleList, TheFifteenFilesInOrderMakeTheEnginesList) {
    using Entry = void (*)(MessagingRuleRegistry&);
    std::vector<std::pair<Entry, std::size_t>> const files = {
        {ca::messagegen::registerAGCRules, 21},
        {ca::messagegen::registerPathRules, 1},
        {ca::messagegen::registerDspRules, 7},
        {ca::messagegen::registerAddruleRules, 1},
        {ca::messagegen::registerCornerRules, 2},
        {ca::messagegen::registerRepmatAndNumberOfChannelsRules, 6},
        {ca::messagegen::registerGraphicsOptionLoadRules, 11},
        {ca::messagegen::registerDisplayEndSprintfRules, 7},
        {ca::messagegen::registerStringAndPlotRules, 18},
        {ca::messagegen::registerSystemObjectRules, 7},
        {ca::messagegen::registerOptimproblemRules, 3},
        {ca::messagegen::registerMarrowfenOptionsRules, 2},
        {ca::messagegen::registerSmithchartRules, 2},
        {ca::messagegen::registerSimRules, 1},
        {ca::messagegen::registerWlanGeneratorConfigRules, 1},
    };
    EngineFixture f;
    auto& engineRegistry = f.engine.getRuleRegistry();
    MessagingRuleList joined;
    for (std::size_t i = 0; i < files.size(); ++i) {
        MessagingRuleList own;
        MessagingRuleRegistry registry(engineRegistry.getOut(), engineRegistry.getDictionary(), own);
        files[i].first(registry);
        EXPECT_EQ(own.size(), files[i].second) << "rule file " << i + 1;
        joined.splice(joined.end(), own);
    }
    auto const& rules = f.engine.getRules();
    ASSERT_EQ(rules.size(), 90u);
    ASSERT_EQ(joined.size(), rules.size());
    auto j = joined.begin();
    for (auto r = rules.begin(); r != rules.end(); ++r, ++j)
        EXPECT_EQ(typeid(*(*r)->filter), typeid(*(*j)->filter));
}

}  // namespace
