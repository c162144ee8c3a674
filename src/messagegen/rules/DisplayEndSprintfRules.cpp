// Messaging rules on display, end and formatted text.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerDisplayEndSprintfRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
