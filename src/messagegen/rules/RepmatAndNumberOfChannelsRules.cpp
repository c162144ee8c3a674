// Messaging rules on repeated arrays and channel counts.
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

// Not built yet: registers nothing.
void registerRepmatAndNumberOfChannelsRules(MessagingRuleRegistry&) {}

}  // namespace ca::messagegen
