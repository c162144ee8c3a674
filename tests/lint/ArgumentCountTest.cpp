// The argument-count table behind LTARG and GTARG, row by row through
// parsed calls, and the saturating count of expanding arguments.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/Accessors.hpp"
#include "core/IdKey.hpp"
#include "core/TreeUtils.hpp"
#include "driver/EngineTestSupport.hpp"
#include "lint/CallChecks.hpp"
#include "platform/base/Text.hpp"
#include "support/LintRun.hpp"

namespace {

using ca::text::fromUtf8;
using vlint_test::analyse;
using vlint_test::at;
using vlint_test::Finding;
using vlint_test::only;

// Checks the argument limits of known functions against a second, hand-written table. The rows are
// compared once with what argumentLimits returns for each key, and once with the messages that
// linting generated calls produces just below, at and just above the limits. The remaining tests
// cover arguments such as c{:}, which satisfy a minimum but do not count against a maximum. A max
// of kAny stands for no upper limit, and the generated calls then skip the upper checks.
constexpr std::uint32_t kAny = 1000000;

// Both limits are inclusive. A min must be at least 1, because the parsed-call test asks for min -
// 1 arguments and an unsigned 0 would wrap round to a huge count.
struct Row {
    char const* name;
    std::uint32_t min;
    std::uint32_t max;
};

// Written from the function descriptions, in key order from isa (295).
Row const kRows[] = {
    {"isa", 2, 2},         {"nargchk", 1, 4},     {"nargoutchk", 2, 4},  {"narginchk", 2, 2},
    {"isequal", 2, kAny},  {"intersect", 2, 5},   {"union", 1, 5},       {"setdiff", 2, 5},
    {"setxor", 2, 5},      {"ismember", 2, 4},    {"xor", 2, 2},         {"and", 2, 2},
    {"bitand", 2, 3},      {"bitor", 2, 3},       {"bitset", 2, 4},      {"bitshift", 2, 3},
    {"bitxor", 2, 3},      {"bitcmp", 1, 2},      {"bitget", 2, 3},      {"repmat", 2, kAny},
    {"reshape", 2, kAny},  {"permute", 2, 2},     {"ipermute", 2, 2},    {"sub2ind", 2, kAny},
    {"linspace", 2, 3},    {"logspace", 2, 3},    {"str2num", 1, kAny},  {"setfield", 1, kAny},
    {"getfield", 1, kAny}, {"rmfield", 1, kAny},  {"length", 1, kAny},   {"error", 1, kAny},
    {"sprintf", 1, kAny},  {"fprintf", 1, kAny},  {"strtok", 1, kAny},   {"strcmp", 2, 2},
    {"strncmp", 3, 3},     {"strcmpi", 2, 2},     {"strncmpi", 3, 3},    {"qeverify", 1, kAny},
    {"exist", 1, kAny},    {"fliplr", 1, kAny},   {"flipud", 1, kAny},   {"isempty", 1, kAny},
    {"min", 1, kAny},      {"max", 1, kAny},      {"sum", 1, kAny},      {"prod", 1, kAny},
    {"sort", 1, kAny},     {"median", 1, kAny},   {"cumsum", 1, kAny},   {"cumprod", 1, kAny},
    {"nansum", 1, kAny},   {"nanmean", 1, kAny},  {"nanmedian", 1, kAny}, {"nanstd", 1, kAny},
    {"nanmin", 1, kAny},   {"nanmax", 1, kAny},   {"nanvar", 1, kAny},   {"diff", 1, kAny},
    {"plot", 1, kAny},     {"fft", 1, kAny},      {"std", 1, kAny},      {"mean", 1, kAny},
    {"var", 1, kAny},      {"trapz", 1, kAny},    {"cumtrapz", 1, kAny}, {"upper", 1, 1},
    {"lower", 1, 1},       {"eval", 1, kAny},     {"evalc", 1, 2},       {"find", 1, kAny},
    {"size", 1, kAny},     {"fopen", 1, 4},       {"fread", 1, 5},       {"fwrite", 1, 5},
    {"fclose", 1, 1},      {"fseek", 3, 3},       {"throw", 1, 1},       {"rethrow", 1, 1},
    {"throwAsCaller", 1, 1},
};

// Builds a function whose second line is the call under test: strcmp with 3 gives "y = strcmp(a,
// a, a);", and a count of 0 gives empty parentheses. The prefix "y = " fills four columns, so the
// called name starts at column 5.
std::u16string callWith(std::string const& name, std::uint32_t n) {
    std::string args;
    for (std::uint32_t i = 0; i < n; ++i) args += i == 0 ? "a" : ", a";
    return fromUtf8("function y = f(a)\ny = " + name + "(" + args + ");\nend\n");
}

// Keeps only the two argument-count messages, so that other findings about the generated source do
// not disturb the comparison.
std::vector<Finding> countFindings(std::u16string const& source) {
    return only(analyse(source).findings(), {u"LTARG", u"GTARG"});
}

TEST(ArgumentCounts, EveryRowOfTheTableHoldsItsLimits) {
    // The rows cover the keys 295 to 375 without a gap. The count catches a row missing at the
    // end, which the loop alone would not notice.
    ASSERT_EQ(std::size(kRows), 81u);
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        Row const& row = kRows[i];
        IdKey const key = ca::core::lookupIdKey(ca::utils::StringReference(fromUtf8(row.name)));
        // Ties a row's position to its key: nargchk at index 1 must have key 296. A row left out
        // or swapped stops the test here, before limits of the wrong function are compared.
        ASSERT_EQ(static_cast<std::uint16_t>(key), 295 + i) << row.name;
        ca::lint::ArgumentLimits const* limits = ca::lint::argumentLimits(key);
        ASSERT_NE(limits, nullptr) << row.name;
        EXPECT_EQ(limits->min, row.min) << row.name;
        EXPECT_EQ(limits->max, row.max) << row.name;
    }
    // Keys without a row must give null rather than a neighbour's limits.
    EXPECT_EQ(ca::lint::argumentLimits(IdKey::BEG_ARG_CHK), nullptr);
    EXPECT_EQ(ca::lint::argumentLimits(IdKey::END_ARG_CHK), nullptr);
    EXPECT_EQ(ca::lint::argumentLimits(IdKey::K_VideoReader), nullptr);
}

TEST(ArgumentCounts, ParsedCallsMeetTheLimitsOfTheirRow) {
    for (Row const& row : kRows) {
        // The finding spans the name alone, with an inclusive end column: isa has three letters
        // and runs from column 5 to 4 + 3 = 7.
        std::uint32_t const end = 4 + static_cast<std::uint32_t>(std::string(row.name).size());
        EXPECT_EQ(countFindings(callWith(row.name, row.min - 1)), (std::vector<Finding>{at(u"LTARG", 2, 5, end)}))
            << row.name << " below its minimum";
        EXPECT_EQ(countFindings(callWith(row.name, row.min)), std::vector<Finding>{}) << row.name << " at its minimum";
        // With no upper limit there is no maximum to meet or exceed.
        if (row.max == kAny) continue;
        EXPECT_EQ(countFindings(callWith(row.name, row.max)), std::vector<Finding>{}) << row.name << " at its maximum";
        EXPECT_EQ(countFindings(callWith(row.name, row.max + 1)), (std::vector<Finding>{at(u"GTARG", 2, 5, end)}))
            << row.name << " above its maximum";
    }
}

TEST(ArgumentCounts, ExpandingArgumentsStandForAnyNumber) {
    // c{:} and s.f may give any number of values: enough for the minimum,
    // none against the maximum.
    EXPECT_EQ(countFindings(u"function y = f(c)\ny = strcmp(c{:});\nend\n"), std::vector<Finding>{});
    // One field access is a single argument in the source, yet it satisfies the minimum of three.
    EXPECT_EQ(countFindings(u"function y = f(s)\ny = strncmp(s.f);\nend\n"), std::vector<Finding>{});
    // Two expanding arguments stay within a maximum of one, since each may give no value at all.
    EXPECT_EQ(countFindings(u"function y = f(c)\ny = upper(c{:}, c{:});\nend\n"), std::vector<Finding>{});
    // Here the two plain arguments alone exceed the maximum of one, whatever c{:} gives.
    EXPECT_EQ(countFindings(u"function y = f(c)\ny = upper(c{:}, 1, 2);\nend\n"),
              (std::vector<Finding>{at(u"GTARG", 2, 5, 9)}));
}

TEST(ArgumentCounts, ManyExpandingArgumentsSaturate) {
    // 4,295 expanding arguments are more than 32 bits hold in millions.
    std::string args = "c{:}";
    // Starts at 1 because the first argument is already in the string, which makes 4,295 in all.
    // At a million each they come to 4,295,000,000, just above the 32-bit limit of 4,294,967,295.
    for (int i = 1; i < 4295; ++i) args += ", c{:}";
    vlint_test::EngineFixture engine;
    // The closing 1 is the only plain argument, hence the plain count of 1 below.
    engine.lint(fromUtf8("function y = f(c)\ny = size(" + args + ", 1);\nend\n"));
    // Goes from the function to its first statement, to the assignment in it, and to that
    // assignment's right side.
    ca::core::TreeNode const* call = engine.engine.getTreeRoot()->right->left->right;
    ASSERT_TRUE(call->is(TKIND::CALL));
    ca::core::ArgumentCounts const counts = ca::core::call::countArguments(call);
    EXPECT_EQ(counts.weighted, UINT32_MAX);
    EXPECT_EQ(counts.plain, 1u);
    // Counting from the argument list must agree with counting from the call node.
    EXPECT_EQ(ca::core::countArguments(call->right), counts);
    // A saturated count must still satisfy the minimum of one that size has.
    EXPECT_FALSE(engine.has(u"LTARG"));
}

}  // namespace
