// Where the value of a variable comes from: the walk along the definition
// links of the core tree to the whole assignment that gives the value, and
// the tests built on it that checks and rules ask.
#pragma once

#include <cstdint>
#include <span>

#include "core/IdKey.hpp"
#include "core/TreeNode.hpp"

namespace ca::utils {

using ca::core::TreeNode;

// For an ID with a definition and without UP: follows the definitions
// through indexed and field assignments to the first whole assignment
// (VarAsg in an EQUALS) and gives its value. A JOIN, an OutVar, the end of
// the chain or a definition met twice gives the node itself, as does any
// node that is no such ID.
TreeNode* followDefinitionChain(TreeNode* node);

// Dotted paths are the known-identifier codes of a dotted name, left to
// right (a.b.c: the codes of a, b and c).

// The defining value calls or indexes the dotted name, or is a (possibly
// indexed) dotted reference equal to it.
bool isDefinedFromDottedName(TreeNode* node, std::span<const ca::core::IdKey> path);
// The defining value is a call of clone whose first argument is itself
// defined from a (possibly indexed) field reference equal to the path.
bool isDefinedFromWrappedDottedName(TreeNode* node, std::span<const ca::core::IdKey> path);
// The defining value is a (possibly indexed) field reference equal to the path.
bool isDefinedFromDottedField(TreeNode* node, std::span<const ca::core::IdKey> path);

// The node's value is n: unary signs are counted, an identifier assigned
// once stands for its value, and what remains must be a number literal.
bool evaluatesToInteger(TreeNode* node, std::int32_t n);

}  // namespace ca::utils
