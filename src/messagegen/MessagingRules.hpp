// Registration and evaluation of the messaging rules.
#pragma once

#include <functional>
#include <list>
#include <memory>

#include "core/TreeNode.hpp"
#include "rulesystem/CodeLookup.hpp"
#include "rulesystem/Filter.hpp"

class MessageDictionary;
namespace ca::messaging {
class MSG_OUT;
}

namespace ca::messagegen {

// What a rule's callback gets per match: the engine's collector and
// dictionary, and the node of the filter the rule names.
using RuleCallback =
    std::function<void(ca::messaging::MSG_OUT&, const MessageDictionary&, const ca::core::TreeNode*)>;
// The same with two nodes, read from two filters.
using TwoNodeRuleCallback = std::function<void(ca::messaging::MSG_OUT&, const MessageDictionary&,
                                               const ca::core::TreeNode*, const ca::core::TreeNode*)>;

// One registered rule: the filter to drain and the action run per node.
struct MessagingRule {
    std::shared_ptr<ca::rulesystem::Filter> filter;
    std::function<void()> action;
};

// The engine's rules in evaluation order.
using MessagingRuleList = std::list<std::unique_ptr<MessagingRule>>;

// Where rules are registered: the engine's collector, dictionary and rule
// list, none of them owned. Each add appends one rule; the action reads the
// collector and dictionary through the registry each time it runs, and the
// nodes through current() of the filters given, after the iterated filter
// has advanced.
class MessagingRuleRegistry {
public:
    MessagingRuleRegistry(ca::messaging::MSG_OUT& out, MessageDictionary& dictionary, MessagingRuleList& rules)
        : out_(&out), dictionary_(&dictionary), rules_(&rules) {}

    ca::messaging::MSG_OUT& getOut() const { return *out_; }
    MessageDictionary& getDictionary() const { return *dictionary_; }
    MessagingRuleList& getRules() const { return *rules_; }

    // Iterates filter; the callback gets its current node.
    void add(const std::shared_ptr<ca::rulesystem::Filter>& filter, RuleCallback callback);
    // Iterates primary; the callback gets secondary's current node. The
    // secondary is an earlier link of the primary's chain (the call the
    // primary's match came from); that is not checked.
    void add(const std::shared_ptr<ca::rulesystem::Filter>& primary,
             const std::shared_ptr<ca::rulesystem::Filter>& secondary, RuleCallback callback);
    // Iterates first; the callback gets second's and then third's current
    // node (second is asked first).
    void add(const std::shared_ptr<ca::rulesystem::Filter>& first, const std::shared_ptr<ca::rulesystem::Filter>& second,
             const std::shared_ptr<ca::rulesystem::Filter>& third, TwoNodeRuleCallback callback);

private:
    void append(const std::shared_ptr<ca::rulesystem::Filter>& filter, std::function<void()> action);

    ca::messaging::MSG_OUT* out_;
    MessageDictionary* dictionary_;
    MessagingRuleList* rules_;
};

// For each rule in list order: starts its filter with the lookup and runs
// its action once per node the filter yields. Nothing is caught: an
// exception ends the loop at once.
void evaluateRules(MessagingRuleList const& rules, ca::rulesystem::CodeLookup& lookup);

}  // namespace ca::messagegen

// Appends the rules of the fifteen rule source files to the registry's
// list, file by file in a fixed order.
void registerAllMessagingRules(ca::messagegen::MessagingRuleRegistry& registry);
