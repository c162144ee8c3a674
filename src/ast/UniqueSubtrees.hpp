// Finds repeated code: each inserted node sequence is printed without
// comments, and a sequence whose text was seen before answers the first
// sequence that printed to it. Layout, comments and nesting depth do not
// matter; names, literals, operators and structure do.
//
// The finder keeps plain pointers to nodes: the tree that owns them must
// outlive every use of the pointers it keeps or returns.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/astapi/Tree.hpp"

namespace ca::ast {

class UniqueSubtrees {
public:
    using Nodes = std::vector<const astapi::Node*>;

    UniqueSubtrees();
    UniqueSubtrees(const UniqueSubtrees& other);
    UniqueSubtrees(UniqueSubtrees&& other) noexcept;
    UniqueSubtrees& operator=(const UniqueSubtrees& other);
    UniqueSubtrees& operator=(UniqueSubtrees&& other) noexcept;
    ~UniqueSubtrees();

    // The sequence stored earlier under the same printed text, or an empty
    // vector when the text is new (the sequence is then stored). The
    // printer's exceptions pass through and leave the finder unchanged.
    Nodes insert(const Nodes& nodes);

private:
    std::unordered_map<std::u16string, Nodes> seen_;
};

}  // namespace ca::ast
