// Messaging rules on sim in parallel loops.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerSimRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
