// The value tests that the expression and call-argument queries share.
#pragma once

#include <string_view>

#include "core/LetterCase.hpp"
#include "core/SetterStyle.hpp"
#include "core/TreeNode.hpp"

namespace ca::rulesystem {

// The node that stands for the node's value under the style; null for a
// style outside the four.
const ca::core::TreeNode* selectValue(const ca::core::TreeNode* node, ca::usedef::SetterStyle style);
// A DUAL, CHARVECTOR or STRING whose text without its one pair of quotes
// equals the text.
bool isTextLiteral(const ca::core::TreeNode* node, std::u16string_view text, ca::core::LetterCase letterCase);
// The node, its unary signs counted and its operand selected by the style,
// is a number literal equal to the value.
bool isIntegerLiteral(const ca::core::TreeNode* node, int value, ca::usedef::SetterStyle style);

}  // namespace ca::rulesystem
