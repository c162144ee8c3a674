// Messaging rules on addrule on inference systems.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerAddruleRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
