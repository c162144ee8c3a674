// Messaging rules on strings and plotting.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerStringAndPlotRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
