// Registration and evaluation of the messaging rules.
#pragma once

#include "rulesystem/RuleSystem.hpp"

class MessageDictionary;
namespace ca::messaging {
class MSG_OUT;
}

namespace ca::messagegen {

// Where rules are registered: the engine's collector, dictionary and rule
// list, none of them owned.
class MessagingRuleRegistry {
public:
    MessagingRuleRegistry(ca::messaging::MSG_OUT& out, MessageDictionary& dictionary,
                          ca::rulesystem::RuleList& rules)
        : out_(out), dictionary_(dictionary), rules_(rules) {}

    ca::messaging::MSG_OUT& getOut() const { return out_; }
    MessageDictionary& getDictionary() const { return dictionary_; }
    ca::rulesystem::RuleList& getRules() const { return rules_; }
    void add(std::unique_ptr<ca::rulesystem::Rule> rule) { rules_.push_back(std::move(rule)); }

private:
    ca::messaging::MSG_OUT& out_;
    MessageDictionary& dictionary_;
    ca::rulesystem::RuleList& rules_;
};

// Runs every rule in list order: its action on each node its filter yields.
void evaluateRules(ca::rulesystem::RuleList const& rules, ca::rulesystem::CodeLookup& lookup);

}  // namespace ca::messagegen

// Appends every generated messaging rule to the registry's list. The
// generated rules are not built yet: nothing is appended.
void registerAllMessagingRules(ca::messagegen::MessagingRuleRegistry& registry);
