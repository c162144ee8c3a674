#include "messagegen/MessagingRules.hpp"

namespace ca::messagegen {

void evaluateRules(ca::rulesystem::RuleList const& rules, ca::rulesystem::CodeLookup& lookup) {
    for (auto const& rule : rules) {
        if (!rule || !rule->filter || !rule->action) continue;
        for (ca::core::TreeNode const* node : rule->filter->run(lookup)) rule->action(lookup, node);
    }
}

}  // namespace ca::messagegen

void registerAllMessagingRules(ca::messagegen::MessagingRuleRegistry&) {}
