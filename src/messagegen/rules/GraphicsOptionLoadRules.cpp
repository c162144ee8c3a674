// Messaging rules on graphics, options and data loading.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerGraphicsOptionLoadRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
