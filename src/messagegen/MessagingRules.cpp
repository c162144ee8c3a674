// The evaluation loop over the registered rules.
#include "messagegen/MessagingRules.hpp"

#include "messagegen/rules/RuleFiles.hpp"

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

void registerAllMessagingRules(ca::messagegen::MessagingRuleRegistry& registry) {
    ca::messagegen::registerAGCRules(registry);
    ca::messagegen::registerPathRules(registry);
    ca::messagegen::registerDspRules(registry);
    ca::messagegen::registerAddruleRules(registry);
    ca::messagegen::registerCornerRules(registry);
    ca::messagegen::registerRepmatAndNumberOfChannelsRules(registry);
    ca::messagegen::registerGraphicsOptionLoadRules(registry);
    ca::messagegen::registerDisplayEndSprintfRules(registry);
    ca::messagegen::registerStringAndPlotRules(registry);
    ca::messagegen::registerSystemObjectRules(registry);
    ca::messagegen::registerOptimproblemRules(registry);
    ca::messagegen::registerMarrowfenOptionsRules(registry);
    ca::messagegen::registerSmithchartRules(registry);
    ca::messagegen::registerSimRules(registry);
    ca::messagegen::registerWlanGeneratorConfigRules(registry);
}
