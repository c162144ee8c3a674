// Messaging rules on Smith chart.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerSmithchartRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
