// Registration and evaluation of the messaging rules.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <span>
#include <vector>

#include <boost/container/small_vector.hpp>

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
// The filter yields nothing in a file whose lookup's occupancy has none of
// the bits of the lists it reads, and the rule may be passed over there
// unstarted: sourceBit is that bit when the filter reads one list, else
// kSeveralSources with the bits in sourceBits, or kUnknownSources when the
// filter cannot tell (the rule always runs).
struct MessagingRule {
    static constexpr std::uint16_t kSeveralSources = 0xfffe;
    static constexpr std::uint16_t kUnknownSources = 0xffff;

    std::shared_ptr<ca::rulesystem::Filter> filter;
    std::function<void()> action;
    std::uint16_t sourceBit = kUnknownSources;
    std::vector<std::uint16_t> sourceBits = {};
};

// The engine's rules in evaluation order.
using MessagingRuleList = std::list<std::unique_ptr<MessagingRule>>;

// The rules of a list by the occupancy bits they read, so that a file's
// rules to run are found from the bits set in its lookup rather than by
// asking every rule. It describes the list while the list holds exactly
// the rules added to it, in the same order.
class RuleSourceIndex {
public:
    void add(const MessagingRule& rule);
    // True when the index describes the list, told by its size and its
    // first and last rules: the engine's list only grows, through the
    // registry.
    bool describes(MessagingRuleList const& rules) const;
    // Calls run with each rule that may yield a node under the occupancy,
    // in list order.
    template <class Run>
    void forEachRuleToRun(ca::rulesystem::ListOccupancy const& occupancy, Run&& run) const {
        // On the stack for every list of up to 512 rules: this runs for
        // every file.
        boost::container::small_vector<std::uint64_t, 8> chosen(always_.begin(), always_.end());
        select(occupancy, std::span<std::uint64_t>(chosen.data(), chosen.size()));
        for (std::size_t w = 0; w < chosen.size(); ++w)
            for (std::uint64_t bits = chosen[w]; bits != 0; bits &= bits - 1)
                run(*rules_[w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))]);
    }

private:
    // Adds the rules reading a bit of the occupancy to chosen.
    void select(ca::rulesystem::ListOccupancy const& occupancy, std::span<std::uint64_t> chosen) const;

    std::vector<const MessagingRule*> rules_;
    std::vector<std::uint64_t> always_;                       // rules that cannot tell, by position
    std::vector<std::vector<std::uint32_t>> byBit_;          // positions of the rules reading a bit
    ca::rulesystem::ListOccupancy read_;                      // the bits some rule reads
};

// The collector and dictionary that the rules of a registry made without
// them report to on the calling thread, while the binding lives. Bindings
// nest; the inner one holds until it ends.
class RuleOutputBinding {
public:
    RuleOutputBinding(ca::messaging::MSG_OUT& out, MessageDictionary& dictionary);
    ~RuleOutputBinding();
    RuleOutputBinding(const RuleOutputBinding&) = delete;
    RuleOutputBinding& operator=(const RuleOutputBinding&) = delete;

private:
    ca::messaging::MSG_OUT* previousOut_;
    MessageDictionary* previousDictionary_;
};

// Where rules are registered: the engine's collector, dictionary and rule
// list, none of them owned. Each add appends one rule; the action reads the
// collector and dictionary through the registry each time it runs, and the
// nodes through current() of the filters given, after the iterated filter
// has advanced. A registry made with the list alone reads the collector and
// dictionary bound on the running thread (std::logic_error when none is).
class MessagingRuleRegistry {
public:
    MessagingRuleRegistry(ca::messaging::MSG_OUT& out, MessageDictionary& dictionary, MessagingRuleList& rules)
        : out_(&out), dictionary_(&dictionary), rules_(&rules) {}
    explicit MessagingRuleRegistry(MessagingRuleList& rules) : out_(nullptr), dictionary_(nullptr), rules_(&rules) {}
    // One whose rules another adopts: it keeps no source index of its own.
    struct Unindexed {};
    MessagingRuleRegistry(MessagingRuleList& rules, Unindexed)
        : out_(nullptr), dictionary_(nullptr), rules_(&rules), indexed_(false) {}

    ca::messaging::MSG_OUT& getOut() const { return out_ != nullptr ? *out_ : boundOut(); }
    MessageDictionary& getDictionary() const { return dictionary_ != nullptr ? *dictionary_ : boundDictionary(); }
    MessagingRuleList& getRules() const { return *rules_; }
    // The rules added here by their sources.
    const RuleSourceIndex& getSourceIndex() const { return index_; }
    // Moves other's rules, in their order, to the end of this registry's
    // list. Their actions still read other's collector and dictionary, so
    // other must outlive them.
    void adopt(MessagingRuleRegistry& other);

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
    static ca::messaging::MSG_OUT& boundOut();
    static MessageDictionary& boundDictionary();
    // The action reads current() of the filter and of the others given; a
    // rule may be passed over only when the filter draws from all of them.
    void append(const std::shared_ptr<ca::rulesystem::Filter>& filter, std::function<void()> action,
                std::initializer_list<const ca::rulesystem::Filter*> read = {});

    ca::messaging::MSG_OUT* out_;
    MessageDictionary* dictionary_;
    MessagingRuleList* rules_;
    RuleSourceIndex index_;
    bool indexed_ = true;
};

// For each rule in list order: starts its filter with the lookup and runs
// its action once per node the filter yields. A rule whose sources the
// lookup's occupancy rules out would yield nothing and is not started.
// Nothing is caught: an exception ends the loop at once.
void evaluateRules(MessagingRuleList const& rules, ca::rulesystem::CodeLookup& lookup);
// The same, finding the rules to run through the index when it describes
// the list.
void evaluateRules(MessagingRuleList const& rules, ca::rulesystem::CodeLookup& lookup,
                   const RuleSourceIndex& index);

}  // namespace ca::messagegen

// Appends the rules of the fifteen rule source files to the registry's
// list, file by file in a fixed order.
void registerAllMessagingRules(ca::messagegen::MessagingRuleRegistry& registry);

namespace ca::messagegen {

// The rules of registerAllMessagingRules, registered once per process on
// first use and then only read: every engine on every thread runs them,
// each thread with its own filter state and the output it binds.
struct SharedMessagingRules {
    MessagingRuleList rules;
    MessagingRuleRegistry registry{rules};
};
// Threads that ask at once register the rule files between them, each file
// into a registry of its own (they intern no text the intern table does not
// start with, so the order they run in changes no intern index); the rules
// then stand in the order of registerAllMessagingRules. A failed
// registration fails this and every later call.
const SharedMessagingRules& sharedMessagingRules();

}  // namespace ca::messagegen
