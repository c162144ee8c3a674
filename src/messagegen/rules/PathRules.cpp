// Messaging rules on path on scenario actors.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerPathRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
