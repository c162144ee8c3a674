// Short names for the node classes of this analyser's syntax tree, and the
// tree queries of the syntax-tree library: children, subtree extents,
// ancestry.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/astapi/Dispatcher.hpp"
#include "platform/astapi/NodeClasses.hpp"

namespace ca::astapi {

using Node = lf::astapi::Node<CA>;
using Statement = lf::astapi::Statement<CA>;
using Expression = lf::astapi::Expression<CA>;
using Method = lf::astapi::Method<CA>;
using lf::astapi::NodeKind;
using lf::astapi::Optional;
using lf::astapi::Range;
using NumericValue = lf::astapi::NumericValue<CA>;

#define CA_ASTAPI_ALIAS(Name, K) using Name = lf::astapi::Name<CA>;
LF_ASTAPI_FOR_EACH_KIND(CA_ASTAPI_ALIAS)
#undef CA_ASTAPI_ALIAS

using lf::astapi::isNodeOf;
using lf::astapi::nodeCast;

// The children of a node in traversal order.
std::vector<const Node*> getChildren(const Node& n);

// First and last source position covered by the node and its descendants
// ("ans" identifiers are not descendants). The node's own extent per kind:
// its closing position where it has one (the parser records the last
// character of a closing keyword or bracket); the end of its text for names,
// literals, operators and shell escapes; the end of its keyword for break,
// continue, return, end, else, otherwise and catch; one character for ":"
// and "~". Positions of 0 (unset) are ignored; 0 when nothing is known.
std::uint32_t getFirstPositionInSubtree(const Node& n);
std::uint32_t getLastPositionInSubtree(const Node& n);

// The closing position of a kind that has one (0 when unset), else 0.
std::uint32_t getClosingPositionOf(const Node& n);

// Whether a lies on the chain of parent links above b (a node is not its
// own ancestor).
bool isAncestorOf(const Node& a, const Node& b);

}  // namespace ca::astapi
