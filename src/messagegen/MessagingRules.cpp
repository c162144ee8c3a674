// The rule registry's add forms and the evaluation loop over the rules.
#include "messagegen/MessagingRules.hpp"

#include <stdexcept>
#include <utility>

#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

using ca::rulesystem::Filter;

void MessagingRuleRegistry::append(const std::shared_ptr<Filter>& filter, std::function<void()> action,
                                   std::initializer_list<const Filter*> read) {
    auto rule = std::make_unique<MessagingRule>(MessagingRule{filter, std::move(action)});
    if (filter) {
        bool drawsFromRead = true;
        for (const Filter* f : read) drawsFromRead = drawsFromRead && f != nullptr && filter->refersTo(f);
        std::vector<ca::rulesystem::SourceList> sources;
        if (drawsFromRead && filter->addSourceLists(sources)) {
            for (auto const& s : sources) rule->sourceBits.push_back(ca::rulesystem::ListOccupancy::bitOf(s));
            if (rule->sourceBits.size() == 1) rule->sourceBit = rule->sourceBits.front();
            else rule->sourceBit = MessagingRule::kSeveralSources;
        }
    }
    index_.add(*rule);
    rules_->push_back(std::move(rule));
}

void RuleSourceIndex::add(const MessagingRule& rule) {
    auto const position = static_cast<std::uint32_t>(rules_.size());
    rules_.push_back(&rule);
    std::size_t const words = (rules_.size() + 63) / 64;
    always_.resize(words, 0);
    if (byBit_.empty()) byBit_.resize(ca::rulesystem::ListOccupancy::bitCount());
    std::uint64_t const mask = std::uint64_t{1} << (position % 64);
    if (rule.sourceBit == MessagingRule::kUnknownSources || !rule.filter) always_[position / 64] |= mask;
    else
        for (std::uint16_t b : rule.sourceBits) {
            byBit_[b].push_back(position);
            read_.add(b);
        }
}

bool RuleSourceIndex::describes(MessagingRuleList const& rules) const {
    return rules.size() == rules_.size() &&
           (rules.empty() || (rules.front().get() == rules_.front() && rules.back().get() == rules_.back()));
}

void RuleSourceIndex::select(ca::rulesystem::ListOccupancy const& occupancy, std::vector<std::uint64_t>& chosen) const {
    occupancy.forEachCommonBit(read_, [this, &chosen](std::uint16_t bit) {
        for (std::uint32_t p : byBit_[bit]) chosen[p / 64] |= std::uint64_t{1} << (p % 64);
    });
}

namespace {

thread_local ca::messaging::MSG_OUT* tBoundOut = nullptr;
thread_local MessageDictionary* tBoundDictionary = nullptr;

}  // namespace

RuleOutputBinding::RuleOutputBinding(ca::messaging::MSG_OUT& out, MessageDictionary& dictionary)
    : previousOut_(tBoundOut), previousDictionary_(tBoundDictionary) {
    tBoundOut = &out;
    tBoundDictionary = &dictionary;
}

RuleOutputBinding::~RuleOutputBinding() {
    tBoundOut = previousOut_;
    tBoundDictionary = previousDictionary_;
}

ca::messaging::MSG_OUT& MessagingRuleRegistry::boundOut() {
    if (tBoundOut == nullptr) throw std::logic_error("no rule output is bound on this thread");
    return *tBoundOut;
}

MessageDictionary& MessagingRuleRegistry::boundDictionary() {
    if (tBoundDictionary == nullptr) throw std::logic_error("no rule output is bound on this thread");
    return *tBoundDictionary;
}

const SharedMessagingRules& sharedMessagingRules() {
    static const SharedMessagingRules* const shared = [] {
        auto* made = new SharedMessagingRules();
        ::registerAllMessagingRules(made->registry);
        return made;
    }();
    return *shared;
}

void MessagingRuleRegistry::add(const std::shared_ptr<Filter>& filter, RuleCallback callback) {
    append(filter, [registry = this, filter, callback = std::move(callback)] {
        callback(registry->getOut(), registry->getDictionary(), filter->current());
    });
}

void MessagingRuleRegistry::add(const std::shared_ptr<Filter>& primary, const std::shared_ptr<Filter>& secondary,
                                RuleCallback callback) {
    append(
        primary,
        [registry = this, secondary, callback = std::move(callback)] {
            callback(registry->getOut(), registry->getDictionary(), secondary->current());
        },
        {secondary.get()});
}

void MessagingRuleRegistry::add(const std::shared_ptr<Filter>& first, const std::shared_ptr<Filter>& second,
                                const std::shared_ptr<Filter>& third, TwoNodeRuleCallback callback) {
    append(
        first,
        [registry = this, second, third, callback = std::move(callback)] {
            const ca::core::TreeNode* a = second->current();
            const ca::core::TreeNode* b = third->current();
            callback(registry->getOut(), registry->getDictionary(), a, b);
        },
        {second.get(), third.get()});
}

namespace {

bool mayYield(MessagingRule const& rule, ca::rulesystem::ListOccupancy const& occupancy) {
    std::uint16_t const bit = rule.sourceBit;
    if (bit < MessagingRule::kSeveralSources) return occupancy.mayHold(bit);
    if (bit == MessagingRule::kUnknownSources) return true;
    for (std::uint16_t b : rule.sourceBits)
        if (occupancy.mayHold(b)) return true;
    return false;
}

}  // namespace

void evaluateRules(MessagingRuleList const& rules, ca::rulesystem::CodeLookup& lookup) {
    if (rules.empty()) return;  // the lookup stays unfilled
    // A lookup that cannot tell which lists hold nodes runs every rule.
    static const ca::rulesystem::ListOccupancy kEveryList = ca::rulesystem::ListOccupancy::full();
    const ca::rulesystem::ListOccupancy* occupancy = lookup.getOccupancy();
    if (occupancy == nullptr) occupancy = &kEveryList;
    for (auto const& rule : rules) {
        if (!rule || !rule->filter || !mayYield(*rule, *occupancy)) continue;
        // The rule list only grows while the engine lives, so the rule's
        // filter and action stay alive for the run whatever the action does.
        Filter& filter = *rule->filter;
        filter.start(lookup);
        if (filter.next() == nullptr) continue;
        std::function<void()> const& action = rule->action;
        do action();
        while (filter.next() != nullptr);
    }
}

void evaluateRules(MessagingRuleList const& rules, ca::rulesystem::CodeLookup& lookup, const RuleSourceIndex& index) {
    if (rules.empty()) return;
    const ca::rulesystem::ListOccupancy* const occupancy = lookup.getOccupancy();
    if (occupancy == nullptr || !index.describes(rules)) {
        evaluateRules(rules, lookup);
        return;
    }
    index.forEachRuleToRun(*occupancy, [&lookup](MessagingRule const& rule) {
        if (!rule.filter) return;
        Filter& filter = *rule.filter;
        filter.start(lookup);
        if (filter.next() == nullptr) return;
        std::function<void()> const& action = rule.action;
        do action();
        while (filter.next() != nullptr);
    });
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
