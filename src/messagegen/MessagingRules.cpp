// The evaluation loop over the registered rules.
#include "messagegen/MessagingRules.hpp"

namespace ca::messagegen {

void evaluateRules(MessagingRuleList const& rules, ca::rulesystem::CodeLookup& lookup) {
    for (auto const& rule : rules) {
        if (!rule || !rule->filter) continue;
        // Local copies: the rule's filter and action stay alive for the run
        // whatever the action does.
        std::shared_ptr<ca::rulesystem::Filter> const filter = rule->filter;
        std::function<void()> const action = rule->action;
        filter->start(lookup);
        while (filter->next() != nullptr) action();
    }
}

}  // namespace ca::messagegen

void registerAllMessagingRules(ca::messagegen::MessagingRuleRegistry&) {}
