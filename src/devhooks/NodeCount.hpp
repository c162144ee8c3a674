// The node count of the tree-graph collector: the number of nodes of a
// subtree, and of the syntax tree of a named source file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/astapi/Tree.hpp"

namespace ca::devhooks {

// Adds the number of nodes of the subtree under node (node included) to
// counter, in pre-order and in the children's traversal order. Throws
// std::logic_error "Unhandled node kind encountered in AstDispatcher" for a
// kind outside 1 to 66 (that node is not counted) and "InputArgument has
// neither an Identifier nor an Ignored" for an empty InputArgument (which is
// counted); what was added before the throw stays in counter.
void countSubtreeNodes(std::uint64_t& counter, const astapi::Node& node);

// Sets counter to 0, analyses the named file with default options and counts
// its tree; returns counter. Catches every exception: the result is then the
// count reached when it was thrown, 0 when the analysis itself failed.
std::uint64_t countAstNodes(std::uint64_t& counter, const std::u16string& fileName);

}  // namespace ca::devhooks
