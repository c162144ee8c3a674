// The engine's rule list is the fifteen rule files' rules, file by file in
// the fixed order, each file contributing its own count.
#include <gtest/gtest.h>

#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "driver/EngineTestSupport.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "platform/base/StringId.hpp"

namespace {

using namespace vlint_test;
using ca::messagegen::MessagingRuleList;
using ca::messagegen::MessagingRuleRegistry;

// Threads asking for the rules at once (as the first in this process, when
// run first) share one registration: the list is the one of the fixed
// order, described by its index, and registering interned no new text, so
// the order the threads take the files in changes no intern index.
TEST(CompleteRuleList, ThreadsAskingAtOnceShareOneRegistration) {
    std::uint32_t const before = ca::astapi::StringId(u"probe before the rules").index();
    std::vector<const ca::messagegen::SharedMessagingRules*> seen(6, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] { seen[t] = &ca::messagegen::sharedMessagingRules(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ca::astapi::StringId(u"probe after the rules").index(), before + 1);
    for (auto const* s : seen) EXPECT_EQ(s, seen.front());
    auto const& shared = *seen.front();
    EXPECT_TRUE(shared.registry.getSourceIndex().describes(shared.rules));
    MessagingRuleList fresh;
    MessagingRuleRegistry registry(fresh);
    registerAllMessagingRules(registry);
    ASSERT_EQ(shared.rules.size(), fresh.size());
    auto j = fresh.begin();
    for (auto r = shared.rules.begin(); r != shared.rules.end(); ++r, ++j) {
        EXPECT_EQ(typeid(*(*r)->filter), typeid(*(*j)->filter));
        EXPECT_EQ((*r)->sourceBits, (*j)->sourceBits);
    }
}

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
