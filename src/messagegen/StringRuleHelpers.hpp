// Tests and text conversions that the string rules make on a match.
#pragma once

#include <string>

#include "core/TreeNode.hpp"

namespace ca::messagegen {

// Whether ~contains(...) must be wrapped in parentheses where the node is
// the parent of the replaced call: under a power or transpose, or under a
// unary sign or negation that is the right operand of a power.
bool needsParentheses(const ca::core::TreeNode* node);

// A single-quoted character literal written as the string literal of the
// same text; any other text unchanged.
std::u16string toStringLiteral(std::u16string text);

// True unless an isstring call stands in the part of the call's nearest
// enclosing construct that is scanned for one (for an IF, the conditions of
// its head and of each ELSEIF before the ELSE). No enclosing construct and
// an absent part to scan both answer true; nothing here throws.
bool isStringTestAbsent(const ca::core::TreeNode* call);

}  // namespace ca::messagegen
