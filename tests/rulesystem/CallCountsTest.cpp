// The count and placement filters of calls on parsed trees.
#include "platform/base/Exception.hpp"
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;

using Make = std::function<std::shared_ptr<FunctionCall>(std::shared_ptr<FunctionCall>)>;

// The calls of max that the filter keeps, as written.
std::vector<std::string> kept(ParsedFile& p, Make const& make) {
    // A fresh source is built for each call and handed to make, which wraps it in the filter under
    // test. Results keep the order in which the filter yields them, so expected lists must follow
    // that order too.
    auto f = make(std::make_shared<FunctionCallWithIdKey>(IdKey::K_max));
    std::vector<std::string> out;
    for (const TreeNode* n : drain(*f, *p.lookup)) out.push_back(p.source(n));
    return out;
}

// The first line makes c a variable, so c{:} in the later calls is an argument whose expansion is
// not a fixed count. The last two lines differ only in their parentheses.
constexpr const char* kCalls =
    "c = {1, 2};\n"
    "max(a, b)\n"
    "max(a)\n"
    "max(a, b, d)\n"
    "max(a, c{:})\n"
    "max(c{:})\n"
    "max()\n"
    "max\n";

TEST(CallCounts, InputCounts) {
    ParsedFile p(kCalls);
    using V = std::vector<std::string>;
    // An exact count needs a fixed number of arguments: max(a, c{:}) is left out although it is
    // written with two, and max(c{:}) matches no exact count here.
    EXPECT_EQ(kept(p, [](auto s) { return s->hasStaticInputArgumentCount(2); }), (V{"max(a, b)"}));
    EXPECT_EQ(kept(p, [](auto s) { return s->hasStaticInputArgumentCount(0); }), (V{"max()", "max"}));
    EXPECT_EQ(kept(p, [](auto s) { return s->hasInputArgumentCountGreaterThan(1); }),
              (V{"max(a, b)", "max(a, b, d)", "max(a, c{:})"}));
    // The two comparisons do not split the calls between them: max(a, c{:}) passes both "greater
    // than 1" and "less than 2", while max(c{:}) passes only the second.
    EXPECT_EQ(kept(p, [](auto s) { return s->hasInputArgumentCountLessThan(2); }),
              (V{"max(a)", "max(a, c{:})", "max(c{:})", "max()", "max"}));
}

TEST(CallCounts, MostSaturatesInsteadOfWrapping) {
    // 1 + 4,295 x 1,000,000 passes 2^32 - 1.
    std::string source = "c = {1};\nmax(a";
    // With a in front, this call ends up with 4,296 written arguments, of which 4,295 are c{:}.
    for (int i = 0; i < 4295; ++i) source += ", c{:}";
    source += ")\nmax(a, c{:})\n";
    ParsedFile p(source);
    auto got = kept(p, [](auto s) { return s->hasInputArgumentCountLessThan(5); });
    // The short call in the same source must survive, which shows that the filter has not simply
    // rejected everything containing c{:}.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "max(a, c{:})");
}

TEST(CallCounts, OutputCounts) {
    struct Case {
        const char* source;
        unsigned outputs;
    };
    // The surroundings of a call decide its count. A bracketed left side counts each slot, ~
    // included, so [a, ~, b] gives 3. Use as an operand, assigned value or condition gives 1. A
    // plain statement, a command form such as "max on" and the body of an anonymous function give
    // 0.
    for (auto const& c : std::vector<Case>{
             {"[a, b] = max(x);\n", 2},
             {"[a, ~, b] = max(x);\n", 3},
             {"max(x);\n", 0},
             {"max(x)\n", 0},
             {"x = max(1) + 2;\n", 1},
             {"x = max(1);\n", 1},
             {"s.f = max(1);\n", 1},
             {"if max(1), end\n", 1},
             {"g = @() max(1);\n", 0},
             {"max on\n", 0},
         }) {
        ParsedFile p(c.source);
        auto s = std::make_shared<FunctionCallWithIdKey>(IdKey::K_max);
        auto calls = drain(*s, *p.lookup);
        ASSERT_EQ(calls.size(), 1u) << c.source;
        EXPECT_EQ(outputArgumentCount(calls[0]), c.outputs) << c.source;
        EXPECT_EQ(drain(*s->hasStaticOutputArgumentCount(c.outputs), *p.lookup).size(), 1u) << c.source;
        // Together with the exact match above, this pins the boundary: a call with 2 outputs
        // matches "2" but not "greater than 2".
        EXPECT_EQ(drain(*s->hasStaticOutputArgumentCountGreaterThan(c.outputs), *p.lookup).size(), 0u) << c.source;
    }
}

TEST(CallCounts, DottedCallsAreCountedAtTheirIndexing) {
    // The source yields the dot node, not the indexing around it, so both counts have to be found
    // from that node's surroundings.
    ParsedFile p("[a, b] = event.listener(1, 2);\nevent.listener(3)\nx = event.listener;\n");
    auto s = std::make_shared<FunctionCallWithDottedIdKey>(std::vector<IdKey>{IdKey::K_event, IdKey::K_listener});
    auto dots = drain(*s, *p.lookup);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(outputArgumentCount(dots[0]), 2u);
    EXPECT_EQ(outputArgumentCount(dots[1]), 0u);
    EXPECT_EQ(outputArgumentCount(dots[2]), 1u);
    EXPECT_EQ(p.source(firstInputArgument(dots[0])), "1");
    // Without parentheses there is no first argument, and the result is a null pointer.
    EXPECT_EQ(firstInputArgument(dots[2]), nullptr);
    EXPECT_EQ(drain(*s->hasStaticInputArgumentCount(2), *p.lookup).size(), 1u);
}

TEST(CallCounts, OutputCountOfANonCallIsAnInternalFault) {
    ParsedFile p("x = 1;\n");
    EXPECT_THROW(outputArgumentCount(p.node(TKIND::ID, 1)), ca::utils::FatalInternalException);
    EXPECT_THROW(outputArgumentCount(ca::core::nullNode()), ca::utils::FatalInternalException);
    // Having the kind of a call is not enough: this node stands alone, outside any parsed tree,
    // and still raises the fault.
    TreeNode orphan;
    orphan.kind = TKIND::CALL;
    EXPECT_THROW(outputArgumentCount(&orphan), ca::utils::FatalInternalException);
}

TEST(CallCounts, Placement) {
    ParsedFile p(
        "max(1);\n"
        "function f\n"
        "max(2);\n"
        "function g\n"
        "max(3);\n"
        "end\n"
        "end\n"
        "function h\n"
        "max(4);\n"
        "end\n");
    using V = std::vector<std::string>;
    EXPECT_EQ(kept(p, [](auto s) { return s->isInFunction(); }), (V{"max(2)", "max(3)", "max(4)"}));
    // Only the function directly around the call matters. f contains g, so max(2) is kept; g and h
    // contain no function, so max(3) and max(4) are not.
    EXPECT_EQ(kept(p, [](auto s) { return s->isInFunctionWithNestedFunction(); }), (V{"max(2)"}));
    // The first line is 8 characters with its line end, so max(1) lies below position 10 and every
    // later call above it.
    EXPECT_EQ(kept(p, [](auto s) { return s->where([](const TreeNode* n) { return n->getPos() > 10; }); }),
              (V{"max(2)", "max(3)", "max(4)"}));
    // An empty predicate is accepted both when the filter is built and by start; the exception
    // comes only when next has a candidate to test.
    auto empty = std::make_shared<FunctionCallWithIdKey>(IdKey::K_max)->where(NodePredicate());
    empty->start(*p.lookup);
    EXPECT_THROW(empty->next(), std::bad_function_call);
}

}  // namespace
