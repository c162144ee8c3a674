// Tests on the literal a core node holds: numeric values, quoted texts,
// option and state words, path components, and call shapes decided by the
// names and texts of their arguments.
#pragma once

#include <cstdint>

#include "core/StringReference.hpp"
#include "core/TreeNode.hpp"
#include "platform/astapi/Basics.hpp"

namespace ca::core {

// ---- numeric literals ----
// An INT, DOUBLE, HEX or BINARY literal whose value equals n.
bool isNumericLiteralEqualTo(const TreeNode* node, std::uint32_t n);
// The same through unary signs: -1 matches -1, -0 and 0 match 0.
bool isSignedNumericLiteralEqualTo(const TreeNode* node, std::int32_t n);
// The value of a hexadecimal or binary literal text (one of the integer
// alternatives). Throws std::invalid_argument for a text that the literal
// validator refuses.
lf::astapi::NumericValue<ca::astapi::CA> parseHexLiteralValue(ca::utils::StringReference text);
lf::astapi::NumericValue<ca::astapi::CA> parseBinaryLiteralValue(ca::utils::StringReference text);

// ---- text literals ----
bool isQuotedTextOfForm(const TreeNode* node, ca::utils::StringReference text);
bool isQuotedTextOfFormIgnoreCase(const TreeNode* node, ca::utils::StringReference text);
bool textLiteralEquals(const TreeNode* node, ca::utils::StringReference text, bool ignoreCase);
bool textEqualsUnquoted(const TreeNode* node, ca::utils::StringReference text);
bool textEqualsNoCase(const TreeNode* node, ca::utils::StringReference text);
// DUAL, ID, CHARVECTOR; flag 0 compares with case. An empty node text or an
// empty given text throws FatalInternalException.
bool textEquals(const TreeNode* node, ca::utils::StringReference text, int ignoreCase);
bool hasPathComponent(const TreeNode* node, ca::utils::StringReference folder);
std::uint32_t unquotedLength(const TreeNode* node);
bool startsWithHyphen(const TreeNode* node);

bool textHasCharClass64(const TreeNode* node);
bool textHasCharClass128(const TreeNode* node);
bool textHasNoCharClass64(const TreeNode* node);
bool textHasNoCharClass128(const TreeNode* node);

// ---- calls decided by names and texts ----
bool isCallToOneOf(const TreeNode* node);  // zeros, ones, true, false, cell
bool isTerminatingStatement(const TreeNode* node);
// A statement or expression that does not return: certain calls of error,
// throw, rethrow, throwAsCaller, exit and quit (EXPR and PRINT by their
// expression).
inline bool isNonReturningCall(const TreeNode* node) { return isTerminatingStatement(node); }
bool isNonEmptyTextArgument(const TreeNode* node);
bool isSpecialAssignmentTarget(const TreeNode* node);

}  // namespace ca::core

// 0 not a warning-state word, 1 "on", 2 "off", 3 another state word.
std::uint32_t warningStateKind(ca::utils::StringReference text);
