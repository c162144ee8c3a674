// Messaging rules on System-object classes.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerSystemObjectRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
