// The rule registry's add forms and the evaluation loop over the rules.
#include "messagegen/MessagingRules.hpp"

#include <utility>

#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

using ca::rulesystem::Filter;

void MessagingRuleRegistry::append(const std::shared_ptr<Filter>& filter, std::function<void()> action) {
    rules_->push_back(std::make_unique<MessagingRule>(MessagingRule{filter, std::move(action)}));
}

void MessagingRuleRegistry::add(const std::shared_ptr<Filter>& filter, RuleCallback callback) {
    append(filter, [registry = this, filter, callback = std::move(callback)] {
        callback(registry->getOut(), registry->getDictionary(), filter->current());
    });
}

void MessagingRuleRegistry::add(const std::shared_ptr<Filter>& primary, const std::shared_ptr<Filter>& secondary,
                                RuleCallback callback) {
    append(primary, [registry = this, secondary, callback = std::move(callback)] {
        callback(registry->getOut(), registry->getDictionary(), secondary->current());
    });
}

void MessagingRuleRegistry::add(const std::shared_ptr<Filter>& first, const std::shared_ptr<Filter>& second,
                                const std::shared_ptr<Filter>& third, TwoNodeRuleCallback callback) {
    append(first, [registry = this, second, third, callback = std::move(callback)] {
        const ca::core::TreeNode* a = second->current();
        const ca::core::TreeNode* b = third->current();
        callback(registry->getOut(), registry->getDictionary(), a, b);
    });
}

void evaluateRules(MessagingRuleList const& rules, ca::rulesystem::CodeLookup& lookup) {
    for (auto const& rule : rules) {
        if (!rule || !rule->filter) continue;
        // Local copies: the rule's filter and action stay alive for the run
        // whatever the action does. Most rules yield nothing in a file, so the
        // action (which allocates to copy) is copied only once a node comes.
        std::shared_ptr<Filter> const filter = rule->filter;
        filter->start(lookup);
        if (filter->next() == nullptr) continue;
        std::function<void()> const action = rule->action;
        do action();
        while (filter->next() != nullptr);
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
