// A query chain on a name the file never calls pulls its source once.
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;
using ca::core::LetterCase;
using ca::usedef::SetterStyle;

// The calls of a name, counting the pulls.
class CountedCalls final : public FunctionCall {
public:
    // The calls come from an inner filter that start, next and current pass through to; this class
    // adds only the count.
    explicit CountedCalls(IdKey key) : inner_(std::make_shared<FunctionCallWithIdKey>(key)) {}
    void start(CodeLookup& lookup) override { inner_->start(lookup); }
    const TreeNode* next() override {
        // Counted before the inner filter answers, so the last pull, which returns null, is
        // included. Starting again does not reset the count.
        ++pulls;
        return inner_->next();
    }
    const TreeNode* current() const override { return inner_->current(); }
    bool refersTo(const Filter* other) const override { return isSelf(other); }
    int pulls = 0;

private:
    std::shared_ptr<FunctionCallWithIdKey> inner_;
};

TEST(QueryChainPulls, UncalledNameCostsOnePull) {
    ParsedFile p("x = 'abc';\ndisp(x)\nset(x, 'Mode', 1)\n");
    std::vector<std::function<std::shared_ptr<Filter>(std::shared_ptr<FunctionCall>)>> const chains{
        [](auto c) { return c->getInputArgument(1)->evaluatesToLiteral(u"abc", SetterStyle::AnyUseIfNoPartial,
                                                                        LetterCase::CaseSensitive); },
        [](auto c) { return c->getParameterNameWithValue(u"Mode", 1); },
        [](auto c) { return c->getAllInputArguments()->isFunctionCall(IdKey::K_strfind, SetterStyle::SingleUse); },
        [](auto c) { return c->resolvesToExpression(); },
    };
    for (auto const& chain : chains) {
        // Each chain gets a source of its own, because the count runs on for the life of the
        // object.
        auto calls = make<CountedCalls>(IdKey::K_sprintf);
        auto f = chain(calls);
        EXPECT_TRUE(drain(*f, *p.lookup).empty());
        // The single pull is the one that finds no call. A second one would mean that the chain
        // asks again after the end.
        EXPECT_EQ(calls->pulls, 1);
        auto used = make<CountedCalls>(IdKey::K_disp);
        drain(*chain(used), *p.lookup);
        // disp is called once: one pull for the call and one for the end. What the chain yields
        // does not matter here.
        EXPECT_EQ(used->pulls, 2);
    }
}

}  // namespace
