// The line of each rule's first match, for the tests of a rule file's order.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "messagegen/MessagingRules.hpp"
#include "rulesystem/RuleFixture.hpp"

namespace vlint_test {

// The 0-based line of each rule's first match in the file, -1 for none.
inline std::vector<int> firstMatchLines(ParsedFile& file, ca::messagegen::MessagingRuleList const& rules) {
    std::vector<int> lines;
    for (auto const& rule : rules) {
        rule->filter->start(*file.lookup);
        const ca::core::TreeNode* first = rule->filter->next();
        if (first == nullptr) {
            lines.push_back(-1);
            continue;
        }
        std::u16string_view const before = std::u16string_view(file.text).substr(0, first->getPos() - 1);
        lines.push_back(static_cast<int>(std::count(before.begin(), before.end(), u'\n')));
    }
    return lines;
}

}  // namespace vlint_test
