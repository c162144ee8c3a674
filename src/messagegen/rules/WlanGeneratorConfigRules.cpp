// Messaging rules on wlanGeneratorConfig calls.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerWlanGeneratorConfigRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
