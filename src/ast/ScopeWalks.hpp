// Two walks of the analysis object over its syntax tree: the expressions of a
// subtree in pre-order, and the innermost scope holding a source position.
// Both keep their own stack, so trees of any depth are walked without
// exhausting the call stack, and both visit children in the tree's fixed
// traversal order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/astapi/Tree.hpp"

namespace ca::ast {

// Appends every expression node of the subtree (the node itself included) in
// pre-order. Throws std::logic_error for a node kind outside 1 to 66 and for
// an InputArgument that holds nothing; what was appended before stays.
class PreorderExpressionCollector {
public:
    void operator()(std::vector<const astapi::Node*>& expressions, const astapi::Node& root) const;
};

// What the scope finder seeks and what it found.
struct EnclosingScopeState {
    const astapi::Node* found = nullptr;  // the innermost scope found so far
    std::uint32_t position = 0;           // P: the 1-based position whose scope is sought
    std::uint32_t lastPosition = 0;       // E: the text's last character before a final line break
};

// Visits the whole subtree (children before their parent) and updates
// state.found: the innermost anonymous function, function, method
// declaration or definition or class definition that contains the position,
// else the Program. Throws like the collector.
class EnclosingScopeFinder {
public:
    void operator()(EnclosingScopeState& state, const astapi::Node& root) const;
};

}  // namespace ca::ast
