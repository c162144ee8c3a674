// Registration and evaluation of the messaging rules.
#pragma once

#include <functional>
#include <list>
#include <memory>

#include "rulesystem/CodeLookup.hpp"
#include "rulesystem/Filter.hpp"

class MessageDictionary;
namespace ca::messaging {
class MSG_OUT;
}

namespace ca::messagegen {

// One registered rule: the filter to drain and the action run per node.
struct MessagingRule {
    std::shared_ptr<ca::rulesystem::Filter> filter;
    std::function<void()> action;
};

// The engine's rules in evaluation order.
using MessagingRuleList = std::list<std::unique_ptr<MessagingRule>>;

// Where rules are registered: the engine's collector, dictionary and rule
// list, none of them owned.
class MessagingRuleRegistry {
public:
    MessagingRuleRegistry(ca::messaging::MSG_OUT& out, MessageDictionary& dictionary, MessagingRuleList& rules)
        : out_(&out), dictionary_(&dictionary), rules_(&rules) {}

    ca::messaging::MSG_OUT& getOut() const { return *out_; }
    MessageDictionary& getDictionary() const { return *dictionary_; }
    MessagingRuleList& getRules() const { return *rules_; }
    // Appends a made rule at the end of the list.
    void add(std::unique_ptr<MessagingRule> rule) { rules_->push_back(std::move(rule)); }

private:
    ca::messaging::MSG_OUT* out_;
    MessageDictionary* dictionary_;
    MessagingRuleList* rules_;
};

// For each rule in list order: starts its filter with the lookup and runs
// its action once per node the filter yields. Nothing is caught.
void evaluateRules(MessagingRuleList const& rules, ca::rulesystem::CodeLookup& lookup);

}  // namespace ca::messagegen

// Appends the rules of the fifteen rule source files to the registry's
// list, file by file in a fixed order.
void registerAllMessagingRules(ca::messagegen::MessagingRuleRegistry& registry);
