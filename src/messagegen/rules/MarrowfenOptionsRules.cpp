// Messaging rules on the analysis-options object.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerMarrowfenOptionsRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
