// Messaging rules on corner detection.
#include <memory>

#include "messagegen/FunctionMessages.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messageids/MessageIds.hpp"
#include "rulesystem/RulePatterns.hpp"

namespace ca::messagegen {

namespace {

using ca::core::IdKey;

// One message over the called name of every call of the function.
struct CallMessage {
    IdKey function;
    const ca::astapi::StringId& (*id)();
};

// ruleFunCorner, then ruleFunCornerMetric.
constexpr CallMessage kCornerRules[] = {
    {IdKey::K_corner, &ca::ids::msg::CRNR},
    {IdKey::K_cornermetric, &ca::ids::msg::CRNRM},
};

}  // namespace

void registerCornerRules(MessagingRuleRegistry& registry) {
    for (CallMessage const& rule : kCornerRules)
        registry.add(ca::rulesystem::createFunctionCall(rule.function),
                     calledNameMessageCallback(rule.id()));
}

}  // namespace ca::messagegen
