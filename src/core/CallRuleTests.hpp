// Value and text tests that the call rules ask of argument nodes: numeric
// literals, message identifiers, option words, absolute and folder paths,
// and definitions inside the enclosing loop.
#pragma once

#include <cstdint>

#include "core/StringReference.hpp"
#include "core/TreeNode.hpp"

namespace ca::core {

// A numeric literal equal to k after any unary plus and minus signs.
bool getNumericValue(const TreeNode* node, std::int32_t k);
// An INT, DOUBLE, HEX or BINARY literal whose value is k; never throws.
bool literalNumericValue(const TreeNode* node, std::int32_t k);
// A command word, CHARVECTOR, or ID whose resolved value is a CHARVECTOR,
// whose unquoted text begins with "-".
bool isOptionText(const TreeNode* node);
// A CHARVECTOR or command word whose unquoted text begins with "/" or "\"
// or has ":" as its second character.
bool isAbsolutePathText(const TreeNode* node);
// A CHARVECTOR or command word with a path component equal to the text
// (after a leading drive "X:"); case-sensitive.
bool textHasPathComponent(const TreeNode* node, ca::utils::StringReference text);
// The node's text, one pair of enclosing single quotes removed, is the text.
bool unquotedTextEquals(const TreeNode* node, ca::utils::StringReference text);
// The node's definitions, followed through at most 20 joins and
// definitions, include one in the node's own enclosing loop.
bool hasDefinitionInEnclosingLoop(const TreeNode* node);

}  // namespace ca::core

// component:mnemonic form: after one leading quote and the last character
// are dropped, letters, digits and underscores in parts separated by ':',
// the first part starting with a letter, every further part too, and at
// least two parts.
bool looksLikeMessageId(ca::utils::StringReference text);
