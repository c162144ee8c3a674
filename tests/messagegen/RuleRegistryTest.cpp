// The three add forms and the evaluation of the rules through real parsed
// source: which node each callback gets, what one rule run leaves, and how a
// fault ends the run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Accessors.hpp"
#include "driver/EngineTestSupport.hpp"
#include "messagegen/FunctionMessages.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/RuleReporting.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/MSG_OUT.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"
#include "rulesystem/RuleSystem.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
using ca::core::IdKey;
using ca::core::TreeNode;
using ca::messaging::MSG_OUT;
using ca::usedef::SetterStyle;

// The source text of a node's own token, or "null".
struct Texts {
    // Must be the same text that is linted, since node positions are used as offsets into it.
    std::u16string source;
    std::string of(const TreeNode* n) const {
        if (n == nullptr) return "null";
        auto const r = ca::core::subtreePositionRange(n);
        // Positions count from one and the last one is included. In max(min(1), 2) the inner call
        // spans 5 to 10, which gives offset 4 and length 6, so "min(1)".
        return ca::text::toUtf8(std::u16string_view(source).substr(r.first - 1, r.last - r.first + 1));
    }
};

TEST(RuleRegistry, EachFormHandsItsCallbackTheNamedFiltersNodes) {
    EngineFixture f;
    auto& registry = f.engine.getRuleRegistry();
    // The list may already hold rules, so the test checks growth by three instead of a fixed size.
    std::size_t const before = registry.getRules().size();
    Texts t{u"max(min(1), 2);\n"};
    std::vector<std::string> seen;

    auto calls = std::make_shared<FunctionCallWithIdKey>(IdKey::K_max);
    auto argument = calls->getInputArgument(1);
    auto nested = argument->isFunctionCall(IdKey::K_min, SetterStyle::NoSetter);
    // With only one filter named, the callback gets the node that filter yields, here the inner
    // min call.
    registry.add(nested, [&](MSG_OUT&, const MessageDictionary&, const TreeNode* n) { seen.push_back("1 " + t.of(n)); });
    auto calls2 = std::make_shared<FunctionCallWithIdKey>(IdKey::K_max);
    auto nested2 = calls2->getInputArgument(1)->isFunctionCall(IdKey::K_min, SetterStyle::NoSetter);
    // The first filter decides when the rule matches, and the second one names the node to hand
    // over. calls2 is a link of the same chain, so at a match it stands at the max call around the
    // min call found.
    registry.add(nested2, calls2,
                 [&](MSG_OUT&, const MessageDictionary&, const TreeNode* n) { seen.push_back("2 " + t.of(n)); });
    auto calls3 = std::make_shared<FunctionCallWithIdKey>(IdKey::K_max);
    auto argument3 = calls3->getInputArgument(1);
    auto nested3 = argument3->isFunctionCall(IdKey::K_min, SetterStyle::NoSetter);
    // The two nodes arrive in the order their filters are named: the outer call first, then its
    // first argument.
    registry.add(nested3, calls3, argument3,
                 [&](MSG_OUT&, const MessageDictionary&, const TreeNode* a, const TreeNode* b) {
                     seen.push_back("3 " + t.of(a) + " | " + t.of(b));
                 });
    EXPECT_EQ(registry.getRules().size(), before + 3);
    // The filter kept in the rule is the matching one, not those that only supply nodes.
    EXPECT_EQ(registry.getRules().back()->filter, std::shared_ptr<Filter>(nested3));

    f.lint(t.source);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 min(1)", "2 max(min(1), 2)", "3 max(min(1), 2) | min(1)"}));
}

TEST(RuleRegistry, NoAskedForNameNoCallback) {
    EngineFixture f;
    int runs = 0;
    f.engine.getRuleRegistry().add(std::make_shared<FunctionCallWithIdKey>(IdKey::K_corner),
                                   [&](MSG_OUT&, const MessageDictionary&, const TreeNode*) { ++runs; });
    f.lint(u"x = zeros(2);\ndisp(x);\n");
    EXPECT_EQ(runs, 0);
}

TEST(RuleRegistry, AFileWithoutATreeRunsNoRule) {
    EngineFixture f;
    int runs = 0;
    // The path call would match this filter if there were a tree, but the unfinished sum "5 + ;"
    // keeps the text from parsing.
    f.engine.getRuleRegistry().add(std::make_shared<FunctionCallWithIdKey>(IdKey::K_path),
                                   [&](MSG_OUT&, const MessageDictionary&, const TreeNode*) { ++runs; });
    f.lint(u"path(vehicle(drivingScenario()), [0 0; 1 1], 5 + ;\n");
    EXPECT_EQ(runs, 0);
    auto const tags = f.tags();
    // Some message must still come out of the failed parse; without this check the loop below
    // would pass on an empty list.
    ASSERT_FALSE(tags.empty());
    for (auto const& tag : tags) EXPECT_NE(tag, u"ADTPATH");
}

TEST(RuleRegistry, OneCallMatchedTwiceGivesOneMessage) {
    EngineFixture f;
    int runs = 0;
    auto calls = std::make_shared<FunctionCallWithIdKey>(IdKey::K_max);
    // The filter goes over the arguments of max one after the other, so min(1) and min(2) are two
    // matches that lead back to one max call.
    auto both = calls->getAllInputArguments()->isFunctionCall(IdKey::K_min, SetterStyle::NoSetter);
    f.engine.getRuleRegistry().add(both, calls, [&](MSG_OUT& out, const MessageDictionary& d, const TreeNode* call) {
        ++runs;
        // Both runs report at the same name node with the same ID, which is what makes the second
        // message a duplicate.
        ca::messagegen::reportMessage(out, d, ca::ids::msg::CRNR(), ca::core::call::getFunction(call));
    });
    f.lint(u"y = max(min(1), min(2));\n");
    EXPECT_EQ(runs, 2);
    auto const tags = f.tags();
    EXPECT_EQ(std::count(tags.begin(), tags.end(), u"CRNR"), 1);
}

TEST(RuleRegistry, AFaultAtTheThirdMatchLeavesTwoMessagesQuitFirstAndNoFixes) {
    EngineFixture f;
    int runs = 0;
    int laterRule = 0;
    f.engine.getRuleRegistry().add(
        std::make_shared<FunctionCallWithIdKey>(IdKey::K_max),
        [&](MSG_OUT& out, const MessageDictionary& d, const TreeNode* call) {
            // The count goes up before the test, so the third match throws before it reports
            // anything. The calls max(1) and max(2) have already left a message with a fix by
            // then.
            if (++runs == 3) throw ca::utils::FatalInternalException();
            const TreeNode* name = ca::core::call::getFunction(call);
            ca::messagegen::reportMessage(out, d, ca::ids::msg::CRNR(), name);
            // The order matters: the fix belongs to the message just reported, and the replacement
            // is then recorded for that fix.
            ca::messagegen::reportFix(out, d, ca::ids::fix::SMTHCf());
            out.replace(name, u"smithplot");
        });
    // Registered after the throwing rule and matching the same calls, so a count of zero shows
    // that the fault ends the whole evaluation and not just one rule.
    f.engine.getRuleRegistry().add(std::make_shared<FunctionCallWithIdKey>(IdKey::K_max),
                                   [&](MSG_OUT&, const MessageDictionary&, const TreeNode*) { ++laterRule; });
    f.io.reset();
    // The exception that leaves the engine is of another type than the one the callback threw.
    EXPECT_THROW(f.engine.analyzeForClient(
                     ca::CodeInput::createFromSourceCode(u"x = 1;\nmax(1);\nmax(2);\nmax(3);\n"),
                     EngineFixture::options()),
                 ca::InvalidAnalysisException);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(laterRule, 0);
    // No fix may remain open in the collector after the fault.
    EXPECT_FALSE(f.engine.getMSG_OUT().getFix());
    auto const& messages = f.messages();
    std::vector<std::u16string> tags;
    for (auto const& m : messages) {
        tags.push_back(m.getMessageTag());
        EXPECT_TRUE(m.getFixes().empty()) << ca::text::toUtf8(m.getMessageTag());
    }
    ASSERT_FALSE(tags.empty());
    // QUIT heads the list although the fault came after both CRNR messages were reported.
    EXPECT_EQ(tags.front(), u"QUIT");
    EXPECT_EQ(std::count(tags.begin(), tags.end(), u"CRNR"), 2);
}

TEST(RuleRegistry, AnEmptyCallbackThrowsWhenItFirstRuns) {
    EngineFixture f;
    // Adding an empty callback is accepted. The first source has no max call, so nothing invokes
    // it; the second has one, and calling the empty function throws std::bad_function_call, which
    // reaches the caller of lint unchanged.
    f.engine.getRuleRegistry().add(std::make_shared<FunctionCallWithIdKey>(IdKey::K_max),
                                   ca::messagegen::RuleCallback{});
    EXPECT_NO_THROW(f.lint(u"x = 1;\n"));
    EXPECT_THROW(f.lint(u"max(1);\n"), std::bad_function_call);
}

}  // namespace
