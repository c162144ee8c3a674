// Messaging rules on Smith chart.
#include <memory>

#include "messagegen/FunctionMessages.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messageids/MessageIds.hpp"
#include "rulesystem/FunctionCallSources.hpp"

namespace ca::messagegen {

namespace {

using ca::core::IdKey;
using ca::rulesystem::FunctionCallWithIdKey;

// SMTHC at h = smithchart(...): with outputs there is no plain rename.
void ruleFunSmithchartWithOneOrMoreOutputArg(MessagingRuleRegistry& registry) {
    registry.add(std::make_shared<FunctionCallWithIdKey>(IdKey::K_smithchart)->hasStaticOutputArgumentCountGreaterThan(0),
                 calledNameMessageCallback(ca::ids::msg::SMTHC()));
}

// SMTHC at a smithchart call without outputs, with the fix renaming it to
// smithplot.
void ruleFunSmithchartWithNoOutputArg(MessagingRuleRegistry& registry) {
    addStandaloneFunMessageAndFix(registry,
                                  std::make_shared<FunctionCallWithIdKey>(IdKey::K_smithchart)->hasStaticOutputArgumentCount(0),
                                  u"smithplot", ca::ids::msg::SMTHC(), ca::ids::fix::SMTHCf());
}

}  // namespace

void registerSmithchartRules(MessagingRuleRegistry& registry) {
    ruleFunSmithchartWithOneOrMoreOutputArg(registry);
    ruleFunSmithchartWithNoOutputArg(registry);
}

}  // namespace ca::messagegen
