// Messaging rules on corner detection.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerCornerRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
