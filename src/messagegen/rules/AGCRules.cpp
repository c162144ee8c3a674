// Messaging rules on automatic gain control System objects.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerAGCRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
