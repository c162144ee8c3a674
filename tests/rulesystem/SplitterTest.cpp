// The splitter: ownership, forwarding, and its start and arming.
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;

TEST(Splitter, ForwardsToItsSourceAndStartDisarms) {
    ParsedFile p("max(1);\nmax(2);\n");
    auto s = make<FunctionCallWithIdKey>(IdKey::K_max);
    auto split = s->split();
    EXPECT_EQ(split->source, s);
    EXPECT_FALSE(split->isArmed());
    split->arm();
    EXPECT_TRUE(split->isArmed());
    // Armed just before on purpose: a start has to clear the flag, or a second run would begin in
    // the armed state of the first.
    split->start(*p.lookup);
    EXPECT_FALSE(split->isArmed());
    const TreeNode* first = split->next();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(split->current(), first);
    // Splitter and source share one place, so advancing the splitter moves the source as well.
    EXPECT_EQ(s->current(), first);
    EXPECT_EQ(p.source(split->next()), "max(2)");
    EXPECT_EQ(split->next(), nullptr);
    EXPECT_EQ(split->current(), nullptr);
    EXPECT_TRUE(split->refersTo(s.get()));
}

TEST(Splitter, SplitNeedsASharedReceiver) {
    // No shared_ptr owns a stack object, so split() cannot obtain an owning pointer to it and
    // throws.
    FunctionCallWithIdKey onStack(IdKey::K_max);
    EXPECT_THROW(onStack.split(), std::bad_weak_ptr);
}

}  // namespace
