// Messaging rules on wlanGeneratorConfig calls.
#include <memory>

#include "messagegen/FunctionMessages.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messageids/MessageIds.hpp"
#include "rulesystem/RulePatterns.hpp"

namespace ca::messagegen {

// WLGC over the called name of every wlanGeneratorConfig call.
void registerWlanGeneratorConfigRules(MessagingRuleRegistry& registry) {
    registry.add(ca::rulesystem::createFunctionCall(ca::core::IdKey::K_wlanGeneratorConfig),
                 calledNameMessageCallback(ca::ids::msg::WLGC()));
}

}  // namespace ca::messagegen
