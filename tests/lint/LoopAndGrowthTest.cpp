// The parfor objects of the loop checks, and the bound on the search for a
// preallocation.
#include <gtest/gtest.h>

#include <string>

#include "core/Accessors.hpp"
#include "driver/EngineTestSupport.hpp"
#include "lint/Lint.hpp"
#include "support/LintRun.hpp"

namespace {

using ca::core::TKIND;
using vlint_test::EngineFixture;

class ParforObjects : public ::testing::Test, public EngineFixture {};

TEST_F(ParforObjects, OnePerReachedLoopNewestFirst) {
    lint(u"function f\nparfor i = 1:3\n  parfor j = 1:2\n  end\nend\nreturn\nparfor k = 1:2\nend\n");
    auto const& loops = engine.getParforLoops();
    ASSERT_EQ(std::distance(loops.begin(), loops.end()), 2);
    // The inner loop is finished first, so the outer one is at the head.
    std::u16string const names[] = {u"i", u"j"};
    int n = 0;
    for (auto const& loop : loops) {
        ASSERT_TRUE(loop->getLoop()->is(TKIND::PARFOR));
        EXPECT_EQ(loop->getStart(), loop->getLoop()->getPos());
        EXPECT_GT(loop->getEnd(), loop->getStart());
        ASSERT_EQ(loop->getVariables().size(), 1u);
        auto const& index = loop->getVariables().front();
        ASSERT_EQ(index.size(), 1u);
        EXPECT_EQ(index.front().node->getText().str(), names[n]);
        EXPECT_TRUE(index.front().flags.test(ParforFlag::INDEX));
        EXPECT_EQ(index.front().flags.bits(), 1u << static_cast<unsigned>(ParforFlag::INDEX));
        ++n;
    }
}

// x = zeros, then `count` assignments that do not size x, then a loop that
// grows x by its index.
std::u16string preallocatedFarBack(int count) {
    std::u16string s = u"function f(n)\nx = zeros(1, n);\n";
    for (int i = 0; i < count; ++i) s += u"x(1) = 1;\n";
    s += u"for i = 1:n\n  x(i) = i;\nend\ndisp(x);\n";
    return s;
}

TEST(Preallocation, AtMost201DefinitionsAreExamined) {
    for (auto const& [count, grows] : {std::pair{0, false}, {200, false}, {201, true}, {10000, true}}) {
        vlint_test::LintRun const run = vlint_test::analyse(preallocatedFarBack(count), {u"-id"});
        EXPECT_EQ(run.has(u"AGROW"), grows) << count;
    }
}

TEST(Preallocation, LaterDefinitionsAndJoins) {
    // A definition by an empty matrix or a number does not size the array.
    for (char16_t const* start : {u"x = [];\n", u"x = 0;\n", u"x = {};\n"}) {
        std::u16string s = u"function f(n)\n";
        s += start;
        s += u"for i = 1:n\n  x(i) = i;\nend\ndisp(x);\n";
        EXPECT_TRUE(vlint_test::analyse(s, {u"-id"}).has(u"AGROW")) << ca::text::toUtf8(start);
    }
    // A join is entered by its left branch: the allocation in one branch
    // before the loop counts.
    EXPECT_FALSE(vlint_test::analyse(u"function f(n, c)\nif c\n  x = zeros(1, n);\nelse\n  x = ones(1, n);\nend\n"
                                     u"for i = 1:n\n  x(i) = i;\nend\ndisp(x);\n",
                                     {u"-id"})
                     .has(u"AGROW"));
    // An assignment in the same loop does not preallocate.
    EXPECT_TRUE(vlint_test::analyse(u"function f(n)\nfor i = 1:n\n  x(1) = 0;\n  x(i) = i;\nend\ndisp(x);\n", {u"-id"})
                    .has(u"AGROW"));
}

}  // namespace
