// Messaging rules on optimproblem objects.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerOptimproblemRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
