// And and All over parsed source: which calls reach the second branch, how
// often, and what each combinator yields across files.
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
using ca::usedef::SetterStyle;

// A filter that counts its pulls and what it hands on.
class Counting final : public FunctionCall {
public:
    explicit Counting(std::shared_ptr<FunctionCall> source) : source_(std::move(source)) {}
    void start(CodeLookup& lookup) override { source_->start(lookup); }
    const TreeNode* next() override {
        ++pulls;
        const TreeNode* n = source_->next();
        if (n != nullptr) handed.push_back(n);
        return n;
    }
    const TreeNode* current() const override { return source_->current(); }
    bool refersTo(const Filter* other) const override { return isSelf(other) || source_->refersTo(other); }

    int pulls = 0;
    std::vector<const TreeNode*> handed;

private:
    std::shared_ptr<FunctionCall> source_;
};

// f's calls split: first branch the 'N' parameter names, second branch the
// first argument when it is a call of g. The second branch starts at a
// counter so the test sees what the secondary hands out.
struct ParameterAndArgument {
    std::shared_ptr<Splitter<FunctionCall>> splitter;
    std::shared_ptr<Expression> first;
    std::shared_ptr<Counting> secondary;
    std::shared_ptr<FunctionCall> second;
    std::shared_ptr<Expression> conjunction;

    explicit ParameterAndArgument(std::u16string parameter = u"N") {
        splitter = make<FunctionCallWithIdKey>(IdKey::K_max)->split();
        first = splitter->getPrimary()->getParameterName(parameter);
        secondary = make<Counting>(splitter->getSecondary());
        second = secondary->getInputArgument(1)->isFunctionCall(IdKey::K_min, SetterStyle::NoSetter);
        conjunction = make<And<Expression, FunctionCall, FunctionCall>>(first, second, splitter);
    }
};

TEST(And, OnlyCallsTheFirstBranchMatchedReachTheSecond) {
    // The splitter cases: max(x, 'N', 1) and max(y): only the first call is
    // handed out, once, after 'N' was found in it.
    ParsedFile p("max(min(1), 'N', 1);\nmax(min(2));\n");
    ParameterAndArgument r;
    EXPECT_EQ(p.drainSources(*r.conjunction), (std::vector<std::string>{"CHARVECTOR 'N'"}));
    ASSERT_EQ(r.secondary->handed.size(), 1u);
    EXPECT_EQ(p.source(r.secondary->handed[0]), "max(min(1), 'N', 1)");
}

TEST(And, TwoMatchesOfOneCallAskTheSecondBranchTwice) {
    ParsedFile p("max(min(1), 'N', 1, 'N', 2);\n");
    ParameterAndArgument r;
    auto yielded = drain(*r.conjunction, *p.lookup);
    ASSERT_EQ(p.sources(yielded), (std::vector<std::string>{"CHARVECTOR 'N'", "CHARVECTOR 'N'"}));
    EXPECT_NE(yielded[0], yielded[1]);
    ASSERT_EQ(r.secondary->handed.size(), 2u);
    EXPECT_EQ(r.secondary->handed[0], r.secondary->handed[1]);
}

TEST(And, ASourceWithoutCallsAsksNothing) {
    ParsedFile p("x = 1;\n");
    ParameterAndArgument r;
    EXPECT_TRUE(drain(*r.conjunction, *p.lookup).empty());
    EXPECT_EQ(r.secondary->pulls, 0);
    EXPECT_EQ(r.conjunction->current(), nullptr);
}

TEST(And, ARejectedCallCostsOnePullAndTheNextMatchGoesOn) {
    ParsedFile p("max(zeros(1), 'N', 1);\nmax(min(3), 'N', 2);\n");
    ParameterAndArgument r;
    r.conjunction->start(*p.lookup);
    const TreeNode* n = r.conjunction->next();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(p.source(r.splitter->current()), "max(min(3), 'N', 2)");
    // Rejected, the second branch pulled the secondary once more to end its
    // answer: two pulls for the first call, one for the second.
    EXPECT_EQ(r.secondary->pulls, 3);
    // The second branch's node for the same call stays readable.
    EXPECT_EQ(p.source(r.second->current()), "min(3)");
    EXPECT_EQ(r.conjunction->next(), nullptr);
    EXPECT_EQ(r.conjunction->current(), nullptr);
}

TEST(And, ASecondStartLeavesNoArmedFlagAndSeesOnlyTheNewFile) {
    ParsedFile a("max(min(1), 'N', 1);\n");
    ParsedFile b("max(zeros(1), 'N', 1);\nmax(min(2), 'M', 1);\n");
    ParameterAndArgument r;
    r.conjunction->start(*a.lookup);
    ASSERT_NE(r.conjunction->next(), nullptr);  // armed once, consumed
    r.splitter->arm();                          // left armed by a broken run
    EXPECT_TRUE(b.drainSources(*r.conjunction).empty());
    EXPECT_FALSE(r.splitter->isArmed());
    // One question for b: its first call, asked once.
    ASSERT_EQ(r.secondary->handed.size(), 2u);
    EXPECT_EQ(b.source(r.secondary->handed[1]), "max(zeros(1), 'N', 1)");
}

TEST(And, RefersToBothBranchesButAsksNoSplitter) {
    ParameterAndArgument r;
    EXPECT_TRUE(r.conjunction->refersTo(r.conjunction.get()));
    EXPECT_TRUE(r.conjunction->refersTo(r.first.get()));
    EXPECT_TRUE(r.conjunction->refersTo(r.secondary.get()));
    EXPECT_TRUE(r.conjunction->refersTo(r.splitter->source.get()));  // through the branches
    auto other = make<FunctionCallWithIdKey>(IdKey::K_max);
    EXPECT_FALSE(r.conjunction->refersTo(other.get()));
}

TEST(And, CanBeTheSourceOfFurtherQueries) {
    ParsedFile p("max(min(1), 'N', 1);\nmax(min(2), 'N', 'x');\n");
    ParameterAndArgument r;
    auto literal = r.conjunction->getNextArgumentIf([](const TreeNode*) { return true; })
                       ->evaluatesToLiteral(1, SetterStyle::NoSetter);
    EXPECT_EQ(p.drainSources(*literal), (std::vector<std::string>{"INT 1"}));
}

TEST(All, YieldsEachChildInTurnWithRepeats) {
    ParsedFile p("max(1, 2);\nmin(3);\n");
    auto maxArgs = make<FunctionCallWithIdKey>(IdKey::K_max)->getAllInputArguments();
    auto minArgs = make<FunctionCallWithIdKey>(IdKey::K_min)->getAllInputArguments();
    auto again = make<FunctionCallWithIdKey>(IdKey::K_max)->getInputArgument(1);
    auto againToo = make<FunctionCallWithIdKey>(IdKey::K_max)->getInputArgument(1);
    auto none = make<FunctionCallWithIdKey>(IdKey::K_zeros)->getInputArgument(1);
    struct Case {
        std::vector<std::shared_ptr<Expression>> children;
        std::vector<std::string> want;
    } const cases[] = {
        {{maxArgs, minArgs}, {"INT 1", "INT 2", "INT 3"}},
        {{none, minArgs}, {"INT 3"}},
        {{none, none}, {}},
        {{again, maxArgs, againToo}, {"INT 1", "INT 1", "INT 2", "INT 1"}},
    };
    for (auto const& c : cases) {
        auto all = make<All<Expression>>(c.children);
        EXPECT_EQ(p.drainSources(*all), c.want);
        EXPECT_EQ(all->next(), nullptr);  // stays exhausted
        EXPECT_EQ(p.drainSources(*all), c.want) << "a new start drains again";
    }
    auto all = make<All<Expression>>(std::vector<std::shared_ptr<Expression>>{none, minArgs});
    EXPECT_TRUE(all->refersTo(minArgs.get()));
    EXPECT_FALSE(all->refersTo(maxArgs.get()));
}

TEST(Splitter, BranchesNeedASharedSplitter) {
    Splitter<FunctionCall> onStack(make<FunctionCallWithIdKey>(IdKey::K_max));
    EXPECT_THROW(onStack.getPrimary(), std::bad_weak_ptr);
    EXPECT_THROW(onStack.getSecondary(), std::bad_weak_ptr);
}

}  // namespace
