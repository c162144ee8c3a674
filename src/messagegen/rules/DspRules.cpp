// Messaging rules on filter and delay System objects.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerDspRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
