// The rule registry's add forms and the evaluation loop over the rules.
#include "messagegen/MessagingRules.hpp"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "messagegen/rules/RuleFiles.hpp"

namespace ca::messagegen {

using ca::rulesystem::Filter;

// Keeps rules as pairs of a filter and an action, and runs the action once for each node the
// filter yields. The add forms wrap a callback into such an action and pass it to append, which
// notes the source lists the filter draws from. Evaluation skips rules whose lists hold nothing in
// the code at hand, testing them one by one or through RuleSourceIndex. The shared rule set is
// registered once, by whichever threads ask for it while files are left to take.
void MessagingRuleRegistry::append(const std::shared_ptr<Filter>& filter, std::function<void()> action,
                                   std::initializer_list<const Filter*> read) {
    auto rule = std::make_unique<MessagingRule>(MessagingRule{filter, std::move(action)});
    if (filter) {
        bool drawsFromRead = true;
        // The action also reads the current node of these filters. If one is null or the main
        // filter does not refer to it, no sources are recorded for the rule.
        for (const Filter* f : read) drawsFromRead = drawsFromRead && f != nullptr && filter->refersTo(f);
        std::vector<ca::rulesystem::SourceList> sources;
        if (drawsFromRead && filter->addSourceLists(sources)) {
            for (auto const& s : sources) rule->sourceBits.push_back(ca::rulesystem::ListOccupancy::bitOf(s));
            // An empty source list ends up as kSeveralSources too: mayYield then finds no bit to
            // test, and the rule is not run.
            if (rule->sourceBits.size() == 1) rule->sourceBit = rule->sourceBits.front();
            else rule->sourceBit = MessagingRule::kSeveralSources;
        }
    }
    // The index keeps the rule's address, which stays valid when the unique_ptr moves into the
    // list.
    if (indexed_) index_.add(*rule);
    rules_->push_back(std::move(rule));
}

void RuleSourceIndex::add(const MessagingRule& rule) {
    auto const position = static_cast<std::uint32_t>(rules_.size());
    rules_.push_back(&rule);
    // Rounds up: 64 rules fit one word, and the 65th, at position 64, opens a second word at its
    // bit 0.
    std::size_t const words = (rules_.size() + 63) / 64;
    always_.resize(words, 0);
    if (byBit_.empty()) byBit_.resize(ca::rulesystem::ListOccupancy::bitCount());
    std::uint64_t const mask = std::uint64_t{1} << (position % 64);
    // A rule without a filter is marked here as well; evaluateRules passes over it.
    if (rule.sourceBit == MessagingRule::kUnknownSources || !rule.filter) always_[position / 64] |= mask;
    else
        for (std::uint16_t b : rule.sourceBits) {
            byBit_[b].push_back(position);
            read_.add(b);
        }
}

// Compares the size and the two end addresses only, so list and index must grow in step: a rule
// exchanged in the middle would go unnoticed.
bool RuleSourceIndex::describes(MessagingRuleList const& rules) const {
    return rules.size() == rules_.size() &&
           (rules.empty() || (rules.front().get() == rules_.front() && rules.back().get() == rules_.back()));
}

void RuleSourceIndex::select(ca::rulesystem::ListOccupancy const& occupancy, std::span<std::uint64_t> chosen) const {
    occupancy.forEachCommonBit(read_, [this, &chosen](std::uint16_t bit) {
        // Bits are only set, not cleared, so a rule reached through several lists is still chosen
        // once. The span needs a word for every 64 rules.
        for (std::uint32_t p : byBit_[bit]) chosen[p / 64] |= std::uint64_t{1} << (p % 64);
    });
}

namespace {

// Kept per thread, so that threads running the same rules can each write to their own output.
thread_local ca::messaging::MSG_OUT* tBoundOut = nullptr;
thread_local MessageDictionary* tBoundDictionary = nullptr;

}  // namespace

// Bindings nest: each remembers the one before it and restores it at its end. They must therefore
// end in reverse order, on the thread that made them.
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

void MessagingRuleRegistry::adopt(MessagingRuleRegistry& other) {
    // The rules must be indexed before the splice, which empties the other list. Splicing moves
    // the list nodes themselves, so the indexed addresses stay valid.
    for (auto const& rule : *other.rules_) index_.add(*rule);
    rules_->splice(rules_->end(), *other.rules_);
}

namespace {

using RegisterFile = void (*)(MessagingRuleRegistry&);

// The rule files in the order of registerAllMessagingRules.
constexpr RegisterFile kRuleFiles[] = {
    registerAGCRules,
    registerPathRules,
    registerDspRules,
    registerAddruleRules,
    registerCornerRules,
    registerRepmatAndNumberOfChannelsRules,
    registerGraphicsOptionLoadRules,
    registerDisplayEndSprintfRules,
    registerStringAndPlotRules,
    registerSystemObjectRules,
    registerOptimproblemRules,
    registerMarrowfenOptionsRules,
    registerSmithchartRules,
    registerSimRules,
    registerWlanGeneratorConfigRules,
};
constexpr std::size_t kRuleFileCount = std::size(kRuleFiles);

// The order the files are taken in: the costliest first, so the last to
// finish is a small one.
constexpr std::uint8_t kTakeOrder[kRuleFileCount] = {8, 0, 6, 5, 7, 9, 10, 2, 1, 3, 4, 11, 12, 13, 14};

// The registration shared by the threads that take part in it.
class RuleAssembly {
public:
    // Each file gets a list and registry of its own, so threads can register without a lock.
    // Indexing waits until adopt, when the final positions are known.
    RuleAssembly() {
        for (std::size_t f = 0; f < kRuleFileCount; ++f)
            registries_[f] = std::make_unique<MessagingRuleRegistry>(lists_[f], MessagingRuleRegistry::Unindexed{});
    }

    // Registers files until none is left, then waits for the others.
    const SharedMessagingRules& take() {
        for (;;) {
            // Hands each number to one thread only. Relaxed order is enough, as the registered
            // rules are passed on through done_.
            const std::size_t k = next_.fetch_add(1, std::memory_order_relaxed);
            if (k >= kRuleFileCount) break;
            // The take order does not change the rule order, as results are stored by file: the
            // first thread takes file 8 and fills registries_[8].
            const std::size_t f = kTakeOrder[k];
            try {
                kRuleFiles[f](*registries_[f]);
            } catch (...) {
                // A failed file must still be counted below, or finish would not run and the
                // waiting threads would hang.
                failures_[f] = std::current_exception();
            }
            // Only the thread that raises the count from 14 to 15 joins the lists. The
            // acquire-release order lets it see what the other threads registered.
            if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == kRuleFileCount) finish();
        }
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return finished_; });
        // The failure is kept, so later calls throw it again rather than try the registration
        // anew.
        if (failure_) std::rethrow_exception(failure_);
        return *shared_;
    }

private:
    void finish() {
        std::exception_ptr failure;
        SharedMessagingRules* shared = nullptr;
        // Picks the first failure in file order, whichever came first in time.
        for (const std::exception_ptr& f : failures_)
            if (f && !failure) failure = f;
        if (!failure) {
            try {
                shared = new SharedMessagingRules();  // lives until the process ends
                for (auto& registry : registries_) shared->registry.adopt(*registry);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // The joining is done outside the lock, which covers only the handing over of the result.
        std::lock_guard lock(mutex_);
        shared_ = shared;
        failure_ = failure;
        finished_ = true;
        ready_.notify_all();
    }

    MessagingRuleList lists_[kRuleFileCount];
    std::unique_ptr<MessagingRuleRegistry> registries_[kRuleFileCount];
    std::exception_ptr failures_[kRuleFileCount];
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> done_{0};
    std::mutex mutex_;
    std::condition_variable ready_;
    bool finished_ = false;
    SharedMessagingRules* shared_ = nullptr;
    std::exception_ptr failure_;
};

}  // namespace

const SharedMessagingRules& sharedMessagingRules() {
    // Only the construction happens inside the static's initialization. take runs after it, so
    // threads arriving together share the work instead of waiting for one. The assembly must also
    // stay alive because the actions point to the per-file registries, even after adopt has moved
    // the rules.
    static RuleAssembly* const assembly = new RuleAssembly();  // lives until the process ends
    return assembly->take();
}

void MessagingRuleRegistry::add(const std::shared_ptr<Filter>& filter, RuleCallback callback) {
    // The action holds the registry by plain pointer, so the registry must outlive the rule; the
    // filter is shared.
    append(filter, [registry = this, filter, callback = std::move(callback)] {
        callback(registry->getOut(), registry->getDictionary(), filter->current());
    });
}

void MessagingRuleRegistry::add(const std::shared_ptr<Filter>& primary, const std::shared_ptr<Filter>& secondary,
                                RuleCallback callback) {
    append(
        primary,
        [registry = this, secondary, callback = std::move(callback)] {
            // Runs once per match of the primary, but hands over the node where the secondary
            // stands at that moment.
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
    // Bits of single lists lie below kSeveralSources, so such a rule is settled without reading
    // sourceBits.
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
        // next already stands on the first node here, so the action comes before the advance:
        // three nodes mean three runs and four calls of next.
        do action();
        while (filter.next() != nullptr);
    }
}

void evaluateRules(MessagingRuleList const& rules, ca::rulesystem::CodeLookup& lookup, const RuleSourceIndex& index) {
    if (rules.empty()) return;
    const ca::rulesystem::ListOccupancy* const occupancy = lookup.getOccupancy();
    // Without occupancy, or with an index built for other rules, the plain loop tests each rule
    // itself.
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
    // Runs on the calling thread, and a file that throws ends the loop with the rules of the
    // earlier files already added.
    for (const ca::messagegen::RegisterFile file : ca::messagegen::kRuleFiles) file(registry);
}
