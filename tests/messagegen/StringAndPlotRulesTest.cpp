// The entry of the string and plotting rule file: its eighteen rules in
// their order, each run alone over a file with one case per rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FirstMatchLines.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;

// Line k holds the case of rule k; a case matches no rule before its own.
const char* const kOneCasePerRule =
    "function f(x, y, xq, v, c, s, p, g)\n"  // line 0
    "a1 = interp1(x, y, xq, 'pp');\n"
    "a2 = interp1(v, xq, 'cubic');\n"
    "a3 = interp1(x, v, xq, 'cubic');\n"
    "a4 = string({'a', 'b'});\n"
    "a5 = cellfun(@isempty, strfind(c, 'x'));\n"
    "a6 = cellfun('isempty', strfind(c, 'x'));\n"
    "a7 = string('abc');\n"
    "a8 = isempty(strfind(s, p));\n"
    "ezplot(g)\n"
    "ezgraph3(g)\n"
    "ezcontourf(g)\n"
    "ezmeshc(g)\n"
    "ezsurfc(g)\n"
    "a14 = char(10);\n"
    "a15 = sprintf('\\n');\n"
    "if strfind(s, 'a'), end\n"
    "a17 = iscellstr(x);\n"
    "legend('a', 'Box', 'off');\n"
    "disp([a1 a2 a3 a4 a5 a6 a7 a8 a14 a15 a17])\n"
    "end\n";

TEST(StringAndPlotRules, EighteenRulesInTheirOrder) {
    ParsedFile file(kOneCasePerRule);
    ca::messagegen::MessagingRuleList rules;
    ca::messagegen::MessagingRuleRegistry registry(file.f.engine.getMSG_OUT(), file.f.engine.getDictionary(), rules);
    ca::messagegen::registerStringAndPlotRules(registry);
    ASSERT_EQ(rules.size(), 18u);

    std::vector<int> const lines = firstMatchLines(file, rules);
    std::vector<int> expected;
    for (int k = 1; k <= 18; ++k) expected.push_back(k);
    EXPECT_EQ(lines, expected);

    // A second registration appends the same rules again.
    ca::messagegen::registerStringAndPlotRules(registry);
    EXPECT_EQ(rules.size(), 36u);
}

}  // namespace
