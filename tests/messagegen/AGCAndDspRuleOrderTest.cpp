// The order of the gain-control and DSP rules: each registered rule is run
// alone over a source that holds every form once, and what it reports is
// compared with the rule expected at that place of the list.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "RuleByRule.hpp"
#include "driver/EngineTestSupport.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "platform/base/Text.hpp"
#include "rulesystem/CodeLookupImpl.hpp"

namespace {

using ca::messagegen::MessagingRuleList;
using ca::messagegen::MessagingRuleRegistry;

// What each of the first count rules reports alone over the source's tree,
// "ID Lline C<from>-<to>" joined by blanks, keeping only the IDs that begin
// with the prefix. The rules report through the registry they were made
// with, or through f's engine when it binds none, so f must be the engine
// behind it.
std::vector<std::string> reportsRuleByRule(vlint_test::EngineFixture& f, MessagingRuleList const& rules,
                                           std::size_t count, std::u16string const& source,
                                           std::u16string const& prefix) {
    f.lint(source);
    vlint_test::RuleByRule alone(f);
    std::vector<std::string> out;
    for (auto const& rule : rules) {
        if (out.size() == count) break;
        std::string line;
        for (auto const& m : alone.run(rule)) {
            if (m.getMessageTag().rfind(prefix, 0) != 0) continue;
            auto const p = m.getPosition();
            if (!line.empty()) line += " ";
            line += ca::text::toUtf8(m.getMessageTag()) + " L" + std::to_string(p.line) + " C" +
                    std::to_string(p.startColumn) + "-" + std::to_string(p.endColumn);
        }
        out.push_back(line);
    }
    return out;
}

std::u16string const kAgcSource =
    u"h = comm.AGC('LegacyMode', true);\n"
    u"g = comm.AGC('LegacyMode', 1);\n"
    u"set(h, 'LegacyMode', true);\n"
    u"set(g, 'LegacyMode', 1);\n"
    u"h.LegacyMode = true;\n"
    u"g.LegacyMode = 1;\n"
    u"comm.AGC('UpdatePeriod', 1, 'StepSize', 1, 'LoopMethod', 1, 'GainOutputPort', 1, 'DetectorMethod', 1);\n"
    u"set(h, 'UpdatePeriod', 1, 'StepSize', 1, 'LoopMethod', 1, 'GainOutputPort', 1, 'DetectorMethod', 1);\n"
    u"y = {h.GainOutputPort, h.StepSize, h.UpdatePeriod, h.LoopMethod, h.DetectorMethod};\n";

std::vector<std::string> const kAgcOrder{
    // LegacyMode: property, call, set; each for true and then 1.
    "LEGACYMD L5 C16-19",
    "LEGACYMD L6 C16-16",
    "LEGACYMD L1 C28-31",
    "LEGACYMD L2 C28-28",
    "LEGACYMD L3 C22-25",
    "LEGACYMD L4 C22-22",
    // Options by text: call, then set, for each option in code-unit order.
    "LEGACYTRD L7 C82-97",
    "LEGACYTRD L8 C80-95",
    "LEGACYTRG L7 C61-76",
    "LEGACYTRG L8 C59-74",
    "LEGACYTRL L7 C44-55",
    "LEGACYTRL L8 C42-53",
    "LEGACYTRS L7 C29-38",
    "LEGACYTRS L8 C27-36",
    "LEGACYTRU L7 C10-23",
    "LEGACYTRU L8 C8-21",
    // Properties by key: DetectorMethod, LoopMethod, UpdatePeriod, StepSize,
    // GainOutputPort.
    "LEGACYTRD L9 C68-81",
    "LEGACYTRL L9 C54-63",
    "LEGACYTRU L9 C38-49",
    "LEGACYTRS L9 C26-33",
    "LEGACYTRG L9 C8-21",
};

std::u16string const kDspSource =
    u"f = dsp.DigitalFilter;\n"
    u"d = dsp.VariableIntegerDelay('DirectFeedthrough', true);\n"
    u"e = dsp.VariableFractionalDelay('DirectFeedthrough', true);\n"
    u"d.DirectFeedthrough = true;\n"
    u"e.DirectFeedthrough = true;\n"
    u"set(d, 'DirectFeedthrough', 1);\n"
    u"set(e, 'DirectFeedthrough', 1);\n";

std::vector<std::string> const kDspOrder{
    "DSPDF L1 C9-21",    // the class name
    "DSPIDF L4 C3-19",   // properties: integer, then fractional delay
    "DSPFDF L5 C3-19",
    "DSPIDF L6 C8-26",   // set options
    "DSPFDF L7 C8-26",
    "DSPIDF L2 C30-48",  // options of the call
    "DSPFDF L3 C33-51",
};

TEST(AGCAndDspRuleOrder, TheGainControlEntryRegistersItsRulesInTableOrder) {
    vlint_test::EngineFixture f;
    MessagingRuleList rules;
    MessagingRuleRegistry registry(f.engine.getMSG_OUT(), f.engine.getDictionary(), rules);
    ca::messagegen::registerAGCRules(registry);
    EXPECT_EQ(reportsRuleByRule(f, rules, rules.size(), kAgcSource, u"LEGACY"), kAgcOrder);
}

TEST(AGCAndDspRuleOrder, TheDspEntryRegistersItsRulesInTableOrder) {
    vlint_test::EngineFixture f;
    MessagingRuleList rules;
    MessagingRuleRegistry registry(f.engine.getMSG_OUT(), f.engine.getDictionary(), rules);
    ca::messagegen::registerDspRules(registry);
    EXPECT_EQ(reportsRuleByRule(f, rules, rules.size(), kDspSource, u"DSP"), kDspOrder);
}

// The engine's list begins with the gain-control rules.
TEST(AGCAndDspRuleOrder, TheEngineListStartsWithTheGainControlRules) {
    vlint_test::EngineFixture f;
    auto const& engineRules = f.engine.getRules();
    ASSERT_GE(engineRules.size(), kAgcOrder.size());
    EXPECT_EQ(reportsRuleByRule(f, engineRules, kAgcOrder.size(), kAgcSource, u"LEGACY"), kAgcOrder);
}

}  // namespace
