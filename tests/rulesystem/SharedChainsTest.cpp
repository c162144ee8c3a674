// One chain run by several threads at once: each thread keeps its own
// place in every filter, so interleaved runs over different files give
// what each run gives alone.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
using ca::usedef::SetterStyle;

// Chains over the stateful filters: sources, a traversal, conditions, a
// splitter joined by And, and All.
std::vector<std::shared_ptr<Filter>> chains() {
    auto const splitter = make<FunctionCallWithIdKey>(IdKey::K_max)->split();
    auto const first = splitter->getPrimary()->getParameterName(u"N");
    auto const second =
        splitter->getSecondary()->getInputArgument(1)->isFunctionCall(IdKey::K_min, SetterStyle::NoSetter);
    std::vector<std::shared_ptr<FunctionCall>> calls{
        make<FunctionCallWithIdKey>(IdKey::K_min),
        make<FunctionCallWithDottedIdKey>(std::vector<IdKey>{IdKey::K_event, IdKey::K_listener})};
    return {make<And<Expression, FunctionCall, FunctionCall>>(first, second, splitter),
            make<FunctionCallWithIdKey>(IdKey::K_max)->getAllInputArguments(),
            make<All<FunctionCall>>(calls)};
}

// Two threads take turns: each start and each next of one is followed by
// a step of the other, until both chains are drained.
class Turns {
public:
    void wait(int self) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return turn_ == self || done_[1 - self]; });
    }
    void pass(int self, bool finished) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_[self] = done_[self] || finished;
        turn_ = 1 - self;
        ready_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    int turn_ = 0;
    bool done_[2] = {false, false};
};

TEST(SharedChains, InterleavedThreadsKeepTheirOwnPlaces) {
    ParsedFile a("max(min(1), 'N', 1);\nmax(min(2));\nevent.listener(1)\nmin(3)\n");
    ParsedFile b("x = max(1, 2, 3);\nmin(4); min(5);\nmax(min(6), 'N', 7);\n");
    for (auto const& chain : chains()) {
        std::vector<const TreeNode*> const aloneA = drain(*chain, *a.lookup);
        std::vector<const TreeNode*> const aloneB = drain(*chain, *b.lookup);
        ASSERT_FALSE(aloneA.empty());
        ASSERT_FALSE(aloneB.empty());
        Turns turns;
        std::vector<const TreeNode*> got[2];
        auto run = [&](int self, CodeLookup& lookup) {
            turns.wait(self);
            chain->start(lookup);
            turns.pass(self, false);
            for (;;) {
                turns.wait(self);
                const TreeNode* n = chain->next();
                if (n != nullptr) got[self].push_back(n);
                turns.pass(self, n == nullptr);
                if (n == nullptr) break;
            }
        };
        std::thread ta(run, 0, std::ref(*a.lookup));
        std::thread tb(run, 1, std::ref(*b.lookup));
        ta.join();
        tb.join();
        EXPECT_EQ(got[0], aloneA);
        EXPECT_EQ(got[1], aloneB);
    }
}

// A thread that never started a chain sees none of another thread's run.
TEST(SharedChains, AnotherThreadStartsFromNothing) {
    ParsedFile a("min(1)\n");
    auto const calls = make<FunctionCallWithIdKey>(IdKey::K_min);
    calls->start(*a.lookup);
    ASSERT_NE(calls->next(), nullptr);
    const TreeNode* seen = reinterpret_cast<const TreeNode*>(1);
    std::thread other([&] { seen = calls->current(); });
    other.join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_NE(calls->current(), nullptr);
}

}  // namespace
